#pragma once

// A data template as the loader leaves it: its bases merged in and every field checked against
// its component type, ready to build. Read from a file's JSON (DataTemplates.cpp) or from the
// content build's pack of the same (TemplatePack.h); either way the same nodes.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

class Component;
class GameObject;

namespace template_nodes {

struct FieldDef {
  std::string name;
  // Copies of the type's setter and maker: a template keeps what it was read with, so a type
  // registered again later (replacing its fields) leaves the templates already read whole.
  ComponentTypes::Field field;
  nlohmann::ordered_json value;
};
struct ComponentDef {
  std::string type;
  std::function<Component*(GameObject&)> make;
  bool enabled = true;
  std::vector<FieldDef> fields;
};
struct Node {
  std::string name;
  std::string templatePath;  // a child that is another template
  std::optional<int32_t> layer;
  std::optional<std::string> tag;
  bool active = true;
  std::optional<base::Vector3> position, rotation, scale;
  std::vector<ComponentDef> components;
  std::vector<Node> children;
};

}  // namespace template_nodes
}  // namespace engine

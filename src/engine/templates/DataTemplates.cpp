#include "engine/templates/DataTemplates.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/TemplateNodes.h"
#include "engine/templates/TemplatePack.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

using template_nodes::ComponentDef;
using template_nodes::FieldDef;
using template_nodes::Node;

// The merged description of every data template registered so far.
std::map<std::string, Json, std::less<>>& Stored() {
  static std::map<std::string, Json, std::less<>> stored;
  return stored;
}
// The merged descriptions of templates read from the content build's pack, still encoded: most
// are never extended by a file read later, so each is decoded into Stored() only when first asked.
struct PackedBody {
  std::shared_ptr<const char[]> section;  // holds the bytes body points into
  std::string_view body;
};
std::map<std::string, PackedBody, std::less<>>& PackedBodies() {
  static std::map<std::string, PackedBody, std::less<>> bodies;
  return bodies;
}
// A stored description by path, decoding a packed one on first use; none when neither holds it.
const Json* StoredBody(std::string_view path) {
  if (auto it = Stored().find(path); it != Stored().end()) return &it->second;
  const auto packed = PackedBodies().find(path);
  if (packed == PackedBodies().end()) return nullptr;
  std::optional<Json> body;
  try {
    body = template_pack::DecodeValue(packed->second.body);
  } catch (const std::runtime_error& e) {
    // Its section's hash was checked when read: only a fault of the writer ends here.
    WriteLog(LogLevel::Error, "DataTemplates: the packed description of '" + packed->first + "' " + e.what());
  }
  const std::string key = packed->first;
  PackedBodies().erase(packed);
  if (!body) return nullptr;
  return &Stored().insert_or_assign(key, std::move(*body)).first->second;
}

std::set<std::string>& StoredPaths() {
  static std::set<std::string> paths;
  return paths;
}

struct Fault {
  std::string templatePath;
  std::string field;
  std::string why;
};

class Loader {
 public:
  Loader(std::string_view source, const Json& templates) : source_(source), templates_(templates) {}

  std::optional<Fault> Run() {
    for (const auto& [path, body] : templates_.items()) {
      if (path.empty()) return Fault{path, "", "empty template path"};
      if (Stored().count(path) || PackedBodies().count(path) || TemplateRegistry::Global().Contains(path)) {
        return Fault{path, "", "path defined twice"};
      }
      if (!body.is_object()) return Fault{path, "", "template is not an object"};
    }
    for (const auto& [path, body] : templates_.items()) {
      std::vector<std::string> chain;
      if (!Resolve(path, chain)) return fault_;
    }
    for (const auto& [path, merged] : resolved_) {
      Node node;
      size_t objects = 0;
      if (!Convert(path, merged, node, 0, objects, true)) return fault_;
      std::vector<std::string> stack{path};
      if (!CheckContainment(path, merged, stack)) return fault_;
      if (!CheckReferences(path, node, node)) return fault_;
      nodes_.emplace(path, std::make_shared<const Node>(std::move(node)));
    }
    return std::nullopt;
  }

  // The merged descriptions, handed over once the run checked out (the nodes keep their own).
  std::map<std::string, Json> TakeResolved() { return std::move(resolved_); }
  const std::map<std::string, Json>& resolved() const { return resolved_; }
  // The templates of other files the run looked at (bases, nested templates): what the result
  // depends on beyond this file's text.
  const std::set<std::string>& used() const { return used_; }
  const std::map<std::string, std::shared_ptr<const Node>>& nodes() const { return nodes_; }

 private:
  bool Fail(std::string path, std::string field, std::string why) {
    fault_ = Fault{std::move(path), std::move(field), std::move(why)};
    return false;
  }

  const Json* Lookup(std::string_view path) const {
    if (auto it = resolved_.find(std::string(path)); it != resolved_.end()) return &it->second;
    const Json* stored = StoredBody(path);
    if (stored) used_.emplace(path);
    return stored;
  }

  // A base in another file that is known but not yet read is read now.
  const Json* LookupBase(std::string_view path) const {
    if (!Lookup(path)) TemplateRegistry::Global().MakeDeferred(path);
    return Lookup(path);
  }

  static void MergeComponents(Json& base, const Json& derived) {
    std::map<std::string, size_t> seen;
    for (const Json& comp : derived) {
      const std::string type = comp.is_object() && comp.contains("type") && comp["type"].is_string()
                                   ? comp["type"].get<std::string>()
                                   : std::string();
      const size_t occurrence = seen[type]++;
      Json* match = nullptr;
      size_t count = 0;
      for (Json& existing : base) {
        if (existing.is_object() && existing.value("type", std::string()) == type && count++ == occurrence) {
          match = &existing;
          break;
        }
      }
      if (!match || type.empty()) {
        base.push_back(comp);
        continue;
      }
      for (const auto& [key, value] : comp.items()) {
        if (key == "fields" && value.is_object() && (*match)["fields"].is_object()) {
          for (const auto& [field, fieldValue] : value.items()) (*match)["fields"][field] = fieldValue;
        } else {
          (*match)[key] = value;
        }
      }
    }
  }

  static void MergeChildren(Json& base, const Json& derived) {
    for (const Json& child : derived) {
      Json* match = nullptr;
      if (child.is_object() && child.contains("name")) {
        for (Json& existing : base) {
          if (existing.is_object() && existing.contains("name") && existing["name"] == child["name"]) {
            match = &existing;
            break;
          }
        }
      }
      if (match) {
        Merge(*match, child);
      } else {
        base.push_back(child);
      }
    }
  }

  static void Merge(Json& base, const Json& derived) {
    for (const auto& [key, value] : derived.items()) {
      if (key == "base") continue;
      if ((key == "components" || key == "children") && value.is_array() && base.contains(key) &&
          base[key].is_array()) {
        if (key == "components") {
          MergeComponents(base[key], value);
        } else {
          MergeChildren(base[key], value);
        }
      } else {
        base[key] = value;
      }
    }
  }

  // The template's description merged over its bases, kept in resolved_; none on a fault.
  const Json* Resolve(const std::string& path, std::vector<std::string>& chain) {
    if (auto it = resolved_.find(path); it != resolved_.end()) return &it->second;
    const Json& body = templates_[path];
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
      Fail(path, "base", "base cycle");
      return nullptr;
    }
    if (chain.size() >= DataTemplates::kMaxDepth) {
      Fail(path, "base", "bases nested too deep");
      return nullptr;
    }
    Json merged = Json::object();
    if (auto b = body.find("base"); b != body.end()) {
      if (!b->is_string()) {
        Fail(path, "base", "base is not text");
        return nullptr;
      }
      const std::string basePath = b->get<std::string>();
      chain.push_back(path);
      if (templates_.contains(basePath)) {
        const Json* baseMerged = Resolve(basePath, chain);
        if (!baseMerged) return nullptr;
        merged = *baseMerged;
      } else if (const Json* stored = LookupBase(basePath)) {
        merged = *stored;
      } else {
        Fail(path, "base", "no data template '" + basePath + "' to extend");
        return nullptr;
      }
      chain.pop_back();
    } else {
      // Every key but the base is added in turn: room for them all up front, since a growth of
      // the ordered object copies the members already in it whole.
      merged.get_ref<Json::object_t&>().reserve(body.size());
    }
    Merge(merged, body);
    merged.erase("base");
    return &resolved_.emplace(path, std::move(merged)).first->second;
  }

  static bool ReadVector(const Json& v, Vector3& out) {
    if (!FieldValueFits(FieldKind::Vector3, v)) return false;
    ComponentTypes::Assign(out, v, FieldContext{});
    return true;
  }

  bool Convert(const std::string& path, const Json& body, Node& node, size_t depth, size_t& objects,
               bool root) {
    if (depth > DataTemplates::kMaxDepth) return Fail(path, node.name, "children nested too deep");
    if (++objects > DataTemplates::kMaxObjects) return Fail(path, "", "too many objects");
    if (!body.is_object()) return Fail(path, "", "an object description is not an object");
    for (const auto& [key, value] : body.items()) {
      // The field a refusal names, spelled out only for the line that refuses the file.
      // (A named reference: clang before 16 cannot capture a structured binding.)
      const std::string& keyName = key;
      // Its text as a view: each comparison below checks the length before the letters.
      const std::string_view keyText = key;
      const auto where = [&] { return (node.name.empty() ? std::string() : node.name + ".") + keyName; };
      if (keyText == "name") {
        if (!value.is_string()) return Fail(path, where(), "not text");
        // Checked before it is taken: the line names the field as it stood before the name.
        std::string name = value.get<std::string>();
        if (!root && (name.empty() || name.find('/') != std::string::npos)) {
          return Fail(path, where(), "a child name must be plain and not empty");
        }
        node.name = std::move(name);
      } else if (keyText == "template") {
        if (root) return Fail(path, where(), "only children may name another template");
        if (!value.is_string()) return Fail(path, where(), "not text");
        node.templatePath = value.get<std::string>();
        if (!Lookup(node.templatePath) && !TemplateRegistry::Global().Contains(node.templatePath)) {
          return Fail(path, where(), "no template '" + node.templatePath + "'");
        }
      } else if (keyText == "layer") {
        if (!FieldValueFits(FieldKind::Int, value) || value.get<int64_t>() < 0 || value.get<int64_t>() > 31) {
          return Fail(path, where(), "expected a layer 0-31");
        }
        node.layer = value.get<int32_t>();
      } else if (keyText == "tag") {
        if (!value.is_string()) return Fail(path, where(), "expected text");
        node.tag = value.get<std::string>();
      } else if (keyText == "active") {
        if (!value.is_boolean()) return Fail(path, where(), "expected bool");
        node.active = value.get<bool>();
      } else if (keyText == "position" || keyText == "rotation" || keyText == "scale") {
        Vector3 v;
        if (!ReadVector(value, v)) return Fail(path, where(), "expected a vector3");
        (keyText == "position" ? node.position : keyText == "rotation" ? node.rotation : node.scale) = v;
      } else if (keyText == "components") {
        if (!value.is_array()) return Fail(path, where(), "expected a list");
        for (const Json& comp : value) {
          if (!ConvertComponent(path, node.name, comp, node)) return false;
        }
      } else if (keyText == "children") {
        if (!value.is_array()) return Fail(path, where(), "expected a list");
        for (const Json& child : value) {
          Node childNode;
          if (!child.is_object() || !child.contains("name"))
            return Fail(path, where(), "a child has no name");
          if (!Convert(path, child, childNode, depth + 1, objects, false)) return false;
          for (const Node& sibling : node.children) {
            if (sibling.name == childNode.name)
              return Fail(path, where(), "two children named " + childNode.name);
          }
          node.children.push_back(std::move(childNode));
        }
      } else if (keyText != "$comment") {
        return Fail(path, where(), "unknown key");
      }
    }
    if (!node.templatePath.empty() && (!node.components.empty() || !node.children.empty())) {
      return Fail(path, node.name, "a nested template takes only a name, a pose, a layer, a tag and active");
    }
    return true;
  }

  bool ConvertComponent(const std::string& path, const std::string& owner, const Json& comp, Node& node) {
    const auto prefix = [&] { return owner.empty() ? std::string() : owner + "."; };
    if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string()) {
      return Fail(path, prefix() + "components", "a component has no type");
    }
    ComponentDef def;
    def.type = comp["type"].get<std::string>();
    const ComponentTypes::Type* maker = ComponentTypes::Global().Find(def.type);
    if (!maker) return Fail(path, prefix() + def.type, "unknown component type");
    def.make = maker->make;
    for (const auto& [key, value] : comp.items()) {
      const std::string_view keyText = key;  // compared by length first
      if (keyText == "type") continue;
      if (keyText == "enabled") {
        if (!value.is_boolean()) return Fail(path, prefix() + def.type + ".enabled", "expected bool");
        def.enabled = value.get<bool>();
      } else if (keyText == "fields") {
        if (!value.is_object()) return Fail(path, prefix() + def.type + ".fields", "expected an object");
        for (const auto& [fieldName, fieldValue] : value.items()) {
          const std::string& name = fieldName;  // a named reference, for the lambda
          const auto where = [&] { return prefix() + def.type + "." + name; };
          auto it = maker->fields.find(fieldName);
          if (it == maker->fields.end()) return Fail(path, where(), "unknown field");
          if (!FieldValueFits(it->second.kind, fieldValue)) {
            return Fail(path, where(), std::string("expected ") + FieldKindName(it->second.kind));
          }
          if (it->second.check && !it->second.check(fieldValue)) {
            return Fail(path, where(), "expected " + it->second.expected);
          }
          def.fields.push_back(FieldDef{fieldName, it->second, fieldValue});
        }
      } else {
        return Fail(path, prefix() + def.type + "." + key, "unknown key");
      }
    }
    node.components.push_back(std::move(def));
    return true;
  }

  // Nested templates may not lead back to a template on the way.
  bool CheckContainment(const std::string& path, const Json& body, std::vector<std::string>& stack) {
    if (stack.size() > DataTemplates::kMaxDepth) return Fail(path, "", "templates nested too deep");
    if (!body.contains("children") || !body["children"].is_array()) return true;
    for (const Json& child : body["children"]) {
      if (!child.is_object()) continue;
      if (auto t = child.find("template"); t != child.end() && t->is_string()) {
        const std::string inner = t->get<std::string>();
        if (std::find(stack.begin(), stack.end(), inner) != stack.end()) {
          return Fail(path, child.value("name", std::string()),
                      "template contains itself through '" + inner + "'");
        }
        if (const Json* innerBody = Lookup(inner)) {
          stack.push_back(inner);
          if (!CheckContainment(path, *innerBody, stack)) return false;
          stack.pop_back();
        }
      }
      if (!CheckContainment(path, child, stack)) return false;
    }
    return true;
  }

  static bool Reaches(const Node& root, std::string_view childPath) {
    if (childPath.empty() || childPath == ".") return true;
    const Node* at = &root;
    while (!childPath.empty()) {
      const size_t slash = childPath.find('/');
      const std::string_view part = childPath.substr(0, slash);
      const Node* next = nullptr;
      for (const Node& c : at->children) {
        if (c.name == part) next = &c;
      }
      if (!next) return false;
      at = next;
      childPath = slash == std::string_view::npos ? std::string_view() : childPath.substr(slash + 1);
    }
    return true;
  }

  bool CheckReferences(const std::string& path, const Node& root, const Node& node) {
    for (const ComponentDef& comp : node.components) {
      for (const FieldDef& f : comp.fields) {
        if (f.field.kind == FieldKind::ChildReference && !Reaches(root, f.value.get<std::string>())) {
          return Fail(path, comp.type + "." + f.name, "no child '" + f.value.get<std::string>() + "'");
        }
      }
    }
    for (const Node& child : node.children) {
      if (!CheckReferences(path, root, child)) return false;
    }
    return true;
  }

  std::string source_;
  const Json& templates_;
  std::map<std::string, Json> resolved_;
  std::map<std::string, std::shared_ptr<const Node>> nodes_;
  mutable std::set<std::string> used_;
  Fault fault_;
};

struct PendingField {
  Component* component;
  const FieldDef* field;
};

void ApplyPose(const Node& node, GameObject& object) {
  Transform* t = object.transform();
  if (node.position) t->SetLocalPosition(*node.position);
  if (node.rotation) t->SetLocalEulerAngles(*node.rotation);
  if (node.scale) t->SetLocalScale(*node.scale);
  if (node.layer) object.SetLayer(*node.layer);
  if (node.tag) object.SetTag(*node.tag);
}

void BuildNode(const Node& node, GameObject& object, std::vector<PendingField>& pending,
               std::vector<GameObject*>& inactive) {
  ApplyPose(node, object);
  for (const ComponentDef& comp : node.components) {
    Component* c = comp.make(object);
    if (!comp.enabled) c->SetEnabled(false);
    for (const FieldDef& f : comp.fields) pending.push_back({c, &f});
  }
  for (const Node& child : node.children) {
    GameObject* built = nullptr;
    if (!child.templatePath.empty()) {
      InstantiateOptions options;
      options.parent = object.transform();
      options.name = child.name;
      built = Instantiate(child.templatePath, options);
      if (!built) continue;  // logged by Instantiate
      ApplyPose(child, *built);
    } else {
      built = GameObject::Create(child.name, &object);
      BuildNode(child, *built, pending, inactive);
    }
    if (!child.active) inactive.push_back(built);
  }
}

void Report(std::string_view source, const Fault& fault) {
  std::string line = "DataTemplates: " + std::string(source) + ": template '" + fault.templatePath + "'";
  if (!fault.field.empty()) line += ", field '" + fault.field + "'";
  WriteLog(LogLevel::Error, line + ": " + fault.why);
}

// The text with the whitespace between its tokens taken out, which parses to the same document:
// the content's files are laid out for reading, four fifths of their bytes spaces and line ends,
// and the parser takes far longer over a space than this loop does. A run of whitespace between
// two characters that are neither structure nor a string's quotes (two numbers or words, which
// it keeps apart) becomes one space; nothing inside a string changes.
std::string WithoutLayout(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  const auto word = [&](char c) {
    return !space(c) && c != '{' && c != '}' && c != '[' && c != ']' && c != ',' && c != ':' && c != '"';
  };
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    if (text[i] == '"') {
      while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, n);
    } else if (space(text[i])) {
      while (j < n && space(text[j])) ++j;
      if (!out.empty() && j < n && word(out.back()) && word(text[j])) out.push_back(' ');
      i = j;
      continue;
    } else {
      while (j < n && text[j] != '"' && !space(text[j])) ++j;
    }
    out.append(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// The nesting past which the parse drops what lies deeper.
constexpr int kMaxParseDepth = static_cast<int>(DataTemplates::kMaxDepth * 4);

// The template paths written twice in one "templates" object: the last one found, or none.
class DuplicatePaths {
 public:
  // A key at the given depth (1 for the root object's own keys).
  void Key(int depth, const std::string& key) {
    if (depth == 1) rootKey_ = key;
    if (depth == 2 && rootKey_ == "templates" && !seen_.insert(key).second) duplicate_ = key;
  }
  const std::string& duplicate() const { return duplicate_; }

 private:
  std::string rootKey_;
  std::set<std::string> seen_;
  std::string duplicate_;
};

// Builds the document the library's own parser builds, event for event, but gathers an object's
// members in a list of its own and hands them over at its end in one allocation: the library
// adds each member to the ordered object as it comes, and each growth copies the members before
// it whole (their keys are constant, so they are not moved), subtrees and all. The lists of the
// levels closed are kept for the next container at that level. A document nested past
// kMaxParseDepth is given up on (tooDeep), for the library's parser, which drops what lies
// deeper, to read.
class TemplateDocBuilder {
 public:
  explicit TemplateDocBuilder(DuplicatePaths& duplicates) : duplicates_(duplicates) {}

  bool null() { return Value(Json(nullptr)); }
  bool boolean(bool value) { return Value(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Value(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Value(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(Json(value)); }
  bool string(Json::string_t& value) { return Value(Json(std::move(value))); }
  bool binary(Json::binary_t& value) {
    Json bytes(Json::value_t::binary);
    bytes.get_binary() = std::move(value);
    return Value(std::move(bytes));
  }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool key(Json::string_t& key) {
    Level& level = levels_[open_ - 1];
    duplicates_.Key(static_cast<int>(open_), key);
    // A key written again keeps its first place and takes the later value, as in the library.
    for (size_t i = 0; i < level.members.size(); ++i) {
      if (level.members[i].first == key) {
        level.slot = i;
        return true;
      }
    }
    level.slot = level.members.size();
    level.members.emplace_back(std::move(key), Json());
    return true;
  }
  bool end_object() {
    Level& level = levels_[--open_];
    Json object(Json::value_t::object);
    Json::object_t& members = object.get_ref<Json::object_t&>();
    members.reserve(level.members.size());
    for (auto& [key, value] : level.members) members.emplace_back(std::move(key), std::move(value));
    level.members.clear();
    return Value(std::move(object));
  }
  bool end_array() {
    Level& level = levels_[--open_];
    Json array(Json::value_t::array);
    Json::array_t& items = array.get_ref<Json::array_t&>();
    items.reserve(level.items.size());
    for (Json& item : level.items) items.push_back(std::move(item));
    level.items.clear();
    return Value(std::move(array));
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool tooDeep() const { return tooDeep_; }
  Json Take() { return std::move(root_); }

 private:
  struct Level {
    bool object = false;
    std::vector<std::pair<std::string, Json>> members;
    size_t slot = 0;
    std::vector<Json> items;
  };

  bool Open(bool object) {
    if (open_ >= static_cast<size_t>(kMaxParseDepth)) {
      tooDeep_ = true;
      return false;
    }
    if (open_ == levels_.size()) levels_.emplace_back();
    levels_[open_++].object = object;
    return true;
  }
  bool Value(Json value) {
    if (open_ == 0) {
      root_ = std::move(value);
    } else if (Level& level = levels_[open_ - 1]; level.object) {
      level.members[level.slot].second = std::move(value);
    } else {
      level.items.push_back(std::move(value));
    }
    return true;
  }

  DuplicatePaths& duplicates_;
  std::vector<Level> levels_;  // the open containers' first, then lists kept from closed ones
  size_t open_ = 0;
  Json root_;
  bool tooDeep_ = false;
};

std::optional<Fault> Parse(std::string_view text, Json& doc) {
  if (text.size() > DataTemplates::kMaxTextBytes) return Fault{"", "", "file too large"};
  const std::string plain = WithoutLayout(text);
  DuplicatePaths paths;
  TemplateDocBuilder builder(paths);
  if (Json::sax_parse(plain.begin(), plain.end(), &builder)) {
    doc = builder.Take();
  } else if (!builder.tooDeep()) {
    doc = Json(Json::value_t::discarded);
  } else {
    // Deeper than the limit: the library's parser, told at each event whether it lies too deep.
    paths = DuplicatePaths();
    const Json::parser_callback_t callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
      if (event == Json::parse_event_t::key) paths.Key(depth, parsed.get<std::string>());
      return depth <= kMaxParseDepth;
    };
    doc = Json::parse(plain, callback, false);
  }
  const std::string& duplicate = paths.duplicate();
  if (doc.is_discarded() || !doc.is_object()) return Fault{"", "", "not a JSON object"};
  if (!duplicate.empty()) return Fault{duplicate, "", "path defined twice"};
  auto templates = doc.find("templates");
  if (templates == doc.end() || !templates->is_object()) return Fault{"", "templates", "no templates object"};
  if (templates->size() > DataTemplates::kMaxTemplates) return Fault{"", "templates", "too many templates"};
  return std::nullopt;
}

}  // namespace

bool DataTemplates::Check(std::string_view text, std::string_view source, std::string* error) {
  Json doc;
  std::optional<Fault> fault = Parse(text, doc);
  if (!fault) {
    Loader loader(source, doc["templates"]);
    fault = loader.Run();
  }
  if (fault && error) {
    *error = "template '" + fault->templatePath + "'" +
             (fault->field.empty() ? "" : ", field '" + fault->field + "'") + ": " + fault->why;
  }
  return !fault;
}

namespace {

// The node trees registered, by path, for DataTemplates::Describe; with whether from a pack.
std::map<std::string, std::pair<std::shared_ptr<const Node>, bool>, std::less<>>& NodesByPath() {
  static std::map<std::string, std::pair<std::shared_ptr<const Node>, bool>, std::less<>> nodes;
  return nodes;
}

// Registers a template's node tree under its path.
void RegisterNode(const std::string& path, std::shared_ptr<const Node> node, bool fromPack = false) {
  NodesByPath().insert_or_assign(path, std::pair(node, fromPack));
  TemplateRegistry::Global().Register(path, [node](GameObject& root) {
    std::vector<PendingField> pending;
    std::vector<GameObject*> inactive;
    BuildNode(*node, root, pending, inactive);
    // References and the rest of the fields once the whole tree stands.
    const FieldContext context{&root};
    for (const PendingField& p : pending) p.field->field.set(*p.component, p.field->value, context);
    for (GameObject* o : inactive) o->SetActive(false);
    if (!node->active) root.SetActive(false);
  });
}

// What DataTemplates::WritePack gathers while it loads the folder: per file accepted, what its
// read produced and the other templates it looked at.
struct CapturedFile {
  std::string source;
  std::map<std::string, Json> merged;
  std::map<std::string, std::shared_ptr<const Node>> nodes;
  std::set<std::string> used;
};
std::vector<CapturedFile>*& Capture() {
  static std::vector<CapturedFile>* capture = nullptr;
  return capture;
}

// One file's templates parsed and resolved once, then registered; a file that is refused changes
// nothing, and says why only when asked (a folder's first passes try files whose bases may load later).
bool LoadParsed(Json& doc, const std::optional<Fault>& parseFault, std::string_view source, bool report) {
  if (parseFault) {
    if (report) Report(source, *parseFault);
    return false;
  }
  Loader loader(source, doc["templates"]);
  if (auto fault = loader.Run()) {
    if (report) Report(source, *fault);
    return false;
  }
  if (Capture())
    Capture()->push_back(CapturedFile{std::string(source), loader.resolved(), loader.nodes(), loader.used()});
  for (auto& [path, merged] : loader.TakeResolved()) {
    StoredPaths().insert(path);
    PackedBodies().erase(path);
    Stored().insert_or_assign(path, std::move(merged));
  }
  for (const auto& [path, node] : loader.nodes()) RegisterNode(path, node);
  return true;
}

bool LoadText(std::string_view text, std::string_view source, bool report) {
  Json doc;
  const std::optional<Fault> fault = Parse(text, doc);
  return LoadParsed(doc, fault, source, report);
}

bool ReadWholeFile(const std::string& path, std::string& text);

// A deferred file read and parsed ahead of its first build, on the parse thread. Parsing is a
// function of the text alone, so the build takes the document only when the file still holds
// the text parsed; the rest (checks against what is registered, the registration) stays with
// the build, in the order the game asks.
struct ParsedAhead {
  enum class State { Waiting, Parsing, Done, Dropped };
  std::mutex mutex;
  std::condition_variable done;
  State state = State::Waiting;
  bool read = false;
  std::string text;
  Json doc;
  std::optional<Fault> fault;
};

// What the file system says of a file without reading it. Every write through the file system
// moves the inode's change time to the clock's present, which no program can set back as it can
// the write time (short of setting the clock back), so while a file's stamp is the one taken when
// its text was hashed, its text is that text: a start spares itself reading and hashing the whole
// folder. A copied or installed folder has other stamps, and its files are hashed as before.
struct FileStamp {
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t writtenNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return FileStamp{uint64_t(st.st_ino), uint64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// A file known by its template paths, read whole when one of them is first built or extended.
// Its text is not kept from the start's read: most files are never read again, and holding the
// folder's megabytes cost the start more than reading the few it builds a second time.
struct DeferredFile {
  std::string source;
  std::vector<std::string> paths;
  std::shared_ptr<ParsedAhead> ahead;  // set once the file is asked for ahead (DataTemplates::Prefetch)
  // The content build's pack when it holds this file as it stood at the index (and the files it
  // was resolved against too), with the file's name there.
  std::shared_ptr<const template_pack::Directory> pack;
  std::string packName;
  // The file's stamp when the index's stood at the start: while it still stands the file is the
  // one packed, and its text is not read to be hashed.
  std::optional<FileStamp> stamp;
};

// The deferred files by the paths they hold, for DataTemplates::Prefetch; a file read already
// has no paths left and is skipped.
std::map<std::string, std::weak_ptr<DeferredFile>, std::less<>>& DeferredByPath() {
  static std::map<std::string, std::weak_ptr<DeferredFile>, std::less<>> files;
  return files;
}

// The parse thread of the last DataTemplates::Prefetch; joined before the next one starts and
// when the program's statics go.
struct AheadThread {
  std::thread thread;
  ~AheadThread() {
    if (thread.joinable()) thread.join();
  }
};
AheadThread& Ahead() {
  static AheadThread ahead;
  return ahead;
}

// The document parsed ahead for text, if the parse thread has it or is on it (waited for);
// false when the build parses the text itself. A file the thread has not reached is taken from
// it, so no parse is done twice.
bool TakeParsedAhead(ParsedAhead& ahead, const std::string& text, Json& doc, std::optional<Fault>& fault) {
  std::unique_lock lock(ahead.mutex);
  if (ahead.state == ParsedAhead::State::Waiting) {
    ahead.state = ParsedAhead::State::Dropped;
    return false;
  }
  ahead.done.wait(lock, [&] { return ahead.state != ParsedAhead::State::Parsing; });
  if (ahead.state != ParsedAhead::State::Done || !ahead.read || ahead.text != text) return false;
  doc = std::move(ahead.doc);
  fault = std::move(ahead.fault);
  ahead.state = ParsedAhead::State::Dropped;
  return true;
}

// The templates of the pack's section `name` (the file `source`), registered as read; false with
// nothing registered when the section does not read (with a line; the file is read instead), when
// it holds other paths than `expected` (when given), or when one of its paths is known already
// (the file's JSON then says so, as it always did).
bool RegisterPackedSection(const template_pack::Directory& pack, const std::string& name,
                           const std::string& source, const std::vector<std::string>* expected) {
  std::shared_ptr<const char[]> section;
  std::vector<template_pack::PackedTemplate> templates;
  std::string error;
  if (!template_pack::ReadSection(pack, name, section, templates, error)) {
    WriteLog(LogLevel::Warning, "DataTemplates: " + error + "; reading " + source);
    return false;
  }
  std::set<std::string> packed;
  for (const template_pack::PackedTemplate& t : templates) packed.insert(t.path);
  if (expected && packed != std::set<std::string>(expected->begin(), expected->end())) {
    WriteLog(LogLevel::Warning, "DataTemplates: the template pack " + pack.packPath +
                                    " holds other paths for " + source + " than its index; reading the file");
    return false;
  }
  for (const std::string& path : packed)
    if (Stored().count(path) || PackedBodies().count(path) || TemplateRegistry::Global().Contains(path))
      return false;
  for (template_pack::PackedTemplate& t : templates) {
    StoredPaths().insert(t.path);
    PackedBodies().insert_or_assign(t.path, PackedBody{section, t.merged});
    // Its tree is typed when first built: a file's templates are mostly built a few at a time
    // (the lobby shows three of the twenty-odd models), and typing a tree is most of reading it.
    TemplateRegistry::Global().RegisterDeferred(
        t.path, [path = t.path, section, node = t.node, at = t.nodeAt, packPath = pack.packPath, source] {
          Node tree;
          std::string why;
          if (template_pack::DecodeNode(node, at, tree, why)) {
            RegisterNode(path, std::make_shared<const Node>(std::move(tree)), true);
            return;
          }
          // The section's hash held: only a program whose types changed since the pack was made
          // (or a fault of the writer) ends here. The template is refused as its file would be.
          WriteLog(LogLevel::Error, "DataTemplates: the template pack " + packPath + " for " + source +
                                        ": template '" + path + "': " + why);
          StoredPaths().erase(path);
          PackedBodies().erase(path);
        });
  }
  return true;
}

// Whether the pack holds the file's templates for this very text (else the file changed since
// the build and is read from its JSON).
bool PackHolds(const DeferredFile& file, const std::string& text) {
  const auto entry = file.pack->files.find(file.packName);
  return entry != file.pack->files.end() && entry->second.size == text.size() &&
         entry->second.hash == template_pack::TextHash(text);
}

void MakeDeferredFile(DeferredFile& file) {
  if (file.paths.empty()) return;  // read already (or being read)
  const std::vector<std::string> paths = std::move(file.paths);
  file.paths.clear();
  // Its paths are free again, so reading it does not see them as defined twice; a file refused
  // now leaves them unknown, and the line naming the file is the one the asker sees.
  for (const std::string& path : paths) {
    TemplateRegistry::Global().Unregister(path);
    StoredPaths().erase(path);
    NodesByPath().erase(path);
  }
  std::string text;
  bool read = false;
  if (file.pack) {
    const bool unchanged = file.stamp && StampOf(file.source) == file.stamp;
    if (!unchanged) read = ReadWholeFile(file.source, text);
    if ((unchanged || (read && PackHolds(file, text))) &&
        RegisterPackedSection(*file.pack, file.packName, file.source, &paths)) {
      file.ahead.reset();
      return;
    }
    if (unchanged) read = ReadWholeFile(file.source, text);
  } else {
    read = ReadWholeFile(file.source, text);
  }
  Json doc;
  std::optional<Fault> fault;
  const bool parsed = read && file.ahead && TakeParsedAhead(*file.ahead, text, doc, fault);
  file.ahead.reset();
  if (!read) {
    WriteLog(LogLevel::Error, "DataTemplates: cannot read " + file.source);
    return;
  }
  if (!parsed) fault = Parse(text, doc);
  LoadParsed(doc, fault, file.source, true);
}

// The keys of a file's "templates" object, found without reading the bodies: most of a folder's
// templates are never built in a session, and reading them all is most of a start's time. Empty
// when the text is not plainly an object holding one such object of plain, distinct keys: the full
// read then says what is wrong.
class TemplateSkimmer {
 public:
  explicit TemplateSkimmer(std::string_view text) : text_(text) {}

  std::optional<std::vector<std::string>> Paths() {
    std::optional<std::vector<std::string>> paths;
    if (!Object([&](const std::string& key) {
          if (key != "templates") return SkipValue();
          if (paths) return false;
          paths.emplace();
          std::set<std::string, std::less<>> seen;
          return Object([&](const std::string& path) {
            if (path.empty() || !seen.insert(path).second) return false;
            paths->push_back(path);
            return SkipValue();
          });
        }))
      return std::nullopt;
    Space();
    if (at_ != text_.size()) return std::nullopt;
    return paths;
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  // A string at the cursor; its text into out when asked (plain text only: no escapes).
  bool String(std::string* out) {
    if (Peek() != '"') return false;
    const size_t start = ++at_;
    bool escaped = false;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') {
        escaped = true;
        at_ += 2;
      } else if (static_cast<unsigned char>(text_[at_]) < 0x20) {
        return false;
      } else {
        ++at_;
      }
    }
    if (at_ >= text_.size()) return false;
    if (out) {
      if (escaped) return false;
      out->assign(text_.substr(start, at_ - start));
    }
    ++at_;
    return true;
  }
  // The members of an object at the cursor, each key handed to member with the cursor on its value.
  template <class Member>
  bool Object(Member&& member) {
    Space();
    if (Peek() != '{') return false;
    ++at_;
    Space();
    if (Peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      Space();
      std::string key;
      if (!String(&key)) return false;
      Space();
      if (Peek() != ':') return false;
      ++at_;
      Space();
      if (!member(key)) return false;
      Space();
      if (Peek() == ',') {
        ++at_;
      } else if (Peek() == '}') {
        ++at_;
        return true;
      } else {
        return false;
      }
    }
  }
  bool SkipValue() {
    Space();
    const char first = Peek();
    if (first == '"') return String(nullptr);
    if (first == '{' || first == '[') {
      std::string closers;
      do {
        const char c = text_[at_];
        if (c == '"') {
          if (!String(nullptr)) return false;
          continue;
        }
        if (c == '{' || c == '[') {
          if (closers.size() > DataTemplates::kMaxDepth * 4) return false;
          closers.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
          if (closers.back() != c) return false;
          closers.pop_back();
        }
        ++at_;
      } while (!closers.empty() && at_ < text_.size());
      return closers.empty();
    }
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
           text_[at_] != ' ' && text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\t')
      ++at_;
    return at_ > start;
  }

  std::string_view text_;
  size_t at_ = 0;
};

// The whole text of a file in one read of its known size (a stream copy of the content's seven
// megabytes of templates cost more than their parse at start); false when it can't be read.
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  text.clear();
  if (!ec) text.resize(static_cast<size_t>(size));
  size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
  bool ok = got == text.size() || !std::ferror(file);
  text.resize(got);
  // A file that grew since its size was taken: the rest in pieces.
  char more[16384];
  while (ok) {
    const size_t n = std::fread(more, 1, sizeof more, file);
    text.append(more, n);
    if (n < sizeof more) {
      ok = !std::ferror(file);
      break;
    }
  }
  std::fclose(file);
  return ok;
}

// The *.json files under dir (a link followed to a file, never to a folder), each named dir + '/'
// + its path below; false when dir or a folder in it cannot be listed. Read by name with the
// system's calls: the library's iterator made a path object of every entry and asked for its
// status, most of listing a folder of a hundred files at a start.
bool ListJsonUnder(const std::string& dir, std::vector<std::string>& names) {
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return false;
  bool ok = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir;
    if (path.back() != '/') path += '/';
    path += name;
    const bool json = name.size() > 5 && name.ends_with(".json");  // not the hidden ".json"
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode)   ? DT_DIR
             : S_ISLNK(st.st_mode) ? DT_LNK
             : S_ISREG(st.st_mode) ? DT_REG
                                   : DT_UNKNOWN;
    }
    if (type == DT_LNK && json) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) type = DT_REG;
    }
    if (type == DT_DIR) {
      ok = ListJsonUnder(path, names) && ok;
    } else if (type == DT_REG && json) {
      names.push_back(std::move(path));
    }
  }
  ::closedir(listing);
  return ok;
}

// Every *.json under folder, in path order; false when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  if (folder.empty() || !ListJsonUnder(folder, names)) {
    WriteLog(LogLevel::Error, "DataTemplates: cannot list " + folder);
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

// Reads each file and hands its text to visit(index, text), for that call only; the files that
// could not be read are not visited and are false in the answer. The reads are independent and
// the folder large: a few threads share them, each taking the next file into a buffer of its own.
// A file spare(index) answers true for (asked first, on the calling thread) needs no read and
// counts as read; threads are started only for the files left.
std::vector<char> ReadEach(const std::vector<std::string>& names,
                           const std::function<void(size_t, const std::string&)>& visit,
                           const std::function<bool(size_t)>& spare = nullptr) {
  std::vector<char> read(names.size(), 0);
  std::vector<size_t> left;
  left.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (spare && spare(i))
      read[i] = 1;
    else
      left.push_back(i);
  }
  std::atomic<size_t> next{0};
  auto reader = [&] {
    std::string text;
    for (size_t at = next++; at < left.size(); at = next++) {
      const size_t i = left[at];
      read[i] = ReadWholeFile(names[i], text);
      if (read[i]) visit(i, text);
    }
  };
  constexpr size_t kFilesPerThread = 16;
  const size_t helpers =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, left.size() / kFilesPerThread);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < std::min<size_t>(helpers, 3); ++t) {
    try {
      threads.emplace_back(reader);
    } catch (const std::system_error&) {
      break;  // no thread to spare: this one reads the rest
    }
  }
  reader();
  for (std::thread& thread : threads) thread.join();
  return read;
}

// Every *.json under folder with its text, in path order; false when one could not be read.
bool ReadFolder(const std::string& folder, std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> names;
  if (!ListFolder(folder, names)) return false;
  std::vector<std::string> texts(names.size());
  const std::vector<char> read = ReadEach(names, [&](size_t i, const std::string& text) { texts[i] = text; });
  bool ok = true;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!read[i]) {
      WriteLog(LogLevel::Error, "DataTemplates: cannot read " + names[i]);
      ok = false;
      continue;
    }
    files.emplace_back(std::move(names[i]), std::move(texts[i]));
  }
  return ok;
}

// A file may extend one that sorts after it: keep loading the files that check out while that
// helps, then load the rest to log why they are refused.
bool LoadInOrder(std::vector<std::pair<std::string, std::string>> pending) {
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      if (LoadText(it->second, it->first, false)) {
        it = pending.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  bool ok = true;
  for (const auto& [file, text] : pending) ok = LoadText(text, file, true) && ok;
  return ok;
}

}  // namespace

bool DataTemplates::Load(std::string_view text, std::string_view source) {
  return LoadText(text, source, true);
}

bool DataTemplates::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WriteLog(LogLevel::Error, "DataTemplates: cannot read " + path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Load(text.str(), path);
}

bool DataTemplates::LoadFolder(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  const bool read = ReadFolder(folder, files);
  return LoadInOrder(std::move(files)) && read;
}

namespace {

// The paths IndexFolder defers a file by, or none when it is read at once.
std::optional<std::vector<std::string>> SkimTemplateFile(const std::string& text) {
  std::optional<std::vector<std::string>> paths;
  if (text.size() <= DataTemplates::kMaxTextBytes) paths = TemplateSkimmer(text).Paths();
  if (paths && paths->size() > DataTemplates::kMaxTemplates) paths.reset();
  return paths;
}

// A hash of a template file's text: the index is trusted for a file only while its text is the
// one the index was made from.
uint64_t TemplateTextHash(std::string_view text) { return template_pack::TextHash(text); }

constexpr std::string_view kTemplateIndexHeader = "halvane-templates-index 2";
// The last line: an index cut short at a line's end does not read as an index of fewer files.
constexpr std::string_view kTemplateIndexEnd = "E";

// A stamp is written only for a file whose last change lies this far before its read began: a
// file system keeps the change time to its own grain (up to two seconds) and the clock's last
// tick, so a write just after the read could otherwise leave the stamp as it was.
constexpr int64_t kSettledNs = 2'500'000'000;

int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct IndexedTemplateFile {
  uint64_t size = 0;
  uint64_t hash = 0;
  std::optional<std::vector<std::string>> paths;  // none: the file is read at once
  std::optional<FileStamp> stamp;                 // none: its text is hashed to be trusted
};
using TemplateIndex = std::map<std::string, IndexedTemplateFile, std::less<>>;

// A file's name in the index: its path under the folder, with '/' between folders.
std::string IndexName(const std::string& file, const std::string& folder) {
  // The listing names each file as folder + '/' + its plain path below: that path is the answer,
  // without the path arithmetic, which a start would pay once a file.
  if (!folder.empty() && folder.back() != '/' && file.size() > folder.size() + 1 &&
      file.compare(0, folder.size(), folder) == 0 && file[folder.size()] == '/') {
    const std::string_view rest = std::string_view(file).substr(folder.size() + 1);
    bool plain = true;
    for (size_t at = 0; plain && at <= rest.size();) {
      const size_t end = std::min(rest.find('/', at), rest.size());
      const std::string_view segment = rest.substr(at, end - at);
      plain = !segment.empty() && segment != "." && segment != "..";
      at = end + 1;
    }
    if (plain) return std::string(rest);
  }
  return std::filesystem::path(file).lexically_relative(folder).generic_string();
}

// The files of a folder (by their names in the pack) that the pack is taken for: each holds the
// text the pack was made from, and so does every file its templates were resolved against.
// `known` has the size and hash of each file read, where they are known.
std::set<std::string, std::less<>> TakenFromPack(
    const template_pack::Directory& pack,
    const std::map<std::string, std::pair<uint64_t, uint64_t>, std::less<>>& known) {
  const auto current = [&](const std::string& name) {
    const auto packed = pack.files.find(name);
    const auto file = known.find(name);
    return packed != pack.files.end() && file != known.end() &&
           file->second == std::pair(packed->second.size, packed->second.hash);
  };
  std::set<std::string, std::less<>> taken;
  for (const auto& entry : known) {
    if (!current(entry.first)) continue;
    const std::vector<std::string>& uses = pack.files.at(entry.first).uses;
    if (std::all_of(uses.begin(), uses.end(), current)) taken.insert(entry.first);
  }
  return taken;
}

// The content build's pack at packFile, or none when there is no such file or it does not read
// (the JSON gives the same templates, only later; a damaged pack is named in a line).
std::shared_ptr<const template_pack::Directory> ReadPack(const std::string& packFile) {
  std::error_code ec;
  if (packFile.empty() || !std::filesystem::is_regular_file(packFile, ec)) return nullptr;
  std::string error;
  std::shared_ptr<const template_pack::Directory> pack = template_pack::ReadDirectory(packFile, error);
  if (!pack) WriteLog(LogLevel::Warning, "DataTemplates: " + error + "; reading the templates' JSON");
  return pack;
}

// The index text: its header line, then per file a line
// "F<TAB>name<TAB>size<TAB>hash<TAB>count<TAB>stamp" (count -1 when the file is read at once; stamp
// "inode:written:changed" in nanoseconds, or "-") followed by that many path lines, and the end
// line. None when the text is not such an index.
std::optional<TemplateIndex> ParseTemplateIndex(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;  // every line ends with a newline
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2 || lines[0] != kTemplateIndexHeader || lines.back() != kTemplateIndexEnd)
    return std::nullopt;
  lines.pop_back();
  TemplateIndex index;
  auto number = [](std::string_view field, int base, auto& out) {
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), out, base);
    return ec == std::errc() && ptr == field.data() + field.size() && !field.empty();
  };
  for (size_t i = 1; i < lines.size();) {
    std::vector<std::string_view> fields;
    for (std::string_view line = lines[i++];;) {
      const size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (fields.size() != 6 || fields[0] != "F" || fields[1].empty()) return std::nullopt;
    IndexedTemplateFile file;
    int64_t count = 0;
    if (!number(fields[2], 10, file.size) || !number(fields[3], 16, file.hash) ||
        !number(fields[4], 10, count) || count < -1 ||
        count > static_cast<int64_t>(DataTemplates::kMaxTemplates) ||
        (count > 0 && static_cast<size_t>(count) > lines.size() - i))
      return std::nullopt;
    if (fields[5] != "-") {
      const std::string_view stamp = fields[5];
      const size_t first = stamp.find(':');
      const size_t second = first == std::string_view::npos ? first : stamp.find(':', first + 1);
      FileStamp parsed;
      parsed.size = file.size;
      if (second == std::string_view::npos || !number(stamp.substr(0, first), 10, parsed.inode) ||
          !number(stamp.substr(first + 1, second - first - 1), 10, parsed.writtenNs) ||
          !number(stamp.substr(second + 1), 10, parsed.changedNs))
        return std::nullopt;
      file.stamp = parsed;
    }
    if (count >= 0) {
      file.paths.emplace();
      for (int64_t p = 0; p < count; ++p) {
        if (lines[i].empty()) return std::nullopt;
        file.paths->emplace_back(lines[i++]);
      }
    }
    if (!index.emplace(std::string(fields[1]), std::move(file)).second) return std::nullopt;
  }
  return index;
}

bool IndexFolderWith(const std::string& folder, const TemplateIndex* index,
                     const std::shared_ptr<const template_pack::Directory>& pack) {
  std::vector<std::string> names;
  const bool listed = ListFolder(folder, names);
  // Per file, the paths it is deferred by (from the index while its text is the one indexed,
  // else skimmed), or its text when it cannot be skimmed and is read at once.
  struct Seen {
    std::optional<std::vector<std::string>> paths;
    std::string text;
    std::optional<std::pair<uint64_t, uint64_t>> sizeAndHash;  // when known (indexed or hashed)
    std::optional<FileStamp> stamp;                            // when the index's stood
  };
  std::vector<Seen> seen(names.size());
  const auto indexed = [&](size_t i) -> const IndexedTemplateFile* {
    if (!index) return nullptr;
    const auto it = index->find(IndexName(names[i], folder));
    return it == index->end() ? nullptr : &it->second;
  };
  const std::vector<char> read = ReadEach(
      names,
      [&](size_t i, const std::string& text) {
        const IndexedTemplateFile* known = indexed(i);
        if (known || pack) seen[i].sizeAndHash.emplace(text.size(), TemplateTextHash(text));
        if (known && std::pair(known->size, known->hash) != seen[i].sizeAndHash) known = nullptr;
        seen[i].paths = known ? known->paths : SkimTemplateFile(text);
        if (!seen[i].paths) seen[i].text = text;
      },
      // A deferred file whose stamp stands is not read now at all; one read at once is read anyway.
      [&](size_t i) {
        const IndexedTemplateFile* known = indexed(i);
        if (!known || !known->stamp || !known->paths || StampOf(names[i]) != known->stamp) return false;
        seen[i].paths = known->paths;
        seen[i].sizeAndHash.emplace(known->size, known->hash);
        seen[i].stamp = known->stamp;
        return true;
      });
  bool readAll = listed;
  std::set<std::string, std::less<>> fromPack;
  if (pack) {
    std::map<std::string, std::pair<uint64_t, uint64_t>, std::less<>> known;
    for (size_t i = 0; i < names.size(); ++i)
      if (read[i] && seen[i].sizeAndHash) known.emplace(IndexName(names[i], folder), *seen[i].sizeAndHash);
    fromPack = TakenFromPack(*pack, known);
  }
  // A file whose paths cannot be skimmed, or that would define a path twice, is read at once, so
  // it is refused now with the line it always had.
  std::vector<std::pair<std::string, std::string>> now;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!read[i]) {
      WriteLog(LogLevel::Error, "DataTemplates: cannot read " + names[i]);
      readAll = false;
      continue;
    }
    std::optional<std::vector<std::string>>& paths = seen[i].paths;
    if (paths) {
      for (const std::string& path : *paths) {
        if (Stored().count(path) || PackedBodies().count(path) || TemplateRegistry::Global().Contains(path)) {
          paths.reset();
          break;
        }
      }
      // It defines a path again: its text is wanted now after all.
      if (!paths && !ReadWholeFile(names[i], seen[i].text)) {
        WriteLog(LogLevel::Error, "DataTemplates: cannot read " + names[i]);
        readAll = false;
        continue;
      }
    }
    if (!paths) {
      now.emplace_back(std::move(names[i]), std::move(seen[i].text));
      continue;
    }
    auto deferred = std::make_shared<DeferredFile>(
        DeferredFile{names[i], std::move(*paths), nullptr, nullptr, {}, std::nullopt});
    if (std::string name = IndexName(names[i], folder); fromPack.contains(name)) {
      deferred->pack = pack;
      deferred->packName = std::move(name);
      deferred->stamp = seen[i].stamp;
    }
    for (const std::string& path : deferred->paths) {
      DeferredByPath().insert_or_assign(path, deferred);
      StoredPaths().insert(path);
      TemplateRegistry::Global().RegisterDeferred(path, [deferred] { MakeDeferredFile(*deferred); });
    }
  }
  return LoadInOrder(std::move(now)) && readAll;
}

}  // namespace

bool DataTemplates::IndexFolder(const std::string& folder) {
  return IndexFolderWith(folder, nullptr, nullptr);
}

bool DataTemplates::IndexFolder(const std::string& folder, const std::string& indexFile,
                                const std::string& packFile) {
  std::optional<TemplateIndex> index;
  std::error_code ec;
  if (!indexFile.empty() && std::filesystem::is_regular_file(indexFile, ec)) {
    std::ifstream in(indexFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (in) index = ParseTemplateIndex(text.str());
    // Skimming gives the same paths, only later: worth a line, not a refusal.
    if (!index)
      WriteLog(LogLevel::Warning, "DataTemplates: the index " + indexFile + " does not read; skimming");
  }
  return IndexFolderWith(folder, index ? &*index : nullptr, ReadPack(packFile));
}

bool DataTemplates::LoadFolder(const std::string& folder, const std::string& packFile) {
  std::vector<std::pair<std::string, std::string>> files;
  const bool read = ReadFolder(folder, files);
  const std::shared_ptr<const template_pack::Directory> pack = ReadPack(packFile);
  if (!pack) return LoadInOrder(std::move(files)) && read;
  std::map<std::string, std::pair<uint64_t, uint64_t>, std::less<>> known;
  for (const auto& [file, text] : files)
    known.emplace(IndexName(file, folder),
                  std::pair<uint64_t, uint64_t>(text.size(), TemplateTextHash(text)));
  const std::set<std::string, std::less<>> fromPack = TakenFromPack(*pack, known);
  // The packed files first: they were resolved against packed files only, and a file read from
  // its JSON may extend their templates.
  std::vector<std::pair<std::string, std::string>> fromJson;
  for (auto& file : files) {
    const std::string name = IndexName(file.first, folder);
    if (!fromPack.contains(name) || !RegisterPackedSection(*pack, name, file.first, nullptr))
      fromJson.push_back(std::move(file));
  }
  return LoadInOrder(std::move(fromJson)) && read;
}

bool DataTemplates::WriteIndex(const std::string& folder, std::string& index, std::string* error) {
  // Each file's stamp before and after its read: a stamp is kept only when the two agree and the
  // file had settled before the read began.
  std::vector<std::string> names;
  const int64_t began = NowNs();
  std::map<std::string, std::optional<FileStamp>> before;
  if (ListFolder(folder, names))
    for (const std::string& name : names) before.emplace(name, StampOf(name));
  std::vector<std::pair<std::string, std::string>> files;
  if (!ReadFolder(folder, files)) {
    if (error) *error = "cannot read every template file under " + folder;
    return false;
  }
  index.assign(kTemplateIndexHeader);
  index += '\n';
  for (const auto& [file, text] : files) {
    const std::string name = IndexName(file, folder);
    // A name the index cannot hold is left out: that file is skimmed at start.
    if (name.empty() || name.find_first_of("\t\n\r") != std::string::npos) continue;
    const std::optional<std::vector<std::string>> paths = SkimTemplateFile(text);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(TemplateTextHash(text)));
    std::string stamp = "-";
    const auto was = before.find(file);
    if (was != before.end() && was->second && was->second->size == text.size() &&
        was->second->changedNs + kSettledNs < began && StampOf(file) == was->second)
      stamp = std::to_string(was->second->inode) + ":" + std::to_string(was->second->writtenNs) + ":" +
              std::to_string(was->second->changedNs);
    index += "F\t" + name + "\t" + std::to_string(text.size()) + "\t" + hash + "\t" +
             (paths ? std::to_string(paths->size()) : std::string("-1")) + "\t" + stamp + "\n";
    if (paths)
      for (const std::string& path : *paths) index += path + "\n";
  }
  index += kTemplateIndexEnd;
  index += '\n';
  return true;
}

bool DataTemplates::WritePack(const std::string& folder, std::string& pack, std::string* error) {
  std::vector<std::pair<std::string, std::string>> files;
  if (!ReadFolder(folder, files)) {
    if (error) *error = "cannot read every template file under " + folder;
    return false;
  }
  std::map<std::string, std::pair<uint64_t, uint64_t>> sizeAndHash;
  for (const auto& [file, text] : files)
    sizeAndHash.emplace(file, std::pair(text.size(), TemplateTextHash(text)));
  UnloadAll();
  std::vector<CapturedFile> captured;
  Capture() = &captured;
  const bool loaded = LoadInOrder(std::move(files));
  Capture() = nullptr;
  if (!loaded) {
    if (error) *error = "a template file under " + folder + " was refused (see the log)";
    return false;
  }
  // Which file holds each path, and per file every file it depends on, through the files it
  // looked at in turn (they were read before it).
  std::map<std::string, std::string> fileOf;
  std::map<std::string, std::set<std::string>> uses;
  for (const CapturedFile& file : captured) {
    for (const auto& [path, node] : file.nodes) fileOf.emplace(path, file.source);
    std::set<std::string>& mine = uses[file.source];
    for (const std::string& path : file.used) {
      const auto holder = fileOf.find(path);
      if (holder == fileOf.end() || holder->second == file.source) continue;
      mine.insert(holder->second);
      const std::set<std::string>& theirs = uses[holder->second];
      mine.insert(theirs.begin(), theirs.end());
    }
  }
  std::sort(captured.begin(), captured.end(),
            [](const CapturedFile& a, const CapturedFile& b) { return a.source < b.source; });
  std::vector<template_pack::FileToPack> toPack;
  for (const CapturedFile& file : captured) {
    template_pack::FileToPack& out = toPack.emplace_back();
    out.name = IndexName(file.source, folder);
    std::tie(out.size, out.hash) = sizeAndHash.at(file.source);
    for (const std::string& use : uses[file.source]) out.uses.push_back(IndexName(use, folder));
    for (const auto& [path, node] : file.nodes)
      out.templates.push_back({path, &file.merged.at(path), node.get()});
  }
  pack = template_pack::Write(toPack);
  return true;
}

void DataTemplates::Prefetch(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, std::shared_ptr<ParsedAhead>>> files;
  for (const std::string& path : paths) {
    const auto it = DeferredByPath().find(path);
    const std::shared_ptr<DeferredFile> file = it == DeferredByPath().end() ? nullptr : it->second.lock();
    // Read already, asked for already, or no longer the file that holds the path.
    if (!file || file->ahead || std::find(file->paths.begin(), file->paths.end(), path) == file->paths.end())
      continue;
    if (file->pack) continue;  // read from the pack, with no parse to do ahead
    file->ahead = std::make_shared<ParsedAhead>();
    files.emplace_back(file->source, file->ahead);
  }
  if (files.empty()) return;
  AheadThread& ahead = Ahead();
  if (ahead.thread.joinable()) ahead.thread.join();
  const auto parseAll = [](std::vector<std::pair<std::string, std::shared_ptr<ParsedAhead>>> files) {
    for (auto& [source, slot] : files) {
      {
        std::lock_guard lock(slot->mutex);
        if (slot->state != ParsedAhead::State::Waiting) continue;  // the build took it first
        slot->state = ParsedAhead::State::Parsing;
      }
      std::string text;
      Json doc;
      std::optional<Fault> fault;
      const bool read = ReadWholeFile(source, text);
      if (read) fault = Parse(text, doc);
      {
        std::lock_guard lock(slot->mutex);
        slot->read = read;
        slot->text = std::move(text);
        slot->doc = std::move(doc);
        slot->fault = std::move(fault);
        slot->state = ParsedAhead::State::Done;
      }
      slot->done.notify_all();
    }
  };
  try {
    ahead.thread = std::thread(parseAll, std::move(files));
  } catch (const std::system_error&) {
    // No thread to spare: each file is parsed when first built, as without the hint.
    for (auto& [source, slot] : files) slot->state = ParsedAhead::State::Dropped;
  }
}

const std::set<std::string>& DataTemplates::Paths() { return StoredPaths(); }

std::string DataTemplates::Describe(std::string_view path, bool* fromPack) {
  const auto it = NodesByPath().find(path);
  const Json* merged = it == NodesByPath().end() ? nullptr : StoredBody(path);
  if (!merged) return {};
  if (fromPack) *fromPack = it->second.second;
  return template_pack::EncodeNode(*it->second.first) + template_pack::EncodeValue(*merged);
}

void DataTemplates::UnloadAll() {
  for (const std::string& path : StoredPaths()) TemplateRegistry::Global().Unregister(path);
  StoredPaths().clear();
  Stored().clear();
  PackedBodies().clear();
  NodesByPath().clear();
  DeferredByPath().clear();
}

}  // namespace engine

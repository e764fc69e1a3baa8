#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/templates/ComponentTypes.h"
#include "nlohmann/json.hpp"

namespace halvane {

// A template field holding a list of components on objects named by their paths (HUD and lobby
// views alike).
template <class T, class B, class C>
void ComponentListField(engine::ComponentTypes::Builder<T>& type, const char* name,
                        std::vector<engine::Ref<C>> B::*member) {
  type.Custom(name, engine::FieldKind::TextList,
              [member](T& t, const nlohmann::ordered_json& v, const engine::FieldContext& ctx) {
                (t.*member).clear();
                for (const auto& path : v) {
                  engine::GameObject* o = ctx.Resolve(path.get<std::string>());
                  (t.*member).emplace_back(o ? o->GetComponent<C>() : nullptr);
                }
              });
}

}  // namespace halvane

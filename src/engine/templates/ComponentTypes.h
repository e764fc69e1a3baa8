#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

struct AnimatorController;
class GameObject;
namespace detail {
template <class V>
class ShapeVector;
class ShapeFloat;
class TriggerFlag;
}  // namespace detail

// What a data template's field value must be.
enum class FieldKind {
  Bool,
  Int,
  Float,
  Text,
  Vector2,
  Vector3,
  Colour,
  ColourTable,
  TextList,
  Dictionary,
  ChildReference,
  Controller
};
const char* FieldKindName(FieldKind kind);

// Checks a JSON value against a kind: numbers for Int must be whole and fit 32 bits, vectors are
// arrays of 2 or 3 numbers, colours arrays of 3 or 4 numbers, lists arrays of text, dictionaries
// objects of text (order kept), colour tables objects of colours, references text paths of children ("" the
// root), controllers an object in the animator controller format.
bool FieldValueFits(FieldKind kind, const nlohmann::ordered_json& value);

// While a template is built: the root, to resolve child references, and the controllers parsed.
struct FieldContext {
  GameObject* root = nullptr;
  GameObject* Resolve(std::string_view childPath) const;
};

// The component types data templates may name: a maker, and the fields set from JSON values.
// Engine types are registered by the engine; game libraries register theirs at start. Engine
// code names no game type.
class ComponentTypes {
 public:
  struct Field {
    FieldKind kind;
    std::function<void(Component&, const nlohmann::ordered_json&, const FieldContext&)> set;
    // A narrower test than the kind's (one of an enum's names), and what it expects, for the
    // line that refuses a file.
    std::function<bool(const nlohmann::ordered_json&)> check = {};
    std::string expected = {};
  };
  struct Type {
    std::function<Component*(GameObject&)> make;
    std::map<std::string, Field, std::less<>> fields;
  };

  template <class T>
  class Builder {
   public:
    template <class B>
    Builder& Bool(std::string name, bool B::*member) {
      return Member(std::move(name), FieldKind::Bool, member);
    }
    template <class B>
    Builder& Int(std::string name, int32_t B::*member) {
      return Member(std::move(name), FieldKind::Int, member);
    }
    template <class B>
    Builder& Float(std::string name, float B::*member) {
      return Member(std::move(name), FieldKind::Float, member);
    }
    template <class B>
    Builder& Text(std::string name, std::string B::*member) {
      return Member(std::move(name), FieldKind::Text, member);
    }
    template <class B>
    Builder& Vec2(std::string name, base::Vector2 B::*member) {
      return Member(std::move(name), FieldKind::Vector2, member);
    }
    template <class B>
    Builder& Vec3(std::string name, base::Vector3 B::*member) {
      return Member(std::move(name), FieldKind::Vector3, member);
    }
    // A collider's shape values, written whole so that the physics queries hear of it.
    template <class B>
    Builder& Float(std::string name, detail::ShapeFloat B::*member) {
      return Shape<B, float>(std::move(name), FieldKind::Float, member);
    }
    template <class B>
    Builder& Vec2(std::string name, detail::ShapeVector<base::Vector2> B::*member) {
      return Shape<B, base::Vector2>(std::move(name), FieldKind::Vector2, member);
    }
    template <class B>
    Builder& Vec3(std::string name, detail::ShapeVector<base::Vector3> B::*member) {
      return Shape<B, base::Vector3>(std::move(name), FieldKind::Vector3, member);
    }
    // A 3D collider's trigger flag, written as a bool so that its switches are counted.
    template <class B>
    Builder& Bool(std::string name, detail::TriggerFlag B::*member) {
      return Shape<B, bool>(std::move(name), FieldKind::Bool, member);
    }
    template <class B>
    Builder& Colour(std::string name, base::Color B::*member) {
      return Member(std::move(name), FieldKind::Colour, member);
    }
    template <class B>
    Builder& TextList(std::string name, std::vector<std::string> B::*member) {
      return Member(std::move(name), FieldKind::TextList, member);
    }
    template <class B>
    Builder& Dictionary(std::string name, std::vector<std::pair<std::string, std::string>> B::*member) {
      return Member(std::move(name), FieldKind::Dictionary, member);
    }
    template <class B>
    Builder& Reference(std::string name, Ref<GameObject> B::*member) {
      return Member(std::move(name), FieldKind::ChildReference, member);
    }
    // Any other shape: the setter gets the checked value of that kind.
    Builder& Custom(std::string name, FieldKind kind,
                    std::function<void(T&, const nlohmann::ordered_json&, const FieldContext&)> set) {
      type_->fields[std::move(name)] =
          Field{kind, [set = std::move(set)](Component& c, const nlohmann::ordered_json& v,
                                             const FieldContext& ctx) { set(static_cast<T&>(c), v, ctx); }};
      return *this;
    }

    // An enum written as one of its names.
    template <class B, class E>
    Builder& Enum(std::string name, E B::*member, std::vector<std::pair<std::string, E>> values) {
      auto table = std::make_shared<const std::vector<std::pair<std::string, E>>>(std::move(values));
      std::string expected = "one of";
      for (const auto& [n, v] : *table) expected += " " + n;
      type_->fields[std::move(name)] =
          Field{FieldKind::Text,
                [member, table](Component& c, const nlohmann::ordered_json& v, const FieldContext&) {
                  for (const auto& [n, e] : *table) {
                    if (TextOf(v) == n) static_cast<T&>(c).*member = e;
                  }
                },
                [table](const nlohmann::ordered_json& v) {
                  for (const auto& [n, e] : *table) {
                    if (TextOf(v) == n) return true;
                  }
                  return false;
                },
                std::move(expected)};
      return *this;
    }
    // A component on a child, named by the child's path; none when the child lacks it.
    template <class B, class C>
    Builder& ComponentRef(std::string name, Ref<C> B::*member) {
      return Custom(std::move(name), FieldKind::ChildReference,
                    [member](T& t, const nlohmann::ordered_json& v, const FieldContext& ctx) {
                      GameObject* o = ctx.Resolve(TextOf(v));
                      t.*member = o ? o->template GetComponent<C>() : nullptr;
                    });
    }

   private:
    friend class ComponentTypes;
    explicit Builder(Type* type) : type_(type) {}
    // Read where the JSON type is complete (the registering file includes it).
    template <class J>
    static std::string TextOf(const J& v) {
      return v.template get<std::string>();
    }
    template <class B, class V>
    Builder& Member(std::string name, FieldKind kind, V B::*member) {
      static_assert(std::is_base_of_v<B, T>, "a field of the type or of one of its bases");
      type_->fields[std::move(name)] =
          Field{kind, [member](Component& c, const nlohmann::ordered_json& v, const FieldContext& ctx) {
                  ComponentTypes::Assign(static_cast<T&>(c).*member, v, ctx);
                }};
      return *this;
    }
    template <class B, class V, class M>
    Builder& Shape(std::string name, FieldKind kind, M B::*member) {
      static_assert(std::is_base_of_v<B, T>, "a field of the type or of one of its bases");
      return Custom(std::move(name), kind,
                    [member](T& t, const nlohmann::ordered_json& v, const FieldContext& ctx) {
                      V value{};
                      ComponentTypes::Assign(value, v, ctx);
                      t.*member = value;
                    });
    }
    Type* type_;
  };

  static ComponentTypes& Global();

  // Registers (or replaces) a type made by AddComponent<T>; add its fields on the builder.
  template <class T>
  Builder<T> Register(std::string name) {
    Type& type = types_[std::move(name)];
    type = Type{[](GameObject& o) -> Component* { return o.AddComponent<T>(); }, {}};
    return Builder<T>(&type);
  }
  const Type* Find(std::string_view name) const;
  void Unregister(std::string_view name);

  static void Assign(bool& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(int32_t& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(float& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(std::string& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(base::Vector2& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(base::Vector3& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(base::Color& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(std::vector<std::string>& out, const nlohmann::ordered_json& v, const FieldContext&);
  static void Assign(std::vector<std::pair<std::string, std::string>>& out, const nlohmann::ordered_json& v,
                     const FieldContext&);
  static void Assign(Ref<GameObject>& out, const nlohmann::ordered_json& v, const FieldContext& ctx);
  static std::shared_ptr<const AnimatorController> ParseController(const nlohmann::ordered_json& v);

 private:
  ComponentTypes();
  std::map<std::string, Type, std::less<>> types_;
};

}  // namespace engine

/*
 * Turns JSON field values into component state. FieldValueFits checks a value against its field's
 * kind, the Assign overloads then convert it without checking again, and the constructor ties
 * field names to component members. Child paths are resolved against the context's root object.
 * Animator controllers go through one shared cache, so the check and the builds that follow use
 * the same parsed object.
 */
#include "engine/templates/ComponentTypes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

using Json = nlohmann::ordered_json;

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::Text:
      return "text";
    case FieldKind::Vector2:
      return "vector2";
    case FieldKind::Vector3:
      return "vector3";
    case FieldKind::Colour:
      return "colour";
    case FieldKind::ColourTable:
      return "colour table";
    case FieldKind::TextList:
      return "text list";
    case FieldKind::Dictionary:
      return "dictionary";
    case FieldKind::ChildReference:
      return "child reference";
    case FieldKind::Controller:
      return "animator controller";
  }
  // Reached only by a value outside the enum. With no default case above, a compiler can warn when
  // a new kind has no name.
  return "?";
}

namespace {
bool FiniteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
// Both bounds are inclusive, and one non-numeric or non-finite element refuses the whole array.
bool NumberArray(const Json& v, size_t minSize, size_t maxSize) {
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
  for (const Json& e : v) {
    if (!FiniteNumber(e)) return false;
  }
  return true;
}
// The fallback fills elements the data left out, which is how short vectors and colours get their
// last part.
float At(const Json& v, size_t i, float fallback) { return i < v.size() ? v[i].get<float>() : fallback; }
}  // namespace

// Call this before Assign: the conversions there throw on a wrong JSON type. Empty lists, tables
// and dictionaries fit, since there is no element to refuse.
bool FieldValueFits(FieldKind kind, const Json& v) {
  switch (kind) {
    case FieldKind::Bool:
      return v.is_boolean();
    case FieldKind::Int:
      // A number written as 1.0 is a float in JSON terms and doesn't fit, and 2147483648 is
      // refused because it is one past the int32_t range.
      if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
      }
      return false;
    case FieldKind::Float:
      return FiniteNumber(v);
    case FieldKind::Text:
      return v.is_string();
    case FieldKind::Vector2:
      return NumberArray(v, 2, 2);
    case FieldKind::Vector3:
      // Two numbers are enough; Assign sets z to 0.
      return NumberArray(v, 2, 3);
    case FieldKind::Colour:
      // Three numbers are enough; Assign sets alpha to 1.
      return NumberArray(v, 3, 4);
    case FieldKind::ColourTable:
      if (!v.is_object()) return false;
      for (const auto& [key, value] : v.items()) {
        if (!NumberArray(value, 3, 4)) return false;
      }
      return true;
    case FieldKind::TextList:
      if (!v.is_array()) return false;
      for (const Json& e : v) {
        if (!e.is_string()) return false;
      }
      return true;
    case FieldKind::Dictionary:
      if (!v.is_object()) return false;
      for (const auto& [key, value] : v.items()) {
        if (!value.is_string()) return false;
      }
      return true;
    case FieldKind::ChildReference:
      // Only the type is checked here. Whether the child exists is known once there is a root to
      // resolve against.
      return v.is_string();
    case FieldKind::Controller:
      // The check is a full parse, and a success stays in the cache, so building with the same
      // value later costs only a lookup.
      return v.is_object() && ComponentTypes::ParseController(v) != nullptr;
  }
  return false;
}

GameObject* FieldContext::Resolve(std::string_view childPath) const {
  if (!root) return nullptr;
  // An empty path and "." both name the root itself, so a component can refer to its own
  // template's top object.
  if (childPath.empty() || childPath == ".") return root;
  Transform* t = root->transform()->Find(childPath);
  return t ? t->gameObject() : nullptr;
}

// Built on first use, which runs the constructor and registers the engine's types before a caller
// can look one up.
ComponentTypes& ComponentTypes::Global() {
  static ComponentTypes types;
  return types;
}

const ComponentTypes::Type* ComponentTypes::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

void ComponentTypes::Unregister(std::string_view name) {
  // An unknown name is left alone without error.
  if (auto it = types_.find(name); it != types_.end()) types_.erase(it);
}

void ComponentTypes::Assign(bool& out, const Json& v, const FieldContext&) { out = v.get<bool>(); }
void ComponentTypes::Assign(int32_t& out, const Json& v, const FieldContext&) { out = v.get<int32_t>(); }
void ComponentTypes::Assign(float& out, const Json& v, const FieldContext&) { out = v.get<float>(); }
void ComponentTypes::Assign(std::string& out, const Json& v, const FieldContext&) {
  out = v.get<std::string>();
}
void ComponentTypes::Assign(base::Vector2& out, const Json& v, const FieldContext&) {
  out = base::Vector2(At(v, 0, 0), At(v, 1, 0));
}
void ComponentTypes::Assign(base::Vector3& out, const Json& v, const FieldContext&) {
  // [1, 2] becomes (1, 2, 0).
  out = base::Vector3(At(v, 0, 0), At(v, 1, 0), At(v, 2, 0));
}
void ComponentTypes::Assign(base::Color& out, const Json& v, const FieldContext&) {
  // [1, 0, 0] becomes opaque red, because a missing alpha reads 1 and not 0.
  out = base::Color(At(v, 0, 0), At(v, 1, 0), At(v, 2, 0), At(v, 3, 1));
}
void ComponentTypes::Assign(std::vector<std::string>& out, const Json& v, const FieldContext&) {
  // The data replaces the list, so defaults set by the component don't survive beside it.
  out.clear();
  for (const Json& e : v) out.push_back(e.get<std::string>());
}
void ComponentTypes::Assign(std::vector<std::pair<std::string, std::string>>& out, const Json& v,
                            const FieldContext&) {
  out.clear();
  // The JSON type keeps keys in written order, and the pairs keep that order too.
  for (const auto& [key, value] : v.items()) out.emplace_back(key, value.get<std::string>());
}
void ComponentTypes::Assign(Ref<GameObject>& out, const Json& v, const FieldContext& ctx) {
  // A path that finds no child gives null here, not an error.
  out = ctx.Resolve(v.get<std::string>());
}

namespace {
// Equal exactly when the two values write out as the same text: the same kinds throughout (1 and
// 1.0 differ), numbers bit for bit (0.0 and -0.0 differ; a NaN or an infinity, written as null,
// matches only null), and object keys in their order.
bool SameAsWritten(const Json& a, const Json& b) {
  // The type a value has once written: non-finite floats count as null, so the comparison below
  // lets them match a real null.
  const auto written = [](const Json& v) {
    return v.is_number_float() && !std::isfinite(v.get<double>()) ? Json::value_t::null : v.type();
  };
  if (written(a) != written(b)) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      // Both iterators advance together, which the size check above makes safe. The same keys in
      // another order count as different.
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !SameAsWritten(*i, *j)) return false;
      return true;
    }
    case Json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (size_t k = 0; k < a.size(); ++k)
        if (!SameAsWritten(a[k], b[k])) return false;
      return true;
    }
    case Json::value_t::number_float: {
      // A NaN or an infinity writes as null, and so may b be: read b only as the number it is.
      const double x = a.get<double>();
      if (!std::isfinite(x)) return true;
      const double y = b.get<double>();
      // Comparing bytes tells 0.0 from -0.0, which == would call equal.
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Json::value_t::null:
    case Json::value_t::discarded:
      // The types as written already agree, so b is null too or a float that writes as null.
      return true;
    default:
      return a == b;
  }
}
}  // namespace

std::shared_ptr<const AnimatorController> ComponentTypes::ParseController(const Json& v) {
  // Parsed once per distinct controller: the check at load and every build share it. Looked up
  // and read by the value itself, the same match as by its written text without writing a few
  // kilobytes of text out (and reading them back) for every model built; the top level's sizes
  // pass over most other controllers before a walk (a hash of the whole value cost as much).
  struct Parsed {
    Json value;
    std::shared_ptr<const AnimatorController> controller;
  };
  // A multimap, because different controllers can have the same shape. Entries are never removed,
  // so the cache grows by one for each distinct controller.
  static std::unordered_multimap<size_t, Parsed> parsed;
  // A cheap key from the top level only. {"a": [1, 2]} gives 1 * 31 + 1 * 7 + 2 = 40; changing the
  // 2 to a 3 gives 40 as well, and SameAsWritten then tells them apart.
  size_t shape = v.size();
  if (v.is_object())
    for (auto it = v.begin(); it != v.end(); ++it) shape = shape * 31 + it.key().size() * 7 + it->size();
  for (auto [it, end] = parsed.equal_range(shape); it != end; ++it)
    if (SameAsWritten(it->second.value, v)) return it->second.controller;
  auto controller = AnimatorController::FromValue(v);
  // Failures aren't cached, so a bad value is parsed again each time it is asked for.
  if (!controller) return nullptr;
  auto shared = std::make_shared<const AnimatorController>(std::move(*controller));
  // The entry keeps its own copy of the value, so later lookups don't depend on the caller's JSON
  // staying alive.
  parsed.emplace(shape, Parsed{v, shared});
  return shared;
}

// Registered apart: the renderer family's header and the mesh header each declare a mesh renderer.
void RegisterRenderComponentTypes(ComponentTypes& types);
// The UI layer's types, in their own file.
void RegisterUiComponentTypes(ComponentTypes& types);

// The engine's own component types.
ComponentTypes::ComponentTypes() {
  // The quoted names are the keys data uses. Renaming a C++ member leaves data working; changing a
  // string breaks the data that names it.
  Register<BoxCollider>("BoxCollider")
      .Vec3("center", &BoxCollider::center)
      .Vec3("size", &BoxCollider::size)
      .Bool("isTrigger", &BoxCollider::isTrigger);
  Register<CharacterController>("CharacterController")
      .Vec3("center", &CharacterController::center)
      .Float("radius", &CharacterController::radius)
      .Float("height", &CharacterController::height);
  Register<Rigidbody>("Rigidbody")
      .Float("mass", &Rigidbody::mass)
      .Float("drag", &Rigidbody::drag)
      .Float("angularDrag", &Rigidbody::angularDrag)
      .Bool("useGravity", &Rigidbody::useGravity)
      .Bool("isKinematic", &Rigidbody::isKinematic);
  Register<Rigidbody2D>("Rigidbody2D")
      .Float("mass", &Rigidbody2D::mass)
      .Float("drag", &Rigidbody2D::drag)
      .Float("angularDrag", &Rigidbody2D::angularDrag)
      .Float("gravityScale", &Rigidbody2D::gravityScale)
      .Bool("isKinematic", &Rigidbody2D::isKinematic);
  Register<SphereCollider>("SphereCollider")
      .Vec3("center", &SphereCollider::center)
      .Float("radius", &SphereCollider::radius)
      .Bool("isTrigger", &SphereCollider::isTrigger);
  Register<CapsuleCollider>("CapsuleCollider")
      .Vec3("center", &CapsuleCollider::center)
      .Float("radius", &CapsuleCollider::radius)
      .Float("height", &CapsuleCollider::height)
      .Bool("isTrigger", &CapsuleCollider::isTrigger);
  Register<BoxCollider2D>("BoxCollider2D")
      .Vec2("offset", &BoxCollider2D::offset)
      .Vec2("size", &BoxCollider2D::size)
      .Bool("isTrigger", &BoxCollider2D::isTrigger);
  Register<CircleCollider2D>("CircleCollider2D")
      .Vec2("offset", &CircleCollider2D::offset)
      .Float("radius", &CircleCollider2D::radius)
      .Bool("isTrigger", &CircleCollider2D::isTrigger);
  Register<SpriteRenderer>("SpriteRenderer")
      .Text("sprite", &SpriteRenderer::sprite)
      .Colour("color", &SpriteRenderer::color)
      .Bool("flipX", &SpriteRenderer::flipX)
      .Bool("flipY", &SpriteRenderer::flipY)
      .Int("sortingOrder", &SpriteRenderer::sortingOrder)
      .Vec2("size", &SpriteRenderer::size);
  Register<Camera>("Camera")
      .Bool("orthographic", &Camera::orthographic)
      .Float("orthographicSize", &Camera::orthographicSize)
      .Float("fieldOfView", &Camera::fieldOfView)
      .Float("depth", &Camera::depth);
  Register<Light>("Light").Float("intensity", &Light::intensity).Colour("color", &Light::color);
  // Equal controller values give their animators the same const controller object, so anything
  // that varies per animator must live outside it.
  Register<Animator>("Animator")
      .Float("speed", &Animator::speed)
      .Custom("controller", FieldKind::Controller,
              [](Animator& a, const Json& v, const FieldContext&) { a.SetController(ParseController(v)); })
      .Custom("unscaledTime", FieldKind::Bool, [](Animator& a, const Json& v, const FieldContext&) {
        // Data holds a plain bool for what the component keeps as an enum: true picks unscaled
        // time, false normal time.
        a.updateMode = v.get<bool>() ? Animator::UpdateMode::UnscaledTime : Animator::UpdateMode::Normal;
      });
  // Registered without fields, so data can name the component but has nothing to set on it.
  Register<AnimationEventReceiver>("AnimationEventReceiver");
  Register<Animation>("Animation").Text("clip", &Animation::clip);
  Register<ParticleSystem>("ParticleSystem")
      .Float("duration", &ParticleSystem::duration)
      .Bool("loop", &ParticleSystem::loop)
      .Bool("playOnAwake", &ParticleSystem::playOnAwake)
      .Float("startLifetime", &ParticleSystem::startLifetime)
      .Float("rateOverTime", &ParticleSystem::rateOverTime)
      .Int("burstCount", &ParticleSystem::burstCount)
      .Bool("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  Register<MeshFilter>("MeshFilter");
  Register<MeshRenderer>("MeshRenderer")
      .Text("material", &MeshRenderer::material)
      .Int("sortingOrder", &MeshRenderer::sortingOrder);
  // Passes this object rather than calling Global(), whose static may still be under construction
  // here; entering it again would be undefined behaviour.
  RegisterRenderComponentTypes(*this);
  RegisterUiComponentTypes(*this);
  Register<Tilemap>("Tilemap").Custom("cellSize", FieldKind::Vector2,
                                      [](Tilemap& t, const Json& v, const FieldContext&) {
                                        // Goes through the setter rather than a member pointer.
                                        // Indexing the array directly relies on the Vector2 kind,
                                        // which fits only exactly two numbers.
                                        t.SetCellSize(v[0].get<float>(), v[1].get<float>());
                                      });
}

}  // namespace engine

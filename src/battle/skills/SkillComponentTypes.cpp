#include "battle/skills/SkillComponentTypes.h"

#include <nlohmann/json.hpp>
#include <string>

#include "battle/skills/AnimationEvent.h"
#include "battle/skills/RotateObjectComponent.h"
#include "battle/skills/SkillBuffObject.h"
#include "battle/skills/SkillParticle.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/DataTemplates.h"
#include "hub/HubContent.h"
#include "hub/InGamePools.h"

namespace halvane {

namespace {

using Json = nlohmann::ordered_json;
using engine::FieldContext;
using engine::FieldKind;

// The volume fields a template sets; the relays are listed as child paths in their order.
template <class V>
void VolumeFields(engine::ComponentTypes::Builder<V>& b) {
  b.Custom("skillHitType", FieldKind::Int,
           [](V& v, const Json& j, const FieldContext&) {
             v.skillHitType = static_cast<GameDefine::SkillHitType>(j.get<int32_t>());
           })
      .Bool("IsRotateToVertical", &V::IsRotateToVertical)
      .Bool("duplicateHit", &V::duplicateHit)
      .Float("hitTick", &V::hitTick)
      .Bool("HitUntilDuration", &V::HitUntilDuration)
      .Float("HitDuration", &V::HitDuration)
      .Float("respawnTime", &V::respawnTime)
      .Custom("colliders", FieldKind::TextList, [](V& v, const Json& j, const FieldContext& ctx) {
        v.colliders.clear();
        for (const Json& path : j) {
          engine::GameObject* o = ctx.Resolve(path.get<std::string>());
          if (o) v.colliders.emplace_back(o->GetOrAddComponent<SkillCollider>());
        }
      });
}

}  // namespace

void RegisterSkillComponentTypes() {
  auto& types = engine::ComponentTypes::Global();
  // Loaded templates keep the fields of the types they name: registering the types again (the
  // presentation's registration repeats this one) would free them under the skill templates
  // already read. The types are registered once.
  if (types.Find("SkillParticle")) {
    RegisterSkillObjectTemplates();
    return;
  }
  auto particle = types.Register<SkillParticle>("SkillParticle");
  VolumeFields(particle);
  auto hit = types.Register<SkillParticleHit>("SkillParticleHit");
  VolumeFields(hit);
  types.Register<SkillCollider>("SkillCollider");
  types.Register<AnimationEventManager>("AnimationEventManager");
  types.Register<ModelAnimationController>("ModelAnimationController");
  RegisterSkillObjectTemplates();
}

void RegisterSkillObjectTemplates() {
  auto& templates = engine::TemplateRegistry::Global();
  const std::string folder(InGamePools::ResourceFolder);
  // The orbit a rotation buff parents to its caster; its volumes are spawned under it.
  templates.Register(folder + "RotationBuffObject",
                     [](engine::GameObject& root) { root.AddComponent<RotationBuffObject>(); });
  // The token ring of a kill-count skill, spawned hidden under its hero.
  templates.Register(folder + "RotateObject", [](engine::GameObject& root) {
    root.AddComponent<RotateObjectComponent>();
    root.SetActive(false);
  });
}

bool LoadSkillTemplates(const std::filesystem::path& contentDir) {
  RegisterSkillComponentTypes();
  const std::filesystem::path folder = contentDir / "skills";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return true;
  return engine::DataTemplates::LoadFolder(
      folder.string(), HubContent::BuiltContentFile(contentDir, SkillsPackFileName).string());
}

}  // namespace halvane

#include "presentation/StageEffectsInstall.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/PlayerTemplate.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Widgets.h"
#include "hub/InGamePools.h"
#include "presentation/EffectHelpers.h"
#include "presentation/GameEffectManager.h"
#include "presentation/GuideLineManager.h"
#include "presentation/IndicatorManager.h"
#include "presentation/PlayerEffect.h"
#include "presentation/PresentationComponents.h"
#include "world/maps/MapComponentTypes.h"
#include "world/maps/MapLinks.h"
#include "world/monsters/MonsterComponentTypes.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using Json = nlohmann::ordered_json;
using engine::FieldContext;
using engine::FieldKind;

std::string Pooled(const char* name) { return std::string(InGamePools::ResourceFolder) + name; }

// One looping particle system: a trail that runs while its hero walks.
void BuildFootPrint(engine::GameObject& root) {
  auto* trail = root.AddComponent<Effect_FootPrint>();
  auto* particles = engine::GameObject::Create("Particle", &root)->AddComponent<engine::ParticleSystem>();
  particles->loop = true;
  trail->FX_FootPrint_List.emplace_back(particles);
}

// The hero's landing effect: a knock-back trigger around the landing point.
void BuildHeroAppear(engine::GameObject& root) {
  auto* trigger = root.AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = 2;
  root.AddComponent<PhysicsEffect>();
  root.AddComponent<engine::ParticleSystem>();
  root.AddComponent<DespawnEffect>();
}

// The root's guide-line drawer and target indicators, unless the template wired its own.
void AddStageParts(InGame& root) {
  // The effects of the stage: hit and skill effects, the close-ups, the room's sprites.
  if (!root.gameEffectManager) {
    auto* effects = root.gameObject()->GetComponent<GameEffectManager>();
    root.gameEffectManager = effects ? effects : root.gameObject()->AddComponent<GameEffectManager>();
  }
  if (!root.vectrosityManager) {
    auto* lines = root.gameObject()->GetComponent<GuideLineManager>();
    root.vectrosityManager = lines ? lines : root.gameObject()->AddComponent<GuideLineManager>();
  }
  if (!root.indicatorManager) {
    auto* manager = root.gameObject()->AddComponent<IndicatorManager>();
    engine::GameObject* canvas = engine::GameObject::Create("IndicatorCanvas", root.gameObject());
    canvas->AddComponent<engine::Canvas>();
    auto* area = canvas->AddComponent<OffScreenIndicatorManagerCanvasArea>();
    area->indicatorsParentObj = canvas;
    area->indicatorManager = manager;
    // One style: the pointer turns toward its target at the edge and stands upright over it.
    area->indicatorStyles.emplace_back();
    manager->offScreenIndicator = area;
    root.indicatorManager = manager;
  }
}

template <class T>
void ChildList(engine::ComponentTypes::Builder<T>& builder, const char* name,
               std::vector<engine::Ref<engine::GameObject>> T::*member) {
  builder.Custom(name, FieldKind::TextList, [member](T& c, const Json& v, const FieldContext& ctx) {
    (c.*member).clear();
    for (const Json& path : v) (c.*member).emplace_back(ctx.Resolve(path.get<std::string>()));
  });
}

}  // namespace

void RegisterStageEffectComponentTypes() {
  auto& types = engine::ComponentTypes::Global();
  types.Register<LifeTimeObject>("LifeTimeObject");
  types.Register<DespawnEffect>("DespawnEffect");
  types.Register<MGE_DestroyThisTimed>("MGE_DestroyThisTimed")
      .Float("destroyTime", &MGE_DestroyThisTimed::destroyTime);
  auto randomize = types.Register<RandomizeEnable>("RandomizeEnable");
  ChildList<RandomizeEnable>(randomize, "items", &RandomizeEnable::items);
  types.Register<TrailReset>("TrailReset");
  types.Register<IgnoreTimeScaleToParticle_Component>("IgnoreTimeScaleToParticle_Component");
  types.Register<PhysicsEffect>("PhysicsEffect")
      .Float("bounceValue", &PhysicsEffect::bounceValue)
      .Float("bounceTime", &PhysicsEffect::bounceTime);
  types.Register<DropItem>("DropItem")
      .Reference("Obj_Shadow", &DropItem::Obj_Shadow)
      .Custom("Text_ItemName_UI", FieldKind::ChildReference,
              [](DropItem& c, const Json& v, const FieldContext& ctx) {
                if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                  c.Text_ItemName_UI = o->GetComponent<engine::TextMeshText>();
              });
  types.Register<Effect_FootPrint>("Effect_FootPrint")
      .Custom("FX_FootPrint_List", FieldKind::TextList,
              [](Effect_FootPrint& c, const Json& v, const FieldContext& ctx) {
                c.FX_FootPrint_List.clear();
                for (const Json& path : v)
                  if (engine::GameObject* o = ctx.Resolve(path.get<std::string>()))
                    c.FX_FootPrint_List.emplace_back(o->GetComponent<engine::ParticleSystem>());
              });
  types.Register<EffectSetter>("EffectSetter");
  types.Register<DrawGizmo>("DrawGizmo");
  types.Register<FlagScript>("FlagScript");
}

void InstallStageEffects() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Register(Pooled(TargetIndicator::TemplateName),
                     [](engine::GameObject& root) { TargetIndicator::Build(root); });
  // The warning circle stays until the guide that drew it removes it.
  templates.Register(Pooled(GuideLineManager::CircleTemplate), [](engine::GameObject& root) {
    root.AddComponent<engine::ParticleSystem>()->loop = true;
  });
  // The controlled hero's landing, and the same for the heroes that join it and the enemy heroes.
  for (const char* appear : {"FX_Hero_Appear_01", "FX_Hero_Appear_02", "FX_EnemyHero_Appear_01"})
    templates.Register(Pooled(appear), BuildHeroAppear);
  templates.Register(Pooled(PlayerEffect::DefaultFootPrint), BuildFootPrint);
  templates.Register(Pooled(PlayerEffect::DefaultFootPrint_Swamp), BuildFootPrint);
  InGame::AddRootPart(AddStageParts);
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    if (!root.GetComponent<PlayerEffectLink>()) root.AddComponent<PlayerEffect>();
  });
  MapLinks::footPrints = &FootPrintSwitch::Link();
  InGame::clearDrawOrders = [] { ZOrderManager::Init(); };
  HeroEffectHooks::appearLanded = [](engine::Transform& appear) {
    if (auto* shockwave = appear.GetComponent<PhysicsEffect>()) shockwave->Hit();
  };
  // The skill cue effects go back to the pool by themselves once their particles have played.
  GameEffectManager::addSelfDespawn = [](engine::GameObject& effect) {
    if (!effect.GetComponent<DespawnEffect>()) effect.AddComponent<DespawnEffect>();
  };
  // So do the effects a hero leaves where it landed or vanished.
  HeroEffectHooks::effectPlaced = [](engine::Transform& effect) {
    GameEffectManager::addSelfDespawn(*effect.gameObject());
  };
}

}  // namespace halvane

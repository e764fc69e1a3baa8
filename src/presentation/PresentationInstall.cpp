/*
 * Ties the presentation to the rest of the program in two ways. The registration half tells the
 * template loader which component types exist and how each JSON field lands in a member, and
 * LoadModelTemplates runs it before it reads the models folder. The install half fills the link
 * slots, registers the code-built templates and adds the hero's presentation parts.
 * InstallPresentationLayer chooses between the stage effects' component types and the full install
 * by the stage it is given.
 */
#include "presentation/PresentationInstall.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/heroes/PlayerTemplate.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "hub/HubContent.h"
#include "presentation/ActorBuffs.h"
#include "presentation/ActorMarkManager.h"
#include "presentation/ActorPresentation.h"
#include "presentation/EffectHelpers.h"
#include "presentation/GameEffectManager.h"
#include "presentation/HPSlider.h"
#include "presentation/Hit_Text.h"
#include "presentation/InGameUIFollowTarget.h"
#include "presentation/ModelActor.h"
#include "presentation/PlayerCharacterModelSetter.h"
#include "presentation/PlayerModelAnimationController.h"
#include "presentation/PresentationComponents.h"
#include "presentation/PresentationEffectLinks.h"
#include "presentation/SpeechBubble.h"
#include "presentation/StageEffectsInstall.h"

namespace halvane {

namespace {

using Json = nlohmann::ordered_json;
using engine::FieldContext;
using engine::FieldKind;

// The JSON value must be a string, since get throws on another type. A path that resolves to no
// object gives null.
engine::Transform* Node(const Json& v, const FieldContext& ctx) {
  engine::GameObject* object = ctx.Resolve(v.get<std::string>());
  return object ? object->transform() : nullptr;
}

// Binds one JSON field to one transform member. An unresolved path overwrites the member with
// null, unlike the component fields below, which leave theirs untouched.
template <class T>
void NodeField(engine::ComponentTypes::Builder<T>& builder, const char* name,
               engine::Ref<engine::Transform> T::*member) {
  // The member pointer is captured by value, because the setter is called long after this function
  // has returned.
  builder.Custom(name, FieldKind::ChildReference,
                 [member](T& c, const Json& v, const FieldContext& ctx) { c.*member = Node(v, ctx); });
}

}  // namespace

void RegisterPresentationComponentTypes() {
  auto& types = engine::ComponentTypes::Global();
  // Models carry the animator contract's event manager and controller too.
  RegisterSkillComponentTypes();
  // Also reached through InstallPresentationLayer, so it can run more than once in a program.
  RegisterStageEffectComponentTypes();

  auto model = types.Register<ModelActor>("ModelActor");
  // ModelActor is spelled out because the builder and the pointer to a ModelActorLink member would
  // make the compiler deduce two different types; once it is named, the base member pointer
  // converts by itself.
  NodeField<ModelActor>(model, "firePos", &ModelActorLink::firePos);
  NodeField<ModelActor>(model, "targetedPos", &ModelActorLink::targetedPos);
  // These anchors are named through ModelActor itself, so they share one table of JSON name and
  // member; a further anchor of this kind needs only a new row.
  for (auto [name, member] :
       std::vector<std::pair<const char*, engine::Ref<engine::Transform> ModelActor::*>>{
           {"Wing", &ModelActor::Wing},
           {"shadowPos", &ModelActor::shadowPos},
           {"armLPos", &ModelActor::armLPos},
           {"armRPos", &ModelActor::armRPos},
           {"scaleObj", &ModelActor::scaleObj},
           {"weaponPos", &ModelActor::weaponPos},
           {"weaponSecondPos", &ModelActor::weaponSecondPos},
           {"RotationObj", &ModelActor::RotationObj}}) {
    NodeField<ModelActor>(model, name, member);
  }
  // Colliders: the first collider on the named child ("" the model's root).
  model.Custom("collider", FieldKind::ChildReference,
               [](ModelActor& c, const Json& v, const FieldContext& ctx) {
                 // If the path finds no object, the collider keeps its value. If the object is
                 // there but has no collider, the member becomes null.
                 if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                   c.collider = o->GetComponent<engine::Collider>();
               });
  model.Custom("heightCollider", FieldKind::ChildReference,
               [](ModelActor& c, const Json& v, const FieldContext& ctx) {
                 // Bound apart from collider, so a model may name a different child for each of
                 // the two.
                 if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                   c.heightCollider = o->GetComponent<engine::Collider>();
               });
  model.Custom("animator", FieldKind::ChildReference,
               [](ModelActor& c, const Json& v, const FieldContext& ctx) {
                 if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                   c.animator = o->GetComponent<engine::Animator>();
               });
  // The main renderer, when not the first skinned mesh under the model, and the names of its
  // material's two tint colours.
  model.Custom("MainSkin", FieldKind::ChildReference,
               [](ModelActor& c, const Json& v, const FieldContext& ctx) {
                 if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                   c.MainSkin = o->GetComponent<engine::SkinnedMeshRenderer>();
               });
  model.Text("materialHighColorStr", &ModelActor::materialHighColorStr)
      .Text("materialAddColorStr", &ModelActor::materialAddColorStr);
  // Part lists: child paths, in index order.
  model.Custom("ModelParts", FieldKind::TextList, [](ModelActor& c, const Json& v, const FieldContext& ctx) {
    // Cleared first, so that applying the field again replaces the list and does not lengthen it.
    c.ModelParts.clear();
    // An unresolved path still adds an empty entry, which keeps later indices in step with the
    // JSON: in a list of three whose second path is unknown, the third part stays at index 2.
    // Readers must therefore test each entry.
    for (const Json& path : v) c.ModelParts.emplace_back(ctx.Resolve(path.get<std::string>()));
  });
  model.Custom("ModelPartsEffectPos", FieldKind::TextList,
               [](ModelActor& c, const Json& v, const FieldContext& ctx) {
                 c.ModelPartsEffectPos.clear();
                 // Follows the same index rule as ModelParts, with null for an unknown path.
                 for (const Json& path : v) c.ModelPartsEffectPos.emplace_back(Node(path, ctx));
               });

  types.Register<PlayerModelAnimationController>("PlayerModelAnimationController")
      .Text("animationClip", &PlayerModelAnimationController::animationClip);
  types.Register<Delay_Animation_01>("Delay_Animation_01")
      .Float("deleyTime", &Delay_Animation_01::deleyTime)
      .Custom("effect", FieldKind::TextList,
              [](Delay_Animation_01& c, const Json& v, const FieldContext& ctx) {
                c.effect.clear();
                // Unknown paths stay as empty entries here too, and Test_Button still spends a
                // step on them. With a deleyTime of 0.5 and an empty entry at index 1, the piece
                // at index 2 appears after 1.0 s, not 0.5 s.
                for (const Json& path : v) c.effect.emplace_back(ctx.Resolve(path.get<std::string>()));
              });
  types.Register<DespawnAnimation>("DespawnAnimation");
  // ---- the effect manager ----
  types.Register<GameEffectManager>("GameEffectManager");
  types.Register<Hit_Text>("Hit_Text");
  // The JSON key is written IsMain while the member is isMain; templates must use the key's
  // spelling.
  types.Register<HPSlider>("HPSlider")
      .Bool("IsMain", &HPSlider::isMain)
      .Bool("CheckCanHide", &HPSlider::CheckCanHide);
  // ---- marks and bubbles over actors ----
  types.Register<ActorMarkManager>("ActorMarkManager");
  types.Register<InGameUIFollowTarget>("InGameUIFollowTarget");
  // These fields serve bubbles described in data; the bubbles built by
  // SpeechBubble::RegisterTemplates set the same members directly.
  types.Register<SpeechBubble>("SpeechBubble")
      .Custom("TextSpeech", FieldKind::ChildReference,
              [](SpeechBubble& c, const Json& v, const FieldContext& ctx) {
                if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                  c.TextSpeech = o->GetComponent<engine::TextMeshText>();
              })
      .Custom("Image", FieldKind::ChildReference,
              [](SpeechBubble& c, const Json& v, const FieldContext& ctx) {
                if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                  c.Image = o->GetComponent<engine::Image>();
              });
  // The setters here take a SpeechBubble_Stretched, so TextSpeech is bound again for this type
  // beside its own limits and layout group.
  types.Register<SpeechBubble_Stretched>("SpeechBubble_Stretched")
      .Int("maxCharSize", &SpeechBubble_Stretched::maxCharSize)
      .Int("maxBubbleHeight", &SpeechBubble_Stretched::maxBubbleHeight)
      .Custom("TextSpeech", FieldKind::ChildReference,
              [](SpeechBubble_Stretched& c, const Json& v, const FieldContext& ctx) {
                if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                  c.TextSpeech = o->GetComponent<engine::TextMeshText>();
              })
      .Custom("verticalLayoutGroup", FieldKind::ChildReference,
              [](SpeechBubble_Stretched& c, const Json& v, const FieldContext& ctx) {
                if (engine::GameObject* o = ctx.Resolve(v.get<std::string>()))
                  c.verticalLayoutGroup = o->GetComponent<engine::VerticalLayoutGroup>();
              });
  auto character = types.Register<CharacterModel>("CharacterModel");
  NodeField<CharacterModel>(character, "centerPos", &CharacterModel::centerPos);
  NodeField<CharacterModel>(character, "attackPos", &CharacterModel::attackPos);
  NodeField<CharacterModel>(character, "dashPos", &CharacterModel::dashPos);
}

bool LoadModelTemplates(const std::filesystem::path& contentDir) {
  // Must come before the load, because the model files name these types. It runs even when the
  // folder turns out to be missing.
  RegisterPresentationComponentTypes();
  const std::filesystem::path folder = contentDir / "models";
  std::error_code ec;
  // The overload with an error code does not throw, so a folder that cannot be examined counts as
  // missing and is no failure.
  if (!std::filesystem::is_directory(folder, ec)) return true;
  // Every model is loaded now (the start refuses a file that does not load), from the content
  // build's pack while a file's JSON is the one packed.
  return engine::DataTemplates::LoadFolder(
      folder.string(), HubContent::BuiltContentFile(contentDir, ModelsPackFileName).string());
}

std::string InstallPresentationLayer(const LayerInstall& install) {
  // Only the stage effects' types are registered at this stage; the models' types follow in
  // LoadModelTemplates. Any other stage value runs the full install.
  if (install.stage == InstallStage::ComponentTypes)
    RegisterStageEffectComponentTypes();
  else
    InstallPresentation();
  return {};
}

void InstallPresentation() {
  InstallStageEffects();
  // ---- the effect manager's links (map sprites, hit effects, the clips' cue effects) ----
  PresentationEffectLinks::Install();
  // ---- floating texts and the actors' view of the presentation ----
  Hit_Text::RegisterTemplates();
  HPSlider::RegisterTemplates();
  ActorPresentation::Install();
  ActorBuffs::Install();
  // ---- warning marks and speech bubbles: a manager on every in-game root ----
  ActorMarkManager::Install();
  // The function is handed over now and run later on a hero's root object, so it captures nothing
  // and works only from the root it is given.
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    // The test asks for the link type, not the concrete class, so a root that already carries
    // another implementation keeps it and gets no second one. The controller below follows the
    // same rule.
    if (!root.GetComponent<PlayerModelSetterLink>()) root.AddComponent<PlayerCharacterModelSetter>();
    if (!root.GetComponent<ModelAnimationControllerLink>())
      root.AddComponent<PlayerModelAnimationController>();
    // The hero's model holder sits on its model point and takes each loaded model's anchors.
    if (engine::Transform* point = root.transform()->Find("ModelPos")) {
      // Again tested by the link type. A hero without a ModelPos child gets no holder at all.
      if (!point->gameObject()->GetComponent<ModelActorLink>())
        point->gameObject()->AddComponent<ModelActor>();
    }
  });
}

}  // namespace halvane

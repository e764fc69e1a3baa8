/*
 * Chooses a pooled template for a hit, miss, critical or heal, and puts the number over the
 * target's head. A spawn method draws the text from the in-game pool through Spawn, and a setter
 * passes Place the scale and root for that kind. The caller then fills in the number through
 * SetText. The text goes back through DespawnSelf, called by the template's clip event or by the
 * shorter timer of the coloured SetText, whichever comes first. OnDisable clears that timer and
 * the effect manager's entry, so a reused text starts clean. RegisterTemplates has to run before
 * the pool can supply these templates.
 */
#include "presentation/Hit_Text.h"

#include <memory>
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSides.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "presentation/GameEffectManager.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using Kind = GameDefine::AiActorType;

// Null while there is no Core or it has no pools; the callers here test for that and then spawn
// nothing or just hide the text.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// The head offset of the target: bosses and middle bosses have their own.
base::Vector3 HeadOffset(const AIActor& target) {
  if (target.actorType == Kind::Monster) {
    if (const auto* monster = dynamic_cast<const Monster*>(&target)) {
      if (monster->monsterGrade == GameDefine::MonsterGrade::Boss) return MonsterManager::offset_HitTextBoss;
      if (monster->monsterGrade == GameDefine::MonsterGrade::MiddleBoss)
        return MonsterManager::offset_HitTextMiddleBoss;
    }
  }
  // The remaining monster grades and all actors that are not monsters share this offset.
  return MonsterManager::offset_HitText;
}

}  // namespace

Hit_Text* Hit_Text::Spawn(std::string_view name) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* t = pools ? pools->Spawn(name) : nullptr;
  return t ? t->GetComponent<Hit_Text>() : nullptr;
}

// Miss and critical are decided before the side, so a critical hit on a hero shows the critical
// template and not the red one. For other hits the target must count as an ally of Hero and not as
// an enemy to get the red text; a type that is both, or neither, gets the white one.
Hit_Text* Hit_Text::Spawn_HitText2D(AIActor* target, GameDefine::HitType hitType) {
  if (!target) return nullptr;
  if (hitType == GameDefine::HitType::Miss) return Spawn_HitText2D_Miss(target);
  if (hitType == GameDefine::HitType::Critical) return Spawn_HitText2D_Critical(target);
  if (!ActorSides::CheckEnemiesActorType(target->actorType, Kind::Hero) &&
      ActorSides::CheckAlliesActorType(target->actorType, Kind::Hero)) {
    return Spawn_HitText2D_Player(target);
  }
  return Spawn_HitText2D_Monster(target);
}

Hit_Text* Hit_Text::Spawn_HitText2D_Miss(AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_Miss);
  if (text) SetHitText_Red(target, text);
  return text;
}

Hit_Text* Hit_Text::Spawn_HitText2D_Critical(AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_Critical);
  if (text) SetHitText_Critical(target, text);
  return text;
}

Hit_Text* Hit_Text::Spawn_HitText2D_Player(AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_Red);
  if (text) SetHitText_Red(target, text);
  return text;
}

Hit_Text* Hit_Text::Spawn_HitText2D_Monster(AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_White);
  if (text) SetHitText(target, text);
  return text;
}

Hit_Text* Hit_Text::Spawn_HealText2D(AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_Heal);
  // The red setter lends just its scale and root here. The green comes from the heal template,
  // since placing a text does not touch its colour.
  if (text) SetHitText_Red(target, text);
  return text;
}

Hit_Text* Hit_Text::UI_AutoPlay_Spawn_HitText2D_Monster(const engine::Camera& camera, AIActor* target) {
  if (!target) return nullptr;
  Hit_Text* text = Spawn(Template_White);
  if (text) UI_AutoPlay_SetHitText(camera, target, text);
  return text;
}

void Hit_Text::SetHitText(AIActor* target, Hit_Text* text) {
  Place(target, text, normalScale, Root::HitTexts);
}
void Hit_Text::SetHitText_Red(AIActor* target, Hit_Text* text) {
  Place(target, text, hitScale, Root::HitTexts);
}
void Hit_Text::SetHitText_Critical(AIActor* target, Hit_Text* text) {
  Place(target, text, criticalScale, Root::CriticalHitTexts);
}

// Hangs the text on the target for a moment so that the position can be given in the target's own
// space, then moves it to a shared root with its place in the world kept.
void Hit_Text::Place(AIActor* target, Hit_Text* text, const base::Vector3& scale, Root root) {
  if (!target || !text) return;
  engine::Transform* t = text->transform();
  // Registered here, so the three placements over the head come under the cap while the diorama's
  // placement, which does not pass through Place, stays outside it.
  if (GameEffectManager* manager = GameEffectManager::Instance()) manager->RegisterHitText(t);
  t->SetLocalScale(scale);
  t->SetParent(target->transform(), false);
  const base::Vector3 head = target->GetHead();
  const base::Vector3 offset = HeadOffset(*target);
  base::Vector3 local(0, head.y + offset.y, head.z + offset.z);
  const float sx = target->transform()->localScale().x;
  // The target's scale would multiply the offset again, so it is divided out first: at scale 2 a
  // height of 3 is stored as 1.5 and still ends up 3 above the target. A scale of 0 skips the
  // division.
  if (sx != 0) local = local / sx;
  t->SetLocalPosition(local);
  InGame* inGame = InGame::Instance();
  // Turned to face the player camera; without a stage or camera the text keeps the rotation it
  // has.
  if (inGame && inGame->playerCamera)
    t->SetRotation(GameUtils::GetRotationStaringCamera(inGame->playerCamera->transform()->rotation()));
  engine::Transform* parent = nullptr;
  if (inGame)
    parent = root == Root::CriticalHitTexts ? inGame->criticalHitTexts.Get() : inGame->hitTexts.Get();
  // The text stays where it appeared; it does not follow the target.
  t->SetParent(parent, true);
  InGame::SetLayerRecursively(t->gameObject(), true);
}

void Hit_Text::UI_AutoPlay_SetHitText(const engine::Camera& camera, AIActor* target, Hit_Text* text) {
  if (!target || !text) return;
  engine::Transform* t = text->transform();
  const base::Vector3 v = engine::WorldToViewportPoint(camera, target->transform()->position());
  const base::Vector3& offset = MonsterManager::offset_HitText;
  t->SetParent(target->transform()->parent(), true);
  // The viewport runs from 0 to 1, so it is multiplied up to pixels: x 0.5 on a screen 1080 wide
  // gives 540. The height gets 5 more, plus the usual head offset.
  t->SetPosition(base::Vector3(v.x * engine::Screen::width(), v.y * engine::Screen::height() + 5 + offset.y,
                               v.z + offset.z));
  t->SetLocalScale(base::Vector3::one());
  t->SetLocalRotation(base::Quaternion::identity());
  InGame::SetLayerRecursively(t->gameObject(), true);
}

void Hit_Text::SetText(const std::string& text) {
  if (hitText) hitText->SetText(text);
}

void Hit_Text::SetText(const std::string& text, const base::Color& color) {
  SetText(text);
  if (hitText) hitText->color = color;
  engine::Ref<Hit_Text> self(this);
  // At 0.5 s this fires before the clip's own event at 1 s, so a coloured text leaves earlier. The
  // callback tests its reference first, as the text may be destroyed while the timer runs.
  despawnTimer_ = engine::Timer(0.5, [self] {
    if (self) self->DespawnSelf();
  });
}

void Hit_Text::DespawnSelf() {
  InGamePoolsLink* pools = Pools();
  // Both the timer and the clip event can call this, so the pool is asked first whether the text
  // is still out. A text the pool does not count as spawned is just switched off.
  if (pools && pools->IsSpawned(transform())) {
    transform()->SetParent(nullptr, true);
    pools->Despawn(transform());
    return;
  }
  gameObject()->SetActive(false);
}

void Hit_Text::OnEnable() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->Play("Hit_Text");
}

void Hit_Text::OnDisable() {
  // A timer left over from this use would otherwise send the text away in the middle of its next
  // one.
  despawnTimer_.Dispose();
  if (GameEffectManager* manager = GameEffectManager::Instance()) manager->TryDequeue(transform());
}

void Hit_Text::RegisterTemplates() {
  // Each kind its own colour, so a glance tells a critical (larger, gold) and a heal (green)
  // from an ordinary hit, and a hit taken by the party (red) from one it deals.
  struct Look {
    std::string_view name;
    base::Color color;
    float fontSize;
  };
  static const Look looks[] = {
      {Template_Miss, base::Color(0.78f, 0.8f, 0.86f, 1), 44},
      {Template_Critical, base::Color(1, 0.74f, 0.1f, 1), 66},
      {Template_Red, base::Color(1, 0.3f, 0.25f, 1), 52},
      {Template_White, base::Color(1, 0.96f, 0.82f, 1), 52},
      {Template_Heal, base::Color(0.35f, 1, 0.42f, 1), 52},
  };
  for (const Look& look : looks) {
    // The key is the pool's resource folder plus the template name, the same name the spawn
    // methods ask for.
    engine::TemplateRegistry::Global().Register(
        std::string(InGamePools::ResourceFolder) + std::string(look.name), [look](engine::GameObject& root) {
          // A world canvas of its own, its units scaled into the world by the placement's scale.
          root.AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
          // At the normal scale of 0.0256 these 240 by 64 units come to about 6.1 by 1.6 in the
          // world.
          root.GetOrAddComponent<engine::RectTransform>()->SetSizeDelta({240, 64});
          auto* text = root.AddComponent<Hit_Text>();
          engine::GameObject* label = engine::GameObject::Create("Text", &root);
          auto* labelRect = label->AddComponent<engine::RectTransform>();
          // Anchors at opposite corners with no size delta stretch the label over the whole
          // canvas.
          labelRect->SetAnchorMin({0, 0});
          labelRect->SetAnchorMax({1, 1});
          labelRect->SetSizeDelta({0, 0});
          text->hitText = label->AddComponent<engine::TextMeshText>();
          text->hitText->SetAlignment(engine::TextMeshText::Alignment::Center);
          text->hitText->color = look.color;
          text->hitText->SetFontSize(look.fontSize);
          text->hitText->raycastTarget = false;
          // The clip floats the number and hands it back to the pool at its end.
          auto* animator = root.AddComponent<engine::Animator>();
          auto controller = std::make_shared<engine::AnimatorController>();
          engine::AnimationClip clip{"Hit_Text", ClipSeconds, false, {}};
          // The event name must equal the one bound on the receiver below, or the clip would end
          // without returning the text.
          clip.events = {{ClipSeconds, "DespawnSelf", "", 0, 0}};
          // OnEnable plays this state by name, so the two strings must stay the same.
          controller->states = {{"Hit_Text", clip, 1}};
          controller->defaultState = "Hit_Text";
          animator->SetController(controller);
          engine::Ref<Hit_Text> self(text);
          root.GetOrAddComponent<engine::AnimationEventReceiver>()->Bind(
              "DespawnSelf", [self](const engine::AnimationEvent&) {
                if (self) self->DespawnSelf();
              });
        });
  }
}

}  // namespace halvane

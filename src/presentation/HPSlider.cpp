/*
 * Runs the health bar shown with an actor and builds the templates such bars are made from.
 * UpdateGauge with hit points fills the slider, shows the bar and, on bars that can hide, restarts
 * a timer that ends in a fade; the end of the fade switches the parts off. SetHPBar is the gate
 * for showing and hiding, and isAlpha tells it that a fade has left the colours transparent and
 * they must be restored first. Templates carry different sets of parts, so the methods test a part
 * before using it. ImageList, filled once the parts exist, decides which images take part in a
 * fade.
 */
#include "presentation/HPSlider.h"

#include <algorithm>
#include <memory>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/shots/ReloadManager.h"
#include "core/GameUtilsText.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "hub/InGamePools.h"
#include "presentation/GameEffectManager.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Keeps a gauge value in the slider's 0 to 1 range, for instance when the hit points exceed the
// maximum or drop below zero.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string HP(float value) { return base::ToString(value, "N0"); }

void SetActive(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

template <class T>
void SetActive(const engine::Ref<T>& part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

}  // namespace

// Found through the hierarchy at each call and not stored, so the bar has to be placed under its
// actor before the styles that read the owner are applied.
AIActor* HPSlider::Owner() const { return gameObject()->GetComponentInParent<AIActor>(true); }

void HPSlider::Test_ResetPosition() {
  AIActor* actor = Owner();
  if (!actor) return;
  // A scale of zero is replaced by 1, since the offsets are divided by it.
  const float scaleX = actor->transform()->localScale().x == 0 ? 1 : actor->transform()->localScale().x;
  const base::Vector3 head = actor->GetHead();
  offsetWithoutHeight = offset_Timer / scaleX;
  // Dividing by the actor's scale undoes the scaling a child inherits. With scale 2 and head.y +
  // offset_Timer.y = 4, the local y is 2, which the scale brings back to 4 for a bar directly
  // under the actor. The x scale serves for all three axes, so the actor is taken to be evenly
  // scaled.
  offset = base::Vector3(0, head.y + offset_Timer.y, head.z + offset_Timer.z) / scaleX;
  transform()->SetLocalPosition(offset);
  if (const InGame* root = InGame::Instance()) transform()->SetRotation(root->PlayerCameraRotation());
  SetHPBar(true, false);
}

// ---- visibility ----

bool HPSlider::IsViewHP() const { return hpBar && hpBar->activeSelf(); }

// Switches the parts together but leaves the bar's own object active, so the component can keep
// running its timers. The name plate and its backdrop are not among these parts.
void HPSlider::SetParts(bool on) {
  SetActive(hpBar.Get(), on);
  SetActive(Obj_Timer.Get(), on);
  SetActive(Img_Elemental, on);
  SetActive(skillBar.Get(), on);
  SetActive(hpValue, on);
}

// On a bar with CheckCanHide off, alpha is ignored and the parts switch at once. The same happens
// when GameEffectManager says such effects can't be shown.
void HPSlider::SetHPBar(bool onOff, bool alpha) {
  if (CheckCanHide) {
    if (onOff && isAlpha) {
      // Colours come back before the parts are switched on; otherwise a bar that had faded out
      // would be active yet invisible. It also stops a fade still under way, whose end would hide
      // the bar again.
      SetHPBarAlphaOne();
    } else if (!onOff && alpha && !GameEffectManager::CantShowETCEffect()) {
      SetHPBarAlpha(0, fadeDuration);
      // Returns with the parts still active, because the fade needs them visible. IsViewHP
      // therefore stays true until the fade ends.
      return;
    }
  }
  SetParts(onOff);
}

// ---- values ----

void HPSlider::UpdateGauge(float per) {
  // This overload takes a ready ratio and changes only the fill: it neither shows the bar nor
  // starts the hide timer.
  SetActive(gauge, true);
  if (gaugeSlider) gaugeSlider->SetValueWithoutNotify(Clamp01(per));
}

void HPSlider::UpdateGauge(float hp, float max) {
  SetActive(gauge, true);
  SetHPBar(true, false);
  // A maximum of 0 is replaced by 1 to avoid dividing by zero: 0 of 0 gives an empty gauge, 50 of
  // 0 is clamped to a full one.
  if (gaugeSlider) gaugeSlider->SetValueWithoutNotify(Clamp01(hp / (max == 0 ? 1 : max)));
  if (hpValue) hpValue->SetText(HP(hp));
  if (CheckCanHide) {
    // The running timer is dropped first, so the bar hides hideTime after the latest change and
    // not after the first.
    Timer_HideSlider.Dispose();
    engine::Ref<HPSlider> self(this);
    Timer_HideSlider = engine::Timer(hideTime, [self] {
      if (self) self->SetHPBar(false, true);
    });
  }
}

// Writes the number as current and maximum, as in "50 / 100". Unlike the overload above it does
// not show the bar or start the hide timer.
void HPSlider::UpdateGauge_Both(float hp, float max) {
  SetActive(gauge, true);
  if (gaugeSlider) gaugeSlider->SetValueWithoutNotify(Clamp01(hp / (max == 0 ? 1 : max)));
  if (hpValue) hpValue->SetText(HP(hp) + " / " + HP(max));
}

void HPSlider::UpdateGauge_Timer(float per) {
  SetActive(gauge, true);
  // The fill runs against the argument: 0.25 leaves 0.75 of the image filled. The value is not
  // clamped here.
  if (gauge_TimerBG) gauge_TimerBG->SetFillAmount(1 - per);
}

void HPSlider::StartSkillCooltimer(std::function<std::pair<double, double>()> coolTime) {
  // The old interval ends before the argument is tested, so passing an empty function is the way
  // to stop the gauge.
  Timer_SkillCool.Dispose();
  if (!coolTime) return;
  engine::Ref<HPSlider> self(this);
  Timer_SkillCool = engine::Interval(SkillCoolPeriod, [self, coolTime](int64_t) {
    InGame* root = InGame::Instance();
    // While there is no stage or the cooldown is paused, the tick is skipped and the gauge stays
    // at its last value; the interval itself goes on.
    if (!self || !root || root->IsPauseSkillCoomTime) return;
    const auto [elapsed, total] = coolTime();
    // The function gives elapsed and total time: 3 of 12 shows 0.25. Comparing first avoids 0 / 0,
    // so a skill with no cooldown shows as full.
    self->UpdateGauge_Skill(elapsed >= total ? 1.0f : static_cast<float>(elapsed / total));
  });
}

void HPSlider::UpdateGauge_Skill(float per) {
  if (skillSlider) skillSlider->SetValueWithoutNotify(per);
}

// ---- styles ----

void HPSlider::SetElemental(GameDefine::ElementalType elementalType) {
  if (Img_Elemental)
    Img_Elemental->SetSprite("Icons/Items/Ingame_Icon_Elemental_" +
                             std::to_string(static_cast<int32_t>(elementalType)));
}

void HPSlider::SetBaseGauge() {
  // The ornament is switched off first, so a bar that earlier served a middle boss does not keep
  // it.
  SetActive(gauge_Deco, false);
  if (AIActor* owner = Owner()) SetElemental(owner->ElementalType);
}

void HPSlider::SetGauge_Player() { SetBaseGauge(); }

void HPSlider::SetGauge_SupporterEnemy() {
  SetActive(gauge_Deco, false);
  if (gauge) gauge->SetSprite("Icons/Gauge/Ingme_Gauge_Monster_Normal_HP");
  if (gauge_BG) gauge_BG->SetSprite("Icons/Gauge/Ingme_Gauge_Monster_Normal_Bg");
  if (AIActor* owner = Owner()) SetElemental(owner->ElementalType);
}

void HPSlider::SetGauge_MonsterType(AIActor* monster) {
  SetActive(gauge_Deco, false);
  // The ornament is already off at this point, even without a monster. The actor comes as an
  // argument here, so this style does not depend on where the bar sits in the hierarchy.
  if (!monster) return;
  SetElemental(monster->ElementalType);
  if (const auto* m = dynamic_cast<const Monster*>(monster);
      m && m->monsterGrade == GameDefine::MonsterGrade::MiddleBoss)
    SetActive(gauge_Deco, true);
}

void HPSlider::SetNameKey(const std::string& nameKey) {
  if (!Text_Nickname) return;
  // A key without a text hides the label and its backdrop together, so no raw key is shown. The
  // old text stays in the hidden label.
  const bool known = GameUtils::CheckI2Key(nameKey);
  SetActive(BG_Nickname.Get(), known);
  SetActive(Text_Nickname, known);
  if (known) Text_Nickname->SetText(GameUtils::I2Format(nameKey));
}

// ---- ammunition gauge ----

// Its own flag, not the hierarchy's: the hero places its bar before showing it.
bool HPSlider::HasShownReloadSlider() const {
  return reloadSlider && reloadSlider->enabled() && reloadSlider->gameObject()->activeSelf();
}

// ---- fades ----

void HPSlider::SetHPBarAlpha(float value, float duration) {
  // Stays true after the fade has ended, since the colours are still transparent then; only
  // SetHPBarAlphaOne clears it.
  isAlpha = true;
  // Earlier tweens are stopped first, so that two fades don't write the same colours.
  for (engine::Tween& t : colorTweeners) t.Kill();
  colorTweeners.clear();
  engine::Ref<HPSlider> self(this);
  // Only one tween gets the end action. The tweens share one duration, so hiding the parts once,
  // at the end of the first image's fade, is enough. The parts are hidden whatever alpha was asked
  // for.
  bool first = true;
  for (const auto& image : ImageList) {
    if (!image) continue;
    base::Color to = image->color;
    to.a = value;
    engine::Tween tween = engine::WidgetTween::Color(image.Get(), to, duration).SetEase(engine::Ease::Linear);
    if (first) {
      tween.OnComplete([self] {
        if (self) self->SetParts(false);
      });
      first = false;
    }
    colorTweeners.push_back(std::move(tween));
  }
  // The number is a text and not an image, so ImageList does not hold it and it gets its own
  // tween.
  if (hpValue) {
    base::Color to = hpValue->color;
    to.a = value;
    colorTweeners.push_back(
        engine::WidgetTween::Color(hpValue.Get(), to, duration).SetEase(engine::Ease::Linear));
  }
  // Without an image to end the fade the parts are hidden when it would have ended.
  if (first) {
    colorTweeners.push_back(engine::Tween::Float(0, 1, duration, [](float) {}).OnComplete([self] {
      if (self) self->SetParts(false);
    }));
  }
}

void HPSlider::SetHPBarAlphaOne() {
  isAlpha = false;
  // The fades must stop before the alpha is written, or they would go on lowering it.
  for (engine::Tween& t : colorTweeners) t.Kill();
  colorTweeners.clear();
  for (const auto& image : ImageList) {
    // Sets full opacity instead of a remembered value, so an image meant to be half transparent
    // would come back opaque.
    if (image) image->color.a = 1;
  }
  // The number faded with the images comes back with them.
  if (hpValue) hpValue->color.a = 1;
}

void HPSlider::FillImageList() {
  // The list is a snapshot: images added, or a skill bar switched on, after this call do not fade
  // until it runs again.
  ImageList.clear();
  // A template is built before it is shown, so parts count by their own flags: the skill bar's
  // images only while it is switched on.
  auto add = [this](engine::GameObject* root) {
    if (!root) return;
    for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true))
      ImageList.emplace_back(image);
  };
  add(hpBar.Get());
  add(Obj_Timer.Get());
  // The icon and the timer are siblings of the HP bar, not children, so they are added separately.
  if (Img_Elemental) add(Img_Elemental->gameObject());
  if (skillBar && skillBar->activeSelf()) add(skillBar.Get());
}

void HPSlider::OnDisable() {
  // Stops the delayed hide and the cooldown polling with the bar. After that, the next UpdateGauge
  // with hit points starts a new hide timer and StartSkillCooltimer a new poll.
  Timer_HideSlider.Dispose();
  Timer_SkillCool.Dispose();
}

void HPSlider::OnDestroy() {
  Timer_HideSlider.Dispose();
  Timer_SkillCool.Dispose();
}

void HPSlider::SetNickname(const std::string& name) {
  if (nickname) nickname->SetText(name);
}

void HPSlider::FlipNicknameLabel() {
  if (!nickname) return;
  engine::GameObject* label = nickname->gameObject();
  // Goes by the label's own flag, so two calls bring back the earlier state. Templates create this
  // label switched off, and the first flip shows it.
  label->SetActive(!label->activeSelf());
}

namespace {

// A rectangle spanning its parent, less `inset` units on each side.
engine::RectTransform* Stretch(engine::GameObject& object, float inset = 0) {
  auto* rect = object.GetOrAddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  // With full-span anchors the size delta is added to the parent's size: an inset of 2 gives -4,
  // so inside a 100 by 16 bar the rectangle is 96 by 12.
  rect->SetSizeDelta({-2 * inset, -2 * inset});
  return rect;
}

// The bar as the window draws it: a world canvas of its own (its units scaled into the world by
// the actor code's bar scale), a dark back and a fill the slider stretches to the HP left, in the
// side's colour; the HP number above it.
void LayOutBar(HPSlider& bar, const base::Color& fill, float height) {
  engine::GameObject& root = *bar.gameObject();
  root.AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
  root.GetOrAddComponent<engine::RectTransform>()->SetSizeDelta({100, height});
  // Needs hpBar to exist; the other parts are optional and tested.
  Stretch(*bar.hpBar.Get());
  if (bar.gauge_BG) {
    Stretch(*bar.gauge_BG->gameObject());
    bar.gauge_BG->color = base::Color(0.08f, 0.06f, 0.08f, 1);
    bar.gauge_BG->raycastTarget = false;
  }
  if (bar.gauge) {
    engine::RectTransform* rect = Stretch(*bar.gauge->gameObject(), 2);
    bar.gauge->color = fill;
    bar.gauge->raycastTarget = false;
    // Links the slider to the fill, so the values set by UpdateGauge resize this rectangle.
    if (bar.gaugeSlider) bar.gaugeSlider->fillRect = rect;
  }
  if (bar.gauge_Deco) bar.gauge_Deco->gameObject()->SetActive(false);
  if (bar.Img_Elemental) {
    auto* rect = bar.Img_Elemental->gameObject()->GetOrAddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0.5f});
    rect->SetAnchorMax({0, 0.5f});
    // Sized from the bar's height: a height of 16 gives a 25.6 square placed 16 units to the left
    // of the bar's left edge.
    rect->SetSizeDelta({height * 1.6f, height * 1.6f});
    rect->SetAnchoredPosition({-height, 0});
    bar.Img_Elemental->raycastTarget = false;
  }
  if (bar.hpValue) {
    auto* rect = bar.hpValue->gameObject()->GetOrAddComponent<engine::RectTransform>();
    // Anchored along the bar's top edge, so the number spans the bar's width and sits above it
    // whatever the bar's height.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 26});
    rect->SetAnchoredPosition({0, 14});
    bar.hpValue->SetFontSize(22);
    bar.hpValue->SetAlignment(engine::TextMeshText::Alignment::Center);
    bar.hpValue->color = base::Color(0.96f, 0.96f, 0.9f, 1);
    bar.hpValue->raycastTarget = false;
  }
}

}  // namespace

// Each style registers a builder that runs on a template's root. The flags choose the optional
// parts: the hero bar is the one that never hides by itself, and the two monster bars have no HP
// number but get the ornament, timer and name plate.
void HPSlider::RegisterTemplates() {
  struct Style {
    const char* name;
    bool hideable, number, skill, monster;
  };
  static const Style styles[] = {
      {"HPSlider_Hero", false, true, false, false},   {"HPSlider_SubHero", true, true, false, false},
      {"HPSlider_AllyHero", true, true, true, false}, {"HPSlider_EnemyHero", true, true, true, false},
      {"HPSlider_Monster", true, false, false, true}, {"HPSlider_MonsterChampion", true, false, false, true},
  };
  for (const Style& style : styles) {
    // The style is captured by value, because the builder may run after this loop has ended.
    engine::TemplateRegistry::Global().Register(
        std::string(InGamePools::ResourceFolder) + style.name, [style](engine::GameObject& root) {
          auto* bar = root.AddComponent<HPSlider>();
          bar->CheckCanHide = style.hideable;
          bar->hpBar = engine::GameObject::Create("HPBar", &root);
          bar->gauge_BG =
              engine::GameObject::Create("Gauge_BG", bar->hpBar.Get())->AddComponent<engine::Image>();
          bar->gauge = engine::GameObject::Create("Gauge", bar->hpBar.Get())->AddComponent<engine::Image>();
          bar->gauge->SetType(engine::Image::Type::Filled);
          bar->gaugeSlider = bar->hpBar->AddComponent<engine::Slider>();
          bar->Img_Elemental =
              engine::GameObject::Create("Img_Elemental", &root)->AddComponent<engine::Image>();
          if (style.number)
            bar->hpValue = engine::GameObject::Create("HPValue", &root)->AddComponent<engine::TextMeshText>();
          if (style.skill) {
            bar->skillBar = engine::GameObject::Create("SkillBar", &root);
            engine::GameObject::Create("SkillGauge", bar->skillBar.Get())->AddComponent<engine::Image>();
            bar->skillSlider = bar->skillBar->AddComponent<engine::Slider>();
          }
          if (style.monster) {
            bar->gauge_Deco =
                engine::GameObject::Create("Gauge_Deco", bar->hpBar.Get())->AddComponent<engine::Image>();
            bar->Obj_Timer = engine::GameObject::Create("Obj_Timer", &root);
            bar->gauge_TimerBG = engine::GameObject::Create("Gauge_TimerBG", bar->Obj_Timer.Get())
                                     ->AddComponent<engine::Image>();
            bar->gauge_TimerBG->SetType(engine::Image::Type::Filled);
            bar->BG_Nickname = engine::GameObject::Create("BG_Nickname", &root);
            bar->Text_Nickname =
                engine::GameObject::Create("Text_Nickname", &root)->AddComponent<engine::TextMeshText>();
          }
          if (!style.monster) {
            // Must come after hpBar is created, since the ammunition gauge is placed under it.
            AddReloadGauge(*bar);
            engine::GameObject* label = engine::GameObject::Create("Nickname", &root);
            bar->nickname = label->AddComponent<engine::TextMeshText>();
            label->SetActive(false);
          }
          // Heroes' bars green, the enemies' red.
          const bool enemySide = style.monster || std::string_view(style.name) == "HPSlider_EnemyHero";
          LayOutBar(*bar, enemySide ? base::Color(0.9f, 0.22f, 0.2f, 1) : base::Color(0.3f, 0.85f, 0.35f, 1),
                    style.monster ? 14 : 16);
          // Comes last, when the parts exist; images created after it would stay visible during a
          // fade.
          bar->FillImageList();
        });
  }
  RegisterTimerTemplates();
}

// Hero bars carry the ammunition gauge under the bar, so it hides with it; switched off until
// the hero's ammunition shows it.
void HPSlider::AddReloadGauge(HPSlider& bar) {
  engine::GameObject* gauge = engine::GameObject::Create("ReloadSlider", bar.hpBar.Get());
  bar.reloadSlider = gauge->AddComponent<ReloadSlider>();
  bar.reloadSlider->sliderParent =
      engine::GameObject::Create("SliderParent", gauge)->AddComponent<engine::RectTransform>();
  gauge->SetActive(false);
}

// The summoned objects' bars: the gauge and the ring of the time left, on the allies' or the
// enemies' colours; they never hide by themselves.
void HPSlider::RegisterTimerTemplates() {
  // Registers two templates that differ only in name and sprites. They have no HP number, icon or
  // skill bar, which the update methods allow for by testing the parts.
  for (const bool enemy : {false, true}) {
    const std::string name = enemy ? "TimerSlider_Enemy" : "TimerSlider_Ally";
    engine::TemplateRegistry::Global().Register(
        std::string(InGamePools::ResourceFolder) + name, [enemy](engine::GameObject& root) {
          auto* bar = root.AddComponent<HPSlider>();
          bar->hpBar = engine::GameObject::Create("HPBar", &root);
          bar->gauge_BG =
              engine::GameObject::Create("Gauge_BG", bar->hpBar.Get())->AddComponent<engine::Image>();
          bar->gauge = engine::GameObject::Create("Gauge", bar->hpBar.Get())->AddComponent<engine::Image>();
          bar->gauge->SetType(engine::Image::Type::Filled);
          bar->gaugeSlider = bar->hpBar->AddComponent<engine::Slider>();
          if (enemy) {
            bar->gauge->SetSprite("Icons/Gauge/Ingme_Gauge_Monster_Normal_HP");
            bar->gauge_BG->SetSprite("Icons/Gauge/Ingme_Gauge_Monster_Normal_Bg");
          }
          bar->Obj_Timer = engine::GameObject::Create("Obj_Timer", &root);
          bar->gauge_TimerBG = engine::GameObject::Create("Gauge_TimerBG", bar->Obj_Timer.Get())
                                   ->AddComponent<engine::Image>();
          bar->gauge_TimerBG->SetType(engine::Image::Type::Filled);
          // Makes the fill amount set by UpdateGauge_Timer sweep round the full circle.
          bar->gauge_TimerBG->fillMethod = engine::Image::FillMethod::Radial360;
          bar->FillImageList();
        });
  }
}

}  // namespace halvane

/*
 * Runs the head-up display of a stage and the layer of pooled screen effects it owns. Callers
 * reach the display through one shared link, filled by a look-up by object name and emptied when
 * the linked display is destroyed. Calls from the stage flow are passed on to the part sitting in
 * a slot, and where that part is absent they do nothing or answer null, false or zero. Once a
 * frame the display also works out how much of the screen its bars cover and hands that to the
 * screen, reusing the last answer while nothing it was read from has changed.
 */
#include "ui/ingame/OutGame.h"

#include <algorithm>

#include <memory>
#include <utility>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "hub/Core.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/ingame/ChargeGauge.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_LeftArea.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

// ---- the effect layer ----

void UI_OutGameEffect::SpawnEffect(const std::string& inName) {
  // Both the hub and its pool link are optional here, so without either one the request is dropped
  // and nothing is tracked for Clear.
  Core* core = Core::Instance();
  InGamePoolsLink* pool = core ? core->inGamePools.Get() : nullptr;
  if (!pool) return;
  engine::Transform* parent = _effectPivot ? _effectPivot->transform() : transform();
  // A name the pool lacks answers none (the pool logs it); Clear passes over it.
  _effects.emplace_back(pool->Spawn(inName, true, parent));
}

void UI_OutGameEffect::Clear() {
  Core* core = Core::Instance();
  InGamePoolsLink* pool = core ? core->inGamePools.Get() : nullptr;
  for (const auto& effect : _effects) {
    engine::Transform* object = effect.Get();
    // Gone, or already taken back and hidden by another owner: only forgotten.
    if (!object || !object->gameObject()->activeSelf()) continue;
    // Despawn needs an object the pool counts as spawned and a pool that is itself active in the
    // scene. When either fails, or there is no pool, the effect is just switched off, so it leaves
    // the screen in every case.
    if (pool && pool->IsSpawned(object) && pool->gameObject()->activeInHierarchy()) {
      pool->Despawn(object);
    } else {
      object->gameObject()->SetActive(false);
    }
  }
  // Forgetting the handles matters because the pool may hand the same object to another owner, and
  // a second Clear must not take it back from there.
  _effects.clear();
}

// ---- the chat slot ----

void UI_SquareChattingStandIn::Init(int32_t channelID) { Record(base::Format("Init({0})", channelID)); }

// ---- the root ----

void OutGame::LookUp() {
  // A link that is already set wins, so the search by name runs only while the link is empty. A
  // failed search leaves it empty and the next call searches again.
  if (OutGameLink::Instance()) return;
  if (engine::GameObject* object = engine::GameObject::Find(ObjectName))
    if (auto* hud = object->GetComponent<OutGame>()) OutGameLink::SetInstance(hud);
  if (!OutGameLink::Instance() && AppSwitch::IsLog()) GameUtils::Log("OutGame Instance Null");
}

// The link holds the base type, so the cast gives null when something other than an OutGame is
// registered there.
OutGame* OutGame::Instance() {
  LookUp();
  return dynamic_cast<OutGame*>(OutGameLink::Instance());
}

// Unlike Instance, this searches the scene by name first and does not ask the link, so the display
// returned can differ from the linked one. A display found this way is returned without being
// registered.
OutGame* OutGame::MakeOrFind() {
  if (engine::GameObject* object = engine::GameObject::Find(ObjectName))
    if (auto* hud = object->GetComponent<OutGame>()) return hud;
  engine::InstantiateOptions options;
  options.name = std::string(ObjectName);
  engine::GameObject* made = engine::Instantiate(TemplatePath, options);
  if (!made) return nullptr;
  auto* hud = made->GetComponent<OutGame>();
  // Awake may have filled the link already through LookUp; it is set here only if still empty, so
  // a registered display is not replaced.
  if (hud && !OutGameLink::Instance()) OutGameLink::SetInstance(hud);
  return hud;
}

void OutGame::Awake() {
  // The template's instance is named after its path's last segment, "OutGame", so the look-up
  // finds this one.
  LookUp();
  // The chat panel waits hidden until the plaza opens it: it is the HUD's panel from the start.
  if (ui_SquareChatting) SquareChattingLink::SetCurrent(ui_SquareChatting.Get());
}

// Each link is emptied only if it still points at this display or its chat panel. Destroying an
// old display after a new one has registered therefore leaves the new one in place.
void OutGame::OnDestroy() {
  if (OutGameLink::Instance() == this) OutGameLink::SetInstance(nullptr);
  if (ui_SquareChatting && SquareChattingLink::Current() == ui_SquareChatting.Get())
    SquareChattingLink::SetCurrent(nullptr);
}

engine::ScreenInsets OutGame::HudInsets() const {
  const auto shownRect = [](const engine::GameObject* object) -> const engine::RectTransform* {
    return object && object->activeInHierarchy() ? object->GetComponent<engine::RectTransform>() : nullptr;
  };
  // The bars and the top bar, whose activity is read (the top bar's buttons are below it).
  const std::array<const engine::GameObject*, 3> read = {
      ui_SkillAndPotion.Get(), ui_HeroInfoView ? ui_HeroInfoView->gameObject() : nullptr, ui_Top.Get()};
  // Most frames move nothing up the chains of the bars and the buttons: the insets worked out last
  // stand.
  if (read == insetsRead_ && insetsPlaces_.Holds(*gameObject())) return insets_;
  // The shown bars first, then the top bar's shown buttons: their rectangles are asked for together.
  shownAsked_.clear();
  // Hidden bars go on the watched list too, not just the shown ones: switching one on has to
  // invalidate the kept insets.
  readObjects_.assign(read.begin(), read.end());
  for (const engine::GameObject* bar : {read[0], read[1]})
    if (const engine::RectTransform* rt = shownRect(bar)) shownAsked_.push_back(rt);
  // Entries before this index are bars and count toward the bottom inset, later ones are buttons
  // and count toward the top. The bars must therefore be pushed first.
  const size_t barsShown = shownAsked_.size();
  // The top bar's box reaches down over room it leaves empty (a boss gauge's place); its buttons
  // say where it ends.
  if (const engine::GameObject* top = read[2]; top && top->activeInHierarchy()) {
    // The button list is rebuilt when the slot holds another bar or the bar's subtree stamp has
    // moved. Both are compared, since a stamp says nothing about a different object.
    if (top->GetInstanceID() != topButtonsOf_ || top->SubtreeStamp() != topButtonsAt_) {
      topButtons_.clear();
      for (const engine::Selectable* button : top->GetComponentsInChildren<engine::Selectable>(true))
        topButtons_.push_back(
            {button->gameObject(), button->gameObject()->GetComponent<engine::RectTransform>()});
      topButtonsOf_ = top->GetInstanceID();
      topButtonsAt_ = top->SubtreeStamp();
    }
    for (const TopButton& button : topButtons_) {
      if (!button.rect) continue;
      // Watched before its activity is tested, so that a button now hidden still triggers a new
      // calculation once it is shown.
      readObjects_.push_back(button.object);
      if (button.object->activeInHierarchy()) shownAsked_.push_back(button.rect);
    }
  }
  shownRects_.Of(shownAsked_, shownAt_);
  // Rectangles are measured from the bottom of the screen. On a screen 1024 high, bars reaching up
  // to 200 and 180 give a bottom inset of 200, and buttons starting at 960 and 940 give a top
  // inset of 84. A side with nothing shown keeps its initial value.
  engine::ScreenInsets insets;
  const float screenHeight = engine::Screen::height();
  for (size_t i = 0; i < shownAt_.size(); ++i) {
    if (i < barsShown) {
      insets.bottom = std::max(insets.bottom, shownAt_[i].yMax());
    } else {
      insets.top = std::max(insets.top, screenHeight - shownAt_[i].y);
    }
  }
  // The key, the watched places and the result are stored together, because the early return above
  // trusts all three to belong to the same calculation.
  insetsRead_ = read;
  insetsPlaces_.Keep(*gameObject(), readObjects_, shownAsked_);
  insets_ = insets;
  return insets;
}

void OutGame::LateUpdate() { engine::Screen::SetWorldInsets(HudInsets()); }

void OutGame::OnDisable() { engine::Screen::SetWorldInsets({}); }

// A match of 1 uses the width alone and 0 the height alone. For 1152 x 1024 the width ratio is 2
// and the height ratio 1, so a match of 0.5 gives 1.5.
float OutGame::CanvasSizeRatioFor(float width, float height, float match) {
  return width / 5.76f / 100 * match + height / 10.24f / 100 * (1 - match);
}

float OutGame::CanvasSizeRatio() const {
  // Without the portrait scaler the match is 0, which makes the ratio follow the height only.
  const float r = CanvasScalerHelperPortrait ? CanvasScalerHelperPortrait->GetRatioOfCurrent() : 0;
  return CanvasSizeRatioFor(engine::Screen::width(), engine::Screen::height(), r);
}

float OutGame::CanvasMatchWidthOrHeight() const {
  return CanvasScaler ? CanvasScaler->matchWidthOrHeight : 0;
}

UI_SkillAndPotionLink* OutGame::SkillAndPotion() const {
  return ui_SkillAndPotion ? ui_SkillAndPotion->GetComponent<UI_SkillAndPotionLink>() : nullptr;
}

// Showing refreshes the heroes first, then either refreshes a skill bar that is already on or
// switches it on and runs its fuller Init. Hiding touches only the skill bar; the party bar stays
// as it is.
void OutGame::OnOffBottomView(bool onOff) {
  if (onOff) {
    if (ui_HeroInfoView) ui_HeroInfoView->SetHeroes();
    if (ui_SkillAndPotion) {
      if (ui_SkillAndPotion->activeSelf()) {
        if (UI_SkillAndPotionLink* bar = SkillAndPotion()) bar->Init_SetView();
      } else {
        ui_SkillAndPotion->SetActive(true);
        if (UI_SkillAndPotionLink* bar = SkillAndPotion()) bar->Init();
      }
    }
  } else if (ui_SkillAndPotion) {
    ui_SkillAndPotion->SetActive(false);
  }
  // Runs for showing and hiding alike, so the charge gauge panel is asked to close on each call,
  // including those from UpdateView.
  if (ChargeGaugeManager) ChargeGaugeManager->TrySetPanelActive(false);
}

void OutGame::SetTopActive(bool active) {
  if (ui_Top) ui_Top->SetActive(active);
}

void OutGame::SetLeftAreaActive(bool active) {
  if (ui_LeftArea) ui_LeftArea->SetActive(active);
}

// The result tells the caller whether a bar was there to take the setting; false means nothing was
// changed or remembered.
bool OutGame::SetPotionAlignLeft(bool left) {
  UI_SkillAndPotionLink* bar = SkillAndPotion();
  if (!bar) return false;
  bar->SetPotionAlignLeft(left);
  return true;
}

void OutGame::SpawnEffect(const std::string& name) {
  if (ui_OutGameEffect) ui_OutGameEffect->SpawnEffect(name);
}

engine::Transform* OutGame::HeroInfoView() {
  return ui_HeroInfoView ? ui_HeroInfoView->transform() : nullptr;
}

// A missing view or portrait gives the zero vector, which a caller cannot tell from a portrait
// standing at the origin.
base::Vector3 OutGame::HeroInfo_GetCharacterPosRect() {
  engine::Transform* portrait = ui_HeroInfoView ? ui_HeroInfoView->GetCharacterPosRect() : nullptr;
  return portrait ? portrait->position() : base::Vector3{};
}

// ---- the notice area ----

UI_LeftArea* OutGame::LeftArea() const {
  // The component is fetched from the slot on each call and not kept, so a part added to the slot
  // object later is found without any registration.
  return ui_LeftArea ? ui_LeftArea->GetComponent<UI_LeftArea>() : nullptr;
}

void OutGame::LeftArea_ClearInitIngame() {
  if (UI_LeftArea* area = LeftArea()) area->ClearInitIngame();
}

void OutGame::LeftArea_FlipDropNoticeList() {
  if (UI_LeftArea* area = LeftArea()) area->FlipDropNoticeList();
}

void OutGame::LeftArea_TryUpdate(const StageDataSet& stage) {
  if (UI_LeftArea* area = LeftArea()) area->TryUpdate(stage);
}

void OutGame::LeftArea_AddDropNotice(const MSP_ItemData& item) {
  UI_LeftArea* area = LeftArea();
  // The list is a separate reference inside the area and may be empty even when the area exists;
  // the notice is then dropped.
  if (area && area->ui_DropNoticeList) area->ui_DropNoticeList->AddDropNotice(item);
}

void OutGame::LeftArea_Init() {
  if (UI_LeftArea* area = LeftArea()) area->Init();
}

// ---- the top bar ----

UI_Top* OutGame::Top() const { return ui_Top ? ui_Top->GetComponent<UI_Top>() : nullptr; }

UI_Top_StageInfo* OutGame::StageInfo() const {
  UI_Top* top = Top();
  return top ? top->uI_Top_StageInfo.Get() : nullptr;
}

UI_StageMoveIndicator* OutGame::StageMoveIndicator() const {
  return ui_StageMoveIndicator ? ui_StageMoveIndicator->GetComponent<UI_StageMoveIndicator>() : nullptr;
}

void OutGame::StageInfo_ResetTimer() {
  if (UI_Top_StageInfo* info = StageInfo()) info->ResetTimer();
}

void OutGame::StageInfo_KillTweeners() {
  if (UI_Top_StageInfo* info = StageInfo()) info->KillTweeners();
}

void OutGame::StageInfo_InitDPSCheck() {
  if (UI_Top_StageInfo* info = StageInfo()) info->InitDPSCheck();
}

void OutGame::StageInfo_SetStageInfo(const StageDataSet& stage) {
  UI_Top_StageInfo* info = StageInfo();
  if (!info) return;
  // The running stage's own record when it is the one set up, so later changes reach the box.
  std::shared_ptr<const StageDataSet> running = InGame::stageData();
  // Compared by address, not by content. Any other record is copied, so the box shares ownership
  // of its own data and does not depend on how long the caller's object lives, but later changes
  // to that object will not show.
  if (running.get() != &stage) running = std::make_shared<StageDataSet>(stage);
  info->SetStageInfo(std::move(running));
}

void OutGame::StageMoveIndicator_Hide() {
  if (UI_StageMoveIndicator* arrows = StageMoveIndicator()) arrows->Hide();
}

// The clear type arrives as a plain integer and is cast without a range check, so callers must
// pass the number of a StageClearCondition.
void OutGame::StageMoveIndicator_SetView(int32_t stageClearType, int32_t direction) {
  if (UI_StageMoveIndicator* arrows = StageMoveIndicator())
    arrows->SetView(static_cast<GameDefine::StageClearCondition>(stageClearType), direction);
}

}  // namespace halvane

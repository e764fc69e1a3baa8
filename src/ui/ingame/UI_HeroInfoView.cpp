/*
 * Fills the slots of the party bar from the selected team and keeps their HP, dead mark and number
 * up to date. SetHeroes resolves each team position to a hero record and a costume row, hides the
 * slots it cannot fill and gives the filled ones a link back to the bar. That link matters later:
 * a slot reads the bar's CurrentViewType through it before writing its damage sum. HP arrives
 * through AddViewHeroes and UpdateHeroHP, which skip slots that are not active, so SetHeroes has
 * to come first. The damage number and the HP number share one text, and CurrentViewType decides
 * which of them may write it.
 */
#include "ui/ingame/UI_HeroInfoView.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "boot/AddressableAssetManager.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/ingame/OutGame.h"

namespace halvane {

namespace {

constexpr double PortraitLoadTimeout = 10;

// Accepts a null object, and leaves one alone that is already in the wanted state.
void ShowSlotPart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

}  // namespace

// ---- one slot ----

void Item_HeroInfoView::ShowCostume(const MSP_Costume& data, int32_t grade) {
  // Ends a hit flash still running for the previous costume, so the new portrait starts out white.
  KillTweener();
  Core* core = Core::Instance();
  AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
  const std::string portrait = data.Illust_Ingame_Icon.str();
  if (assets) {
    // Queued loads: a party of five asks for its portraits together at the stage start.
    if (Img_Hero) assets->LoadAndAttachSpriteQueuing(Img_Hero.Get(), portrait, PortraitLoadTimeout);
    if (Img_HeroIllust)
      assets->LoadAndAttachSpriteQueuing(Img_HeroIllust.Get(), portrait, PortraitLoadTimeout);
  } else {
    if (Img_Hero) Img_Hero->SetSprite(portrait);
    if (Img_HeroIllust) Img_HeroIllust->SetSprite(portrait);
  }
  if (Img_HeroGrade) {
    // Without a background sprite the path is built from the grade: grade 3 gives
    // "Icons/Hero/Img_Hero_InGameGrade_3".
    const GameUtils::SpritePtr background = GameUtils::GetHeroInGameBG(grade);
    Img_HeroGrade->SetSprite(background ? background->path
                                        : base::Format("Icons/Hero/Img_Hero_InGameGrade_{0}", grade));
  }
  ShowSlotPart(Obj_HeroBaseView.Get(), true);
  ShowSlotPart(Obj_HeroBigView.Get(), false);
}

void Item_HeroInfoView::SetHeroData(const MSP_Costume& data) { ShowCostume(data, data.Grade); }

void Item_HeroInfoView::SetHeroData(const MSP_HeroData& heroData, const MSP_Costume& data) {
  ShowCostume(data, heroData.Grade);
}

void Item_HeroInfoView::SetDead(bool onOff) {
  if (Img_DeadBG) ShowSlotPart(Img_DeadBG->gameObject(), onOff);
}

void Item_HeroInfoView::SetLeader(bool onOff) { ShowSlotPart(Obj_Leader.Get(), onOff); }

void Item_HeroInfoView::SetBeHitColor(float duration) {
  // The old fade must end first, or it would go on writing its own colour over the new flash.
  colorTweener.Kill();
  if (!Img_Hero) return;
  Img_Hero->color = beHitColor;
  // The tween holds its own reference and tests it at each step, since the image may be gone
  // before the fade ends.
  engine::Ref<engine::Image> portrait = Img_Hero;
  colorTweener = engine::Tween::Value(beHitColor, base::Color::white(), duration,
                                      [portrait](const base::Color& colour) {
                                        if (portrait) portrait->color = colour;
                                      })
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(this);
}

void Item_HeroInfoView::KillTweener() {
  colorTweener.Kill();
  if (Img_Hero) Img_Hero->color = base::Color::white();
}

void Item_HeroInfoView::CanUseSkillEffect(bool onOff) {
  if (_animator) _animator->SetBool("CanUseSkill", onOff);
  // Readiness forces the skill bar full; switching the effect off leaves the bar's value as it is.
  if (onOff && Slider_HeroSkill) Slider_HeroSkill->SetValue(1);
}

void Item_HeroInfoView::StartUseSkillEffect() {
  if (_animator) _animator->SetTrigger("UseSkillEffect");
}

// Keeps a sliding one-second sum. With 100 at 0.0 s and 50 at 0.4 s the number reads 150, drops to
// 50 at 1.0 s and to 0 at 1.4 s. Zero damage adds no sample and just refreshes the text.
void Item_HeroInfoView::AddDPSCheck(int64_t damage) {
  if (damage != 0) {
    auto sample = std::make_shared<Data_DPSCheck>();
    sample->damage = damage;
    engine::Ref<Item_HeroInfoView> self(this);
    sample->timer = engine::Timer(1, [self] {
                      if (self) self->RemoveOldestDPS();
                    }).AddTo(this);
    CurrentDPS.push_back(std::move(sample));
  }
  UpdateDPSText();
}

// Every sample lives equally long, so they expire in the order they came and the one whose timer
// fired is at the front.
void Item_HeroInfoView::RemoveOldestDPS() {
  if (CurrentDPS.empty()) return;
  CurrentDPS.front()->timer.Dispose();
  CurrentDPS.pop_front();
  UpdateDPSText();
}

void Item_HeroInfoView::UpdateDPSText() {
  // Samples are still collected while HP is shown; only the writing of the text is held back.
  if (!UiHeroInfoView || UiHeroInfoView->CurrentViewType != UI_HeroInfoView::HeroViewType::DamagePerSec)
    return;
  int64_t sum = 0;
  for (const auto& sample : CurrentDPS) sum += sample->damage;
  if (Text_HeroInfo) Text_HeroInfo->SetText(base::ToString(sum, "N0"));
}

void Item_HeroInfoView::InitDPSCheck() {
  // The timers have to stop along with the samples: one left running would later drop a newer
  // sample from the front.
  for (const auto& sample : CurrentDPS) sample->timer.Dispose();
  CurrentDPS.clear();
}

void Item_HeroInfoView::OnDestroy() {
  colorTweener.Kill();
  InitDPSCheck();
}

// ---- the bar ----

float UI_HeroInfoView::BackgroundHeightFor(float match) {
  // A straight line through the match value: 0.625 gives (0.375 / -0.75 + 1) * 220 = 110. Nothing
  // is clamped, so a match below 0.25 gives more than 220.
  return ((match - 0.25f) / -0.75f + 1) * BackgroundHeight;
}

void UI_HeroInfoView::Start() {
  if (!viewTypeButton) return;
  engine::Ref<UI_HeroInfoView> self(this);
  viewTypeButton->onClick.Subscribe([self] {
    if (self) self->OnHeroViewTypeButtonClicked();
  });
}

void UI_HeroInfoView::OnEnable() {
  for (const auto& item : HeroViewItems) {
    if (!item) continue;
    // Bars start at full HP and empty skill, set without notifying the sliders' listeners.
    if (item->Slider_HeroHP) item->Slider_HeroHP->SetValueWithoutNotify(1);
    if (item->Slider_HeroSkill) item->Slider_HeroSkill->SetValueWithoutNotify(0);
  }
  // The HUD's scaler takes its match in the frame it is switched on: the height follows a frame
  // later.
  backgroundTimer_.Dispose();
  engine::Ref<UI_HeroInfoView> self(this);
  backgroundTimer_ = engine::Timer(0, [self] {
                       if (self) self->SetBackgroundHeight();
                     }).AddTo(this, engine::EndOn::Disable);
}

void UI_HeroInfoView::SetBackgroundHeight() {
  OutGame* hud = OutGame::Instance();
  if (!BG || !hud) return;
  BG->SetSizeDelta({BG->sizeDelta().x, BackgroundHeightFor(hud->CanvasMatchWidthOrHeight())});
}

Item_HeroInfoView* UI_HeroInfoView::Slot(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(HeroViewItems.size())) return nullptr;
  return HeroViewItems[static_cast<size_t>(index)].Get();
}

void UI_HeroInfoView::SetHeroes() {
  const PlayerSources sources = PlayerSources::Current();
  UserSecureDataManager* store = sources.store;
  // Without a store the slots and MainHeroItem stay as they were.
  if (!store) return;
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  const int32_t leader = store->GetCurrentTeamLeader();
  MainHeroItem = nullptr;
  int32_t shown = 0;
  for (size_t i = 0; i < HeroViewItems.size(); ++i) {
    Item_HeroInfoView* item = HeroViewItems[i].Get();
    if (!item) continue;
    // Slots past the end of the team count as empty, just like a negative entry.
    const int32_t heroIndex = i < team.size() ? team[i] : -1;
    if (heroIndex < 0) {
      item->gameObject()->SetActive(false);
      continue;
    }
    RecordPtr<MSP_HeroData> hero;
    if (sources.heroes)
      if (auto it = sources.heroes->find(heroIndex); it != sources.heroes->end()) hero = it->second;
    RecordPtr<MSP_Costume> costume;
    if (hero && sources.rows) {
      auto& costumes = sources.rows->Rows<MSP_Costume>();
      if (auto it = costumes.find(hero->Key.str()); it != costumes.end()) costume = it->second;
    }
    if (!hero || !costume) {
      // A team that names a hero the player lacks, or a hero without its costume row: the slot
      // cannot be filled, so it stays hidden.
      GameUtils::Error(base::Format("UI_HeroInfoView: team slot {0} names hero {1} without {2}", i, heroIndex,
                                    hero ? "a costume row" : "a hero record"));
      item->gameObject()->SetActive(false);
      continue;
    }
    // The main slot is the first one filled, not necessarily the leader's.
    if (!MainHeroItem) MainHeroItem = item;
    item->UiHeroInfoView = this;
    item->gameObject()->SetActive(true);
    item->SetHeroData(*hero, *costume);
    // The leader is compared as a position in the team, not as a hero index.
    item->SetLeader(static_cast<int32_t>(i) == leader);
    ++shown;
  }
  // Empty places count in the team's size: a team of {4, 7, -1, -1, -1} shows two of five and is
  // not full. A full team leaves the widths to the layout group.
  const bool fullTeam = shown == static_cast<int32_t>(team.size());
  if (horizontalLayoutGroup) {
    horizontalLayoutGroup->SetChildControlWidth(fullTeam);
    horizontalLayoutGroup->SetChildForceExpandWidth(fullTeam);
  }
  if (!fullTeam) {
    // The slots keep their own width, unless that many side by side would run past the bar's
    // edge (four heroes of five places): then they share the bar's width.
    float width = SlotWidth;
    const auto* bar = horizontalLayoutGroup
                          ? horizontalLayoutGroup->gameObject()->GetComponent<engine::RectTransform>()
                          : nullptr;
    if (bar && shown > 0) {
      const float spacing = horizontalLayoutGroup->spacing();
      // With spacing 10 and four heroes, a bar 500 wide gives (500 - 30) / 4 = 117.5, which
      // replaces 140; at 600 it gives 142.5 and 140 stays. A result of zero or less, as from a bar
      // with no width yet, is ignored.
      const float fits =
          (bar->rect().width - spacing * static_cast<float>(shown - 1)) / static_cast<float>(shown);
      if (fits > 0) width = std::min(width, fits);
    }
    for (const auto& item : HeroViewItems)
      if (item)
        if (auto* rect = item->gameObject()->GetComponent<engine::RectTransform>())
          rect->SetSizeDelta({width, SlotHeight});
  }
}

void UI_HeroInfoView::AddViewHeroes(int32_t index, AIActor* actor) {
  ViewHeroes[index] = actor;
  if (Item_HeroInfoView* item = Slot(index)) item->owner = actor;
  // Passed as a load, so the first HP value does not flash the portrait.
  if (actor) UpdateHeroHP(actor->actorIndex, actor->hp, actor->maxHp, true);
}

void UI_HeroInfoView::UpdateHeroHP(int32_t index, float hp, float maxHp, bool onLoad) {
  Item_HeroInfoView* item = Slot(index);
  if (!item || !item->gameObject()->activeInHierarchy()) return;
  // A hero without maximum HP reads as empty rather than dividing by zero.
  const float ratio = maxHp > 0 ? std::clamp(hp / maxHp, 0.0f, 1.0f) : 0.0f;
  if (item->Slider_HeroHP) {
    // The slider still holds the previous ratio here, so this test must come before SetValue. A
    // fall from 0.8 to 0.5 flashes, a heal from 0.5 to 0.8 does not.
    if (ratio < item->Slider_HeroHP->value() && !onLoad) item->SetBeHitColor(0.25f);
    item->Slider_HeroHP->SetValue(ratio);
  }
  // Set on every update, so the mark also goes away once a fallen hero has HP again.
  item->SetDead(hp == 0);
  if (CurrentViewType == HeroViewType::HP && item->Text_HeroInfo)
    item->Text_HeroInfo->SetText(base::ToString(hp, "N0"));
}

void UI_HeroInfoView::UpdateViewHeroes() {
  if (CurrentViewType != HeroViewType::HP) return;
  for (const auto& [index, actor] : ViewHeroes)
    if (actor) UpdateHeroHP(index, actor->hp, actor->maxHp, true);
}

void UI_HeroInfoView::OnHeroViewTypeButtonClicked() {
  // HP wraps round to DamagePerSec and any other value moves up by one, so None is not reached
  // again.
  CurrentViewType = CurrentViewType == HeroViewType::HP
                        ? HeroViewType::DamagePerSec
                        : static_cast<HeroViewType>(static_cast<int32_t>(CurrentViewType) + 1);
  // Only the HP view is rewritten at once; the damage number appears with the next sample added or
  // dropped.
  UpdateViewHeroes();
}

engine::Transform* UI_HeroInfoView::GetCharacterPosRect() {
  if (!MainHeroItem || !MainHeroItem->Img_Hero) return nullptr;
  return MainHeroItem->Img_Hero->transform();
}

void UI_HeroInfoView::OnDestroy() {
  // The link is cleared only while it still points here, so a bar that registered itself later
  // keeps its place.
  if (UI_HeroInfoViewLink::Instance() == this) UI_HeroInfoViewLink::SetInstance(nullptr);
}

}  // namespace halvane

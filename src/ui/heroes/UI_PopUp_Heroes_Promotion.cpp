/*
 * Shows a level-up for confirmation, with its skill changes, costs and power gain, and then a
 * result popup with the stats before and after. Each popup has two ways in: one takes a pair of
 * skills for a single step, the other compares the skills of all four slots across several levels.
 * Filling the confirmation also stores which currencies suffice, and the confirm button acts on
 * those stored flags. When all suffice, the result is filled from the still unchanged hero before
 * the caller's handler runs, since that handler starts the real level-up.
 */
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "core/CurrencyUtils.h"
#include "core/GameSoundManager.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/NetworkOverlayLink.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

MSPManager* PromotionBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

UIPopUpManagerLink* PromotionPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A missing key gives null instead of an exception, so callers test the pointer.
template <class T>
RecordPtr<T> PromotionRow(const SchemaDictionary<T>& rows, const std::string& key) {
  const auto found = rows.find(key);
  return found != rows.end() ? found->second : nullptr;
}

// An absent key and an empty one both mean that the slot has no skill, and both give null.
RecordPtr<MSP_Hero_Skill> SkillRow(const std::optional<std::string>& key) {
  MSPManager* balance = PromotionBalance();
  if (!balance || !key || key->empty()) return nullptr;
  return PromotionRow(balance->Hero_Skill(), *key);
}

void ShowPromotionPart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

template <class T>
void ShowPromotionPart(const engine::Ref<T>& part, bool on) {
  // Cells and texts are components, so their owning object is the one switched; a Ref to a
  // GameObject is switched directly.
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    ShowPromotionPart(part.Get(), on);
  } else if (T* p = part.Get()) {
    ShowPromotionPart(p->gameObject(), on);
  }
}

// The costume's four skill lists in slot order.
std::vector<const std::vector<base::Text>*> SkillLists(const std::string& heroKey) {
  // The pointers lead into the costume row, which the balance table keeps alive; they are meant
  // for use at once, not for storing. Null lists are left out, so a position in the result need
  // not equal the slot number.
  std::vector<const std::vector<base::Text>*> lists;
  MSPManager* balance = PromotionBalance();
  const RecordPtr<MSP_Costume> costume = balance ? PromotionRow(balance->Costume(), heroKey) : nullptr;
  if (!costume) return lists;
  for (const base::List<base::Text>* list :
       {&costume->ActiveSkill_01, &costume->PassiveSkill_01, &costume->PassiveSkill_02, &costume->PassiveSkill_03})
    if (*list) lists.push_back(&**list);
  return lists;
}

// The place is counted from 0, and callers add 1 to get the skill level: the third key in a list
// is level 3.
std::optional<size_t> PlaceIn(const std::vector<base::Text>& list, const base::Text& key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == key) return i;
  return std::nullopt;
}

void ShowSkill(const engine::Ref<Item_Skill>& cell, const RecordPtr<MSP_Hero_Skill>& skill) {
  Item_Skill* item = cell.Get();
  if (!item) return;
  item->SetView(skill, false);
  item->SetLock(false);
}

// A null skill leaves the previous title standing, so callers hide or refill the cell.
void ShowTitle(const engine::Ref<engine::TextMeshText>& title, const RecordPtr<MSP_Hero_Skill>& skill) {
  if (title && skill) UiText::I2Format(title.Get(), skill->NameText_Key.str());
}

std::optional<CoreStats> PromotionStats() {
  Core* core = Core::Instance();
  return core ? core->Stats() : std::nullopt;
}

// Computes the status for a level the hero may not have reached yet; the record itself is not
// changed. Without stats a default status is returned.
MSP_Status StatusAt(const MSP_HeroData& hero, int32_t level) {
  const std::optional<CoreStats> stats = PromotionStats();
  if (!stats) return {};
  return static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(hero.Key.str(), level, hero.Grade));
}

// Fills open cell i or level-up cell i for a slot whose skill changes from `before` to `after`.
void FillSlot(const std::string& heroKey, size_t slot, const std::optional<std::string>& before,
              const std::optional<std::string>& after, const std::vector<engine::Ref<Item_SkillOpen>>& opens,
              const std::vector<engine::Ref<Item_SkillLevelUp>>& levelUps) {
  // Without a row for the new skill no cell is switched on, so an empty cell never appears.
  const RecordPtr<MSP_Hero_Skill> now = SkillRow(after);
  if (!now) return;
  // A slot that had no skill before uses an open cell, one that had a skill uses a level-up cell.
  // Both lists are indexed by slot, so slot 2 fills the third cell, and a slot beyond the list is
  // skipped.
  if (!before || before->empty()) {
    if (slot < opens.size() && opens[slot]) {
      ShowPromotionPart(opens[slot], true);
      opens[slot]->SetSkillOpen(heroKey, now);
    }
  } else if (slot < levelUps.size() && levelUps[slot]) {
    ShowPromotionPart(levelUps[slot], true);
    levelUps[slot]->SetSkillLevelUp(heroKey, SkillRow(before), now);
  }
}

// Only a gained or replaced skill counts. From empty to a key is a change, from one key to another
// as well, but from a key to empty is not.
bool Changed(const std::optional<std::string>& before, const std::optional<std::string>& after) {
  return after && !after->empty() && after != before;
}

}  // namespace

// ---- the skill cells ----

void Item_SkillOpen::SetSkillOpen(const std::string& heroKey, const RecordPtr<MSP_Hero_Skill>& skill) {
  if (!skill) return;
  // Level 1 stands when none of the costume's lists holds the skill. Otherwise the first list that
  // contains it decides, with index 2 giving level 3.
  size_t level = 1;
  for (const std::vector<base::Text>* list : SkillLists(heroKey))
    if (const std::optional<size_t> at = PlaceIn(*list, skill->Key)) {
      level = *at + 1;
      break;
    }
  UiText::SetLocalizeText(text_skillLv.Get(), base::ToString(static_cast<double>(level), "N0"));
  ShowSkill(skillItem, skill);
  ShowTitle(text_skillTitle, skill);
}

void Item_SkillLevelUp::SetSkillLevelUp(const std::string& heroKey, const RecordPtr<MSP_Hero_Skill>& skill0,
                                        const RecordPtr<MSP_Hero_Skill>& skill1) {
  ShowSkill(skillItem0, skill0);
  ShowSkill(skillItem1, skill1);
  ShowTitle(text_skillTitle0, skill0);
  ShowTitle(text_skillTitle1, skill1);
  if (!skill0 || !skill1) return;
  for (const std::vector<base::Text>* list : SkillLists(heroKey)) {
    const std::optional<size_t> at0 = PlaceIn(*list, skill0->Key);
    const std::optional<size_t> at1 = PlaceIn(*list, skill1->Key);
    // Both skills must sit in the same list, because their places are only comparable there.
    // Places 1 and 2 in one list read as levels 2 and 3.
    if (!at0 || !at1) continue;
    _heroSkillLevel0 = static_cast<int32_t>(*at0) + 1;
    _heroSkillLevel1 = static_cast<int32_t>(*at1) + 1;
    UiText::SetLocalizeText(text_skillLv0.Get(), std::to_string(_heroSkillLevel0));
    UiText::SetLocalizeText(text_skillLv1.Get(), std::to_string(_heroSkillLevel1));
    return;
  }
}

// ---- the confirmation ----

std::optional<std::string> UI_PopUp_Heroes_Promotion::SlotKey(const Data_CurrentHeroSkill& skills, int32_t slot) {
  // The numbering follows the order of the cells and panels in the popups. Any other number gives
  // no key, which Changed treats as no change.
  switch (slot) {
    case 0: return skills.ActiveSkill;
    case 1: return skills.PassiveSkill1;
    case 2: return skills.PassiveSkill2;
    case 3: return skills.PassiveSkill3;
    default: return std::nullopt;
  }
}

// The one total used by both popups, so the confirmation and the result agree on the power of the
// same status.
float UI_PopUp_Heroes_Promotion::Power(const MSP_Status& status) {
  float power = 0;
  for (int32_t kind : {1, 2, 3}) power += GetHeroPower(status, kind);
  return power;
}

void UI_PopUp_Heroes_Promotion::Awake() {
  UI_PopUp_Request::Awake();
  MSPManager* balance = PromotionBalance();
  if (!balance) return;
  const auto& items = balance->Item_ETC();
  // The pairing of icon and currency must match the order in ShowCosts: gold, material 0, material
  // 1. An icon whose row or sprite is missing keeps its present image.
  const std::pair<engine::Ref<engine::Image>*, const char*> icons[] = {
      {&Icon_Currency0, "Item_ETC_Gold"}, {&Icon_Currency1, "Item_ETC_Hero_Exp_0"}, {&Icon_Currency2, "Item_ETC_Hero_Exp_1"}};
  for (const auto& [icon, key] : icons)
    if (const RecordPtr<MSP_Item_ETC> row = PromotionRow(items, key))
      if (engine::Image* image = icon->Get())
        if (const GameUtils::SpritePtr sprite = GameUtils::GetIconPath(row->ItemIcon.str()))
          image->SetSprite(sprite->path);
}

// The cells are reused from one opening to the next, so both SetView forms hide them all before
// showing the ones they need.
void UI_PopUp_Heroes_Promotion::HideCells() {
  for (const auto& cell : item_SkillOpenList) ShowPromotionPart(cell, false);
  for (const auto& cell : item_SkillLevelUpList) ShowPromotionPart(cell, false);
}

// Writes "held/needed" for each currency and records whether it suffices. The flags are a
// snapshot: OnLevelUpButtonClicked relies on them and does not read the store again.
void UI_PopUp_Heroes_Promotion::ShowCosts(float gold, float exp0, float exp1) {
  UserSecureDataManager* store = Core::Instance() ? Core::Instance()->userSecureDataManager.Get() : nullptr;
  const float haveGold = store ? store->GetData_Float("Item_ETC_Gold", 0) : 0;
  const float have0 = store ? store->GetData_Float("Item_ETC_Hero_Exp_0", 0) : 0;
  const float have1 = store ? store->GetData_Float("Item_ETC_Hero_Exp_1", 0) : 0;
  const base::Color red(1, 0, 0, 1);
  auto cost = [&](const engine::Ref<engine::TextMeshText>& text, float have, float need) {
    UiText::SetLocalizeText(text.Get(),
                            CurrencyUtils::ToCostString_Round1(have) + "/" + CurrencyUtils::ToCostString_Round1(need));
    // The colour is decided on the raw amounts and not on the rounded text, so two numbers may
    // look equal and still be red. Holding exactly the cost, 500 of 500, is enough, as it is for
    // the flags below.
    if (text) text->color = have < need ? red : color_Skill;
  };
  cost(text_Currency0, haveGold, gold);
  cost(text_Currency1, have0, exp0);
  cost(text_Currency2, have1, exp1);
  // Material 1 is hidden when the step does not ask for it; its flag is then true for any amount
  // from 0 up.
  ShowPromotionPart(obj_HeroExp1, exp1 != 0);
  _fullGold = gold <= haveGold;
  _fullExp0 = exp0 <= have0;
  _fullExp1 = exp1 <= have1;
}

void UI_PopUp_Heroes_Promotion::ShowPower(int32_t toLevel) {
  // The power before comes from the status stored on the record, the power after is computed for
  // the target level.
  const float before = _heroData && _heroData->Status ? Power(*_heroData->Status) : 0;
  const float after = _heroData ? Power(StatusAt(*_heroData, toLevel)) : 0;
  UiText::SetLocalizeText(text_beforeStatus.Get(), base::ToString(before, "N0"));
  UiText::SetLocalizeText(text_afterStatus.Get(), base::ToString(after, "N0"));
  // The gain reads as the difference of the two whole numbers shown beside it, never as a raw float.
  const float gain = std::round(after) - std::round(before);
  UiText::I2Format(text_upStatus.Get(), "UI_PopUp_Heroes_LevelUp_Description_0",
                   {base::ToString(gain, "N0")});
  // Both SetView forms come through here last when they have a hero, so a forced loading overlay
  // is lifted once the view is filled.
  Core* core = Core::Instance();
  if (auto* overlay = core ? dynamic_cast<NetworkOverlayLink*>(core->signalRLoadingUI.Get()) : nullptr)
    overlay->SetForceSemiLoading(false);
}

void UI_PopUp_Heroes_Promotion::SetView(RecordPtr<MSP_HeroData> heroData, RecordPtr<MSP_Hero_Skill> skillData0,
                                        RecordPtr<MSP_Hero_Skill> skillData1, std::function<void()> onComplete) {
  // Clearing these tells OnLevelUpButtonClicked that the popup was filled for a single step, so it
  // passes the skill pair to the result. Values left from an earlier opening for several levels
  // would send it the other way.
  beforeSkillData.reset();
  afterSkillData.reset();
  _onComplete = std::move(onComplete);
  _heroData = std::move(heroData);
  _heroSkill0 = std::move(skillData0);
  _heroSkill1 = std::move(skillData1);
  _level = 1;
  UiText::I2Format(text_popupTitle.Get(), "UI_PopUp_Heroes_LevelUp_Title");
  HideCells();
  if (!_heroData) return;
  const std::string heroKey = _heroData->Key.str();
  // One skill alone means that it opens with this step; two mean that the first becomes the
  // second. With none, only costs and power are shown. The pair always uses the first cell of its
  // list, whichever slot the skill belongs to.
  if (_heroSkill0) {
    if (!_heroSkill1) {
      if (!item_SkillOpenList.empty() && item_SkillOpenList[0]) {
        ShowPromotionPart(item_SkillOpenList[0], true);
        item_SkillOpenList[0]->SetSkillOpen(heroKey, _heroSkill0);
      }
    } else if (!item_SkillLevelUpList.empty() && item_SkillLevelUpList[0]) {
      ShowPromotionPart(item_SkillLevelUpList[0], true);
      item_SkillLevelUpList[0]->SetSkillLevelUp(heroKey, _heroSkill0, _heroSkill1);
    }
  }
  MSPManager* balance = PromotionBalance();
  // The cost sits in the row of the level being left: a promotion from 10 to 11 reads
  // Hero_EXP_LV10, while the power below is computed for 11.
  const RecordPtr<MSP_Hero_EXP> row =
      balance ? PromotionRow(balance->Hero_EXP(), "Hero_EXP_LV" + std::to_string(_heroData->Level)) : nullptr;
  if (row) {
    ShowCosts(row->Gold_Cnt, static_cast<float>(row->Hero_Exp_0_Cnt), static_cast<float>(row->Hero_Exp_1_Cnt));
  } else {
    GameUtils::Error("UI_PopUp_Heroes_Promotion / no row Hero_EXP_LV" + std::to_string(_heroData->Level));
    ShowCosts(0, 0, 0);
  }
  ShowPower(_heroData->Level + 1);
}

void UI_PopUp_Heroes_Promotion::SetView(RecordPtr<MSP_HeroData> heroData, int32_t levelUpCount,
                                        std::function<void()> onComplete) {
  // The count is at least 1, so the target level lies above the present one even if 0 is passed
  // in.
  _level = std::max(1, levelUpCount);
  _onComplete = std::move(onComplete);
  _heroData = std::move(heroData);
  // The skill pair belongs to the single-step form and is cleared so that none is left from an
  // earlier opening.
  _heroSkill0 = nullptr;
  _heroSkill1 = nullptr;
  HideCells();
  UiText::I2Format(text_popupTitle.Get(), "UI_PopUp_Heroes_LevelUp_Title");
  if (!_heroData) return;
  const std::string heroKey = _heroData->Key.str();
  const int32_t from = _heroData->Level;
  const std::optional<CoreStats> stats = PromotionStats();
  // From level 8 with a count of 5, this compares the skills at 8 with those at 13. Both values
  // are set even without stats, so the result popup still receives the slot form.
  beforeSkillData = stats ? stats->GetCurrentHeroSkill(heroKey, from) : Data_CurrentHeroSkill{};
  afterSkillData = stats ? stats->GetCurrentHeroSkill(heroKey, from + _level) : Data_CurrentHeroSkill{};
  for (int32_t slot = 0; slot < SkillSlots; ++slot) {
    const std::optional<std::string> before = SlotKey(*beforeSkillData, slot);
    const std::optional<std::string> after = SlotKey(*afterSkillData, slot);
    if (Changed(before, after))
      FillSlot(heroKey, static_cast<size_t>(slot), before, after, item_SkillOpenList, item_SkillLevelUpList);
  }
  // Covers all the steps together, so the three amounts shown are totals for the whole count.
  const CoreStats::LevelUpCost cost = stats ? stats->GetHeroLevelUpCost(from, _level) : CoreStats::LevelUpCost{};
  ShowCosts(cost.gold, cost.material0, cost.material1);
  ShowPower(from + _level);
}

void UI_PopUp_Heroes_Promotion::OnLevelUpButtonClicked() {
  UIPopUpManagerLink* popUps = PromotionPopUps();
  // The first missing currency decides, in the order gold, material 0, material 1, and the popup
  // for that one alone is opened. This confirmation closes in each case.
  if (!_fullGold) {
    if (auto* shop = popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(UI_Popup_MiniShop_HalvaneLink::Name, true)
                            : nullptr)
      shop->SetView_GoldShop();
  } else if (!_fullExp0) {
    if (auto* lack = popUps ? popUps->ShowAndGet<UI_PopUp_CurrencyLack>(UI_PopUp_CurrencyLack::Name, true) : nullptr)
      lack->SetView(CurrencyIndex::HeroExp0);
  } else if (_fullExp1) {
    auto* result = popUps ? popUps->ShowAndGet<UI_PopUp_Heroes_Promotion_Result>(UI_PopUp_Heroes_Promotion_Result::Name, true)
                          : nullptr;
    // The slot comparison is stored only by the form for several levels, so its presence picks the
    // matching result view. The result must be filled before the handler runs, because it reads
    // the old level and status from _heroData.
    if (result && beforeSkillData && afterSkillData) {
      result->SetView(_heroData, *beforeSkillData, *afterSkillData, _level);
    } else if (result) {
      result->SetView(_heroData, _heroSkill0, _heroSkill1, 0, 0, _level);
    }
    // The handler may open popups of its own; this one is hidden first, as after any press.
    std::function<void()> handler = _onComplete;
    HideSelf();
    if (handler) handler();
    return;
  } else if (auto* lack = popUps ? popUps->ShowAndGet<UI_PopUp_CurrencyLack>(UI_PopUp_CurrencyLack::Name, true)
                                 : nullptr) {
    lack->SetView(CurrencyIndex::HeroExp1);
  }
  HideSelf();
}

// Closing drops the request: _onComplete is not called, so nothing is sent.
void UI_PopUp_Heroes_Promotion::OnCloseButtonClicked() { HideSelf(); }

// ---- the result ----

void UI_PopUp_Heroes_Promotion_Result::HideAll() {
  // Panels are hidden along with the cells, since a view switches on only those for the skills
  // that changed.
  for (const auto& panel : Panel_SkillObjList) ShowPromotionPart(panel, false);
  for (const auto& cell : item_SkillOpenList) ShowPromotionPart(cell, false);
  for (const auto& cell : item_SkillLevelUpList) ShowPromotionPart(cell, false);
}

void UI_PopUp_Heroes_Promotion_Result::ShowStats(const MSP_HeroData& hero, int32_t upGradeLevel) {
  // Attack is shown as the middle of its pair, so the same hero always shows the same number.
  auto column = [](const std::vector<engine::Ref<engine::TextMeshText>>& texts, const MSP_Status& status) {
    // The order is power, attack, defence, HP, and the text lists must follow it. An attack pair
    // of 100 and 120 is shown as 110.
    const float values[] = {UI_PopUp_Heroes_Promotion::Power(status),
                            (status.GetStatus_Type_ATK_Base(true, 0) + status.GetStatus_Type_ATK_Base(false, 0)) * 0.5f,
                            status.GetStatus_Type_DEF_Base(0), status.GetStatus_Type_HP(0)};
    // Stops at the shorter of the two, so a list with fewer texts simply shows fewer values.
    for (size_t i = 0; i < texts.size() && i < 4; ++i)
      UiText::SetLocalizeText(texts[i].Get(), base::ToString(values[i], "N0"));
  };
  column(statusList_prev, hero.Status ? *hero.Status : MSP_Status{});
  // The target level is counted from the record's own level, so the hero passed in must not have
  // been raised yet: 10 with a step of 1 gives the stats of 11.
  column(statusList, StatusAt(hero, hero.Level + upGradeLevel));
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(GameSoundManager::FX::Sfx_Outgame_HeroUpgrade);
  if (UIPopUpManagerLink* popUps = PromotionPopUps()) popUps->Hide(UI_PopUp_Heroes_Promotion::Name);
}

void UI_PopUp_Heroes_Promotion_Result::SetView(RecordPtr<MSP_HeroData> prevHeroData,
                                               RecordPtr<MSP_Hero_Skill> prevSkillData,
                                               RecordPtr<MSP_Hero_Skill> nowSkillData, int32_t /*level0*/,
                                               int32_t /*level1*/, int32_t upGradeLevel) {
  HideAll();
  if (!prevHeroData) return;
  const std::string heroKey = prevHeroData->Key.str();
  // The first skill alone is one that has just opened, and both together are a level-up, as in the
  // confirmation. Without the first, no skill panel is shown and only the stats are filled.
  if (prevSkillData) {
    if (!Panel_SkillObjList.empty()) ShowPromotionPart(Panel_SkillObjList[0], true);
    if (nowSkillData) {
      if (!item_SkillLevelUpList.empty() && item_SkillLevelUpList[0]) {
        ShowPromotionPart(item_SkillLevelUpList[0], true);
        item_SkillLevelUpList[0]->SetSkillLevelUp(heroKey, prevSkillData, nowSkillData);
      }
    } else if (!item_SkillOpenList.empty() && item_SkillOpenList[0]) {
      ShowPromotionPart(item_SkillOpenList[0], true);
      item_SkillOpenList[0]->SetSkillOpen(heroKey, prevSkillData);
    }
  }
  ShowStats(*prevHeroData, upGradeLevel);
}

void UI_PopUp_Heroes_Promotion_Result::SetView(RecordPtr<MSP_HeroData> prevHeroData,
                                               const Data_CurrentHeroSkill& beforeData,
                                               const Data_CurrentHeroSkill& afterData, int32_t upGradeLevel) {
  HideAll();
  if (!prevHeroData) return;
  const std::string heroKey = prevHeroData->Key.str();
  for (int32_t slot = 0; slot < UI_PopUp_Heroes_Promotion::SkillSlots; ++slot) {
    const std::optional<std::string> before = UI_PopUp_Heroes_Promotion::SlotKey(beforeData, slot);
    const std::optional<std::string> after = UI_PopUp_Heroes_Promotion::SlotKey(afterData, slot);
    // Unchanged slots keep their panel hidden, so a rise that touches no skill shows the stats
    // alone.
    if (!Changed(before, after)) continue;
    const auto at = static_cast<size_t>(slot);
    FillSlot(heroKey, at, before, after, item_SkillOpenList, item_SkillLevelUpList);
    if (at < Panel_SkillObjList.size()) ShowPromotionPart(Panel_SkillObjList[at], true);
  }
  ShowStats(*prevHeroData, upGradeLevel);
}

void UI_PopUp_Heroes_Promotion_Result::OnCloseButtonClicked() { HideSelf(); }

}  // namespace halvane

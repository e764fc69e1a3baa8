/*
 * Fills and steers the detail popup of one hero, either owned or shown as a preview. SetView
 * stores the hero, its costume row and its grade and level caps in members, draws the header and
 * the chosen tab from them, then waits for the skill rows and draws the skills again. The panel
 * methods take no hero of their own: they read those members, so SetViewAsync has to set them
 * first. Button handlers change tab, walk to a neighbouring hero or hand over to the hero list.
 * After a wait, coroutines test a Ref to the popup before they touch its members again.
 */
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/Mathf.h"
#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "boot/AddressableAssetManager.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/TeamEditorLink.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Dictionary.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"

namespace halvane {

namespace {

constexpr double IllustTimeoutSeconds = 10;
// Which of these windows is open decides what the popup does: HideCallback picks whom to redraw, a
// preview keeps or loses its arrows, and OnArrowButtonClicked picks the list it walks.
constexpr std::string_view TeamEditorName = TeamEditorLink::PopUpName;
constexpr std::string_view StageCardName = "UI_PopUp_StageStart";
constexpr std::string_view LineUpName = "UI_PopUp_StageStartPrepare";
constexpr std::string_view RewardListName = "UI_PopUp_Common_GetItems";
constexpr std::string_view CheckInName = "UI_PopUp_DailyBonus";

// The three lookups below start from Core at each call and give null when a link is absent. Code
// that resumes after a wait therefore gets the present manager and not a pointer kept from before
// it.
MSPManager* DetailBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

UIPopUpManagerLink* DetailPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* DetailStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// True implies that the popup manager existed at that moment. OnArrowButtonClicked leans on this
// when it uses its popUps pointer after DetailOpen without a null test of its own.
bool DetailOpen(std::string_view name) {
  UIPopUpManagerLink* popUps = DetailPopUps();
  return popUps && popUps->CheckIsView(name);
}

// Null is accepted, so callers can pass parts the layout does not have. SetActive is skipped when
// the object's own flag already matches.
void ShowDetailPart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

// For a component the switch acts on the game object that carries it, so everything else on that
// object goes on or off too.
template <class T>
void ShowDetailPart(const engine::Ref<T>& part, bool on) {
  if (T* p = part.Get()) ShowDetailPart(p->gameObject(), on);
}

// A plain overload wins over the template on an equal match, so a Ref to a GameObject lands here
// and is not asked for its gameObject().
void ShowDetailPart(const engine::Ref<engine::GameObject>& object, bool on) {
  ShowDetailPart(object.Get(), on);
}

// When GetIcon finds nothing the path itself is returned, so the image still gets an address to
// try.
std::string DetailIcon(const std::string& path) {
  if (const GameUtils::SpritePtr sprite = GameUtils::GetIcon(path)) return sprite->path;
  return path;
}

// An unknown key gives null, and so does a key stored with a null row, so callers need one test.
// find is used because a lookup must not add a row.
template <class T>
RecordPtr<T> DetailRow(const SchemaDictionary<T>& rows, const std::string& key) {
  const auto found = rows.find(key);
  return found != rows.end() ? found->second : nullptr;
}

// The three ratios of the costume, the shares of melee, range and magic in the shown attack.
struct DetailRatioSet {
  float melee = 0, range = 0, magic = 0;
};

// Without a costume row all three ratios are 0, and the attack is then computed with zero shares.
DetailRatioSet DetailRatios(const MSP_Costume* costume) {
  if (!costume) return {};
  return {costume->MeleeAttackRatio, costume->RangeAttackRatio, costume->MagicAttackRatio};
}

struct DetailGrowthValues {
  double atk = 0, def = 0, hp = 0;
};

// Attack is the mean of two calls that differ in their last flag: results of 101 and 100 give
// 100.5. The cast makes the sum a double, and the half is kept until ShownStat rounds it. Defence
// and health come from one call each.
DetailGrowthValues DetailGrowth(const MSP_Status& status, const DetailRatioSet& r) {
  DetailGrowthValues v;
  v.atk = (static_cast<double>(GetShowStatus_FinalATK(status, r.melee, r.range, r.magic, true)) +
           GetShowStatus_FinalATK(status, r.melee, r.range, r.magic, false)) *
          0.5;
  v.def = GetShowStatus_FinalDEF(status);
  v.hp = CoreStats::GetFinalHP(status, nullptr, 0);
  return v;
}

}  // namespace

// ---- the rules ----

int32_t UI_PopUp_Heroes_HeroDescription::NextTeamHero(const std::vector<int32_t>& team, int32_t index,
                                                      bool isRight) {
  // Walks the team as a ring from the slot that holds index and returns the first hero found, or
  // -1 when index is not in the team. With {5, -1, 9}, right from 9 wraps to slot 0 and gives 5,
  // and right from 5 skips the empty slot and gives 9.
  const auto size = static_cast<int32_t>(team.size());
  const auto at = std::find(team.begin(), team.end(), index);
  if (size == 0 || at == team.end()) return -1;
  int32_t slot = static_cast<int32_t>(at - team.begin());
  // The step limit ends the walk even when no other slot is filled. A walk that gets all the way
  // round meets the starting hero again and returns it.
  for (int32_t step = 0; step < TeamSlots; ++step) {
    // In C++ the remainder of a negative number is negative, so size is added before the second
    // remainder. Left from slot 0 of 3 gives -1, then 2.
    slot = ((slot + (isRight ? 1 : -1)) % size + size) % size;
    if (team[static_cast<size_t>(slot)] != -1) return team[static_cast<size_t>(slot)];
  }
  return -1;
}

// Halves go to the even neighbour before formatting: 100.5 is shown as 100 and 101.5 as 102.
std::string UI_PopUp_Heroes_HeroDescription::ShownStat(double value) {
  return base::ToString(base::RoundHalfToEven(value), "N0");
}

// Empty when the row has no such grade; SetViewAsync then logs it and falls back to the hero's
// present level.
std::optional<int32_t> UI_PopUp_Heroes_HeroDescription::ByGrade(const MSP_Hero_Base& row, int32_t grade) {
  return UI_PopUp_Heroes_Dictionary::MaxLevel(row, grade);
}

// ---- popup events ----

void UI_PopUp_Heroes_HeroDescription::Awake() {
  PopUpScript::Awake();
  Protocol_GetHeroBaseData().Forget();
  // The skill cells start hidden, and SetView_SkillPanel later shows those whose group has a row.
  for (size_t i = 0; i < list_SkillItem.size(); ++i)
    if (Item_Skill* cell = list_SkillItem[i].Get()) ShowDetailPart(cell->gameObject(), false);
}

// Runs at each enabling, so a change of the lobby's canvas match since the last showing is picked
// up.
void UI_PopUp_Heroes_HeroDescription::OnEnable() { SetScalePos(); }

void UI_PopUp_Heroes_HeroDescription::SetScalePos() {
  engine::GameObject* holder = image_Hero_Scale.Get();
  if (!holder) return;
  // The lobby matches the phone's shape between width (0) and height (1); the illustration grows
  // on tall screens and sits lower on wide ones.
  MainMenu* lobby = MainMenu::Instance();
  engine::CanvasScaler* scaler = lobby ? lobby->mainMenuCanvasScaler.Get() : nullptr;
  // Without a lobby the value 0.25 gives t = 1, which is a scale of 1.25 and a height of 10.
  const float m = scaler ? scaler->matchWidthOrHeight : 0.25f;
  // Maps the match value onto t, falling as the match rises. Match 1 gives t = 0, scale 1 and y =
  // -20; match 0 gives t = 4/3, scale about 1.33 and y = 20.
  const float t = (m - 0.25f) / -0.75f + 1.0f;
  holder->transform()->SetLocalScale({1 + 0.25f * t, 1 + 0.25f * t, 1});
  holder->transform()->SetLocalPosition({0, 30 * t - 20, 0});
}

void UI_PopUp_Heroes_HeroDescription::HideCallback() {
  // The team editor (not under a stage card) and an open line-up redraw their teams and lists,
  // since a hero may have changed.
  if (!DetailOpen(StageCardName) && DetailOpen(TeamEditorName)) {
    UIPopUpManagerLink* popUps = DetailPopUps();
    if (auto* editor = popUps ? popUps->Get<TeamEditorLink>(TeamEditorName) : nullptr) {
      editor->SetView_TopHeroes();
      editor->SetInventoryItemsWithoutReload();
    }
  }
  // refreshLineUp is a callback that may be unset, so it is tested before the call.
  if (DetailOpen(LineUpName) && refreshLineUp) refreshLineUp();
}

// ---- opening ----

void UI_PopUp_Heroes_HeroDescription::SetView(RecordPtr<MSP_HeroData> data, bool isPreview, int32_t tab) {
  // The task is let go, so callers get control back without waiting for the skill rows; the skill
  // tab may fill in later.
  SetViewAsync(std::move(data), isPreview, tab).Forget();
}

// Works in two parts. Everything before the co_await draws from data already held; what follows it
// needs the skill rows that GetSkillBalanceData fetches. A null hero returns before any of the
// shown state except the hero map is replaced.
engine::Task<void> UI_PopUp_Heroes_HeroDescription::SetViewAsync(RecordPtr<MSP_HeroData> data, bool isPreview,
                                                                 int32_t tab) {
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  Core* core = Core::Instance();
  // This copies the map but not the records it points at. index is a key into it, and the arrows
  // look up their next hero here.
  _heroesDataSet = core ? core->HeroesDataSet() : base::OrderedMap<int32_t, RecordPtr<MSP_HeroData>>{};
  if (!data) co_return;
  // An owned hero is found again by UniqueID, because index has to be its key in the map. If it is
  // no longer there the popup closes and _data keeps its old value. A preview leaves index
  // untouched, which is why SetView_Top tests _isPreview before it uses index.
  if (!isPreview) {
    index = -1;
    for (const auto& [key, hero] : _heroesDataSet)
      if (hero && hero->UniqueID == data->UniqueID) index = key;
    if (index == -1) {
      if (UIPopUpManagerLink* popUps = DetailPopUps()) popUps->Hide(Name);
      co_return;
    }
  }
  _data = data;
  MSPManager* balance = DetailBalance();
  // May be null when the balance has no row under the hero's key; the methods that read the
  // costume test for that.
  _costume = balance ? DetailRow(balance->Costume(), data->Key.str()) : nullptr;
  _isPreview = isPreview;
  isLock = data->IsLocked;
  if (balance) {
    const auto& rows = balance->Hero_Base();
    const RecordPtr<MSP_Hero_Base> upgrade = DetailRow(rows, "Hero_Base_MaxUpgrade");
    const RecordPtr<MSP_Hero_Base> levels = DetailRow(rows, "Hero_Base_MaxLevel");
    // The two caps hang on different grades: the highest grade is looked up by the costume's own
    // grade, the highest level by the grade the hero has now.
    const std::optional<int32_t> grade =
        upgrade && _costume ? UI_PopUp_Heroes_Dictionary::MaxGrade(*upgrade, _costume->Grade) : std::nullopt;
    const std::optional<int32_t> level = levels ? ByGrade(*levels, data->Grade) : std::nullopt;
    if (!grade)
      GameUtils::Error("UI_PopUp_Heroes_HeroDescription / Hero_Base_MaxUpgrade has no grade of " +
                       data->Key.str());
    if (!level)
      GameUtils::Error("UI_PopUp_Heroes_HeroDescription / Hero_Base_MaxLevel has no grade " +
                       std::to_string(data->Grade));
    // A cap that was not found becomes the hero's present value, so the hero counts as being at
    // its maximum. At level 30 maxLevel becomes 30, the test Level < maxLevel fails, and no
    // level-up is offered beyond known data.
    maxGrade = grade.value_or(data->Grade);
    maxLevel = level.value_or(data->Level);
  }
  if (!isPreview) {
    SetView_Top_Equipment();
    // Tab 2 is left out here because OnTabButtonClicked(2) fills the item list itself.
    if (tab != 2) SetInventoryItemsWithoutReload();
  }
  // The skill tab waits until the end of this method, since its panel is drawn from rows that may
  // still be on their way.
  if (tab != 1) OnTabButtonClicked(tab);
  for (const auto& arrow : obj_ArrowList) ShowDetailPart(arrow, true);
  if (isPreview) {
    SetView_Top();
    SetView_Object(false);
    // In a preview the arrows stay when the hero window is open and none of the four other windows
    // is, for then there is a dictionary list to walk.
    const bool keepArrows = DetailOpen(UI_PopUp_Heroes::Name) && !DetailOpen(TeamEditorName) &&
                            !DetailOpen(StageCardName) && !DetailOpen(RewardListName) &&
                            !DetailOpen(CheckInName);
    if (!keepArrows)
      for (const auto& arrow : obj_ArrowList) ShowDetailPart(arrow, false);
  } else {
    // The order matters, as both calls set obj_LockButton and the last one wins.
    // SetView_Object(true) shows it, then SetView_Top hides it again for a costume whose
    // Dissolution_Protect is 0. The other way round the button would show for such heroes too.
    SetView_Object(true);
    SetView_Top();
  }
  co_await GetSkillBalanceData();
  // The popup may have been destroyed during the wait, so no member is touched before this test.
  if (!self) co_return;
  // For a preview this is the first skill fill, because GetSkillBalanceData does its own only for
  // owned heroes.
  SetSkillData(-1);
  if (tab == 1) OnTabButtonClicked(1);
}

// Switches off all panels and markers and then turns on the pair for the index. An index outside
// the lists leaves them all off.
void UI_PopUp_Heroes_HeroDescription::OnTabButtonClicked(int32_t index_) {
  HideDescription();
  if (index_ == 2)
    if (UI_Level_Lock* lock = _btn_levellock_equipment.Get()) {
      // A lock without a rule counts as closed. The return comes before any panel is touched, so a
      // refused equipment tab leaves the present tab on screen and CurrentTabIndex unchanged.
      SystemOpenInfo* rule = lock->TryGetSystemOpen();
      if (!rule || !rule->CheckToOpen()) {
        lock->TryCheckAndShowAction(true);
        return;
      }
    }
  for (const auto& panel : obj_TabPanel) ShowDetailPart(panel, false);
  for (const auto& marker : obj_TabButton) ShowDetailPart(marker, false);
  if (index_ >= 0 && static_cast<size_t>(index_) < obj_TabPanel.size())
    ShowDetailPart(obj_TabPanel[static_cast<size_t>(index_)], true);
  if (index_ >= 0 && static_cast<size_t>(index_) < obj_TabButton.size())
    ShowDetailPart(obj_TabButton[static_cast<size_t>(index_)], true);
  if (index_ == 1) SetView_SkillPanel(0);
  if (index_ == 0) SetView_GrowthPanel();
  if (index_ == 2) {
    SetInventoryItemsWithoutReload();
    ReloadItemList();
    if (sortType != 0) ShowDetailPart(obj_ItemSelect, true);
  }
  // Stored last, after the refusal above can no longer happen. OnArrowButtonClicked passes it on,
  // so the next hero opens on the same tab.
  CurrentTabIndex = index_;
}

// Shows the controls that belong to an owned hero, or hides them for a preview.
void UI_PopUp_Heroes_HeroDescription::SetView_Object(bool isOn) {
  ShowDetailPart(panel_Equip0, isOn);
  ShowDetailPart(panel_Equip1, isOn);
  ShowDetailPart(obj_EquipmentButton, isOn);
  // At the grade's maximum level the growth tab shows its maximum-level panel instead.
  ShowDetailPart(obj_LevelUpPanel, isOn && (!_data || _data->Level < maxLevel));
  ShowDetailPart(obj_LockButton, isOn);
  // Here obj_ItemSelect can only be hidden. Showing it is left to OnTabButtonClicked, which also
  // looks at sortType.
  if (!isOn) ShowDetailPart(obj_ItemSelect, false);
}

// Draws the header from _data and _costume. Parts that need the costume keep their earlier look
// when there is no row for it.
void UI_PopUp_Heroes_HeroDescription::SetView_Top() {
  ShowDetailPart(fx_LevelUp, false);
  if (!_data) return;
  const MSP_Costume* costume = _costume.get();
  if (costume) UiText::I2Format(text_HeroName.Get(), costume->NameText_Key.str());
  UiText::SetLocalizeText(text_LevelTop.Get(), "Lv : " + std::to_string(_data->Level));
  // The shown power is the sum of GetHeroPower for kinds 1, 2 and 3, and 0 for a hero without
  // Status.
  float power = 0;
  if (_data->Status)
    for (int32_t kind : {1, 2, 3}) power += GetHeroPower(*_data->Status, kind);
  UiText::SetLocalizeText(text_Status.Get(), base::ToString(power, "N0"));

  // Grade: a grade the jewel list lacks keeps the look it had.
  if (MSPManager* balance = DetailBalance()) {
    const auto& rows = balance->Game_Base();
    const RecordPtr<MSP_Game_Base> jewels = DetailRow(rows, "Game_Base_Common_Grade_JewelImage");
    const RecordPtr<MSP_Game_Base> colours = DetailRow(rows, "Game_Base_Common_Grade_Text_Color");
    // p is the position of the grade in Var_2, and the same position is then read in the Var_3
    // lists of both rows, so these lists have to stay in the same order. If Var_2 holds 3, 4, 5,
    // grade 4 gives p = 1 and the second image and colour. Lengths are checked separately, and
    // without a colour the name is shown plain.
    std::optional<size_t> p;
    if (jewels && jewels->Var_2)
      for (size_t i = 0; i < jewels->Var_2->size(); ++i)
        if ((*jewels->Var_2)[i] == _data->Grade) {
          p = i;
          break;
        }
    if (p && jewels->Var_3 && *p < jewels->Var_3->size()) {
      if (engine::Image* image = image_Grade.Get())
        image->SetSprite(DetailIcon("Icons/Items/" + (*jewels->Var_3)[*p].str()));
      std::string text = GameUtils::I2Format("Name_Grade" + std::to_string(_data->Grade));
      if (colours && colours->Var_3 && *p < colours->Var_3->size())
        text = "<color=#" + (*colours->Var_3)[*p].str() + ">" + text + "</color>";
      UiText::SetLocalizeText(text_Grade.Get(), text);
    } else {
      GameUtils::Error("UI_PopUp_Heroes_HeroDescription / Game_Base_Common_Grade_JewelImage has no grade " +
                       std::to_string(_data->Grade));
    }
  }

  if (costume) {
    if (engine::Image* image = image_Hero.Get()) {
      Core* core = Core::Instance();
      const std::string& illust = costume->Illust_Icon.str();
      if (core && core->addressableAssetManager) {
        core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, illust, IllustTimeoutSeconds);
      } else {
        image->SetSprite(illust);  // no asset delivery: the address names the sprite
      }
    }
    ShowDetailPart(obj_LockButton, !_isPreview && costume->Dissolution_Protect != 0);
    // A hero the player does not own has nothing to advance.
    ShowDetailPart(obj_AdvanceButton, !_isPreview);
    // The two marks are set from the same flag with opposite sense, so one of them is on whichever
    // way isLock stands.
    ShowDetailPart(obj_Lock, isLock);
    ShowDetailPart(obj_UnLock, !isLock);
    if (engine::Image* image = image_PropertyImage.Get())
      image->SetSprite(DetailIcon("Icons/Items/" + costume->Icon_Hero_Element.str()));
    if (engine::Image* image = image_ClassImage.Get())
      image->SetSprite(DetailIcon("Icons/Class/" + costume->Icon_Hero_Class.str()));
    if (engine::Image* image = image_AtkTypeImage.Get())
      image->SetSprite(DetailIcon("Icons/Class/" + costume->Icon_Hero_AttackType.str()));
    ShowDetailPart(obj_AtkTypeImage, costume->AttackType != 0);
    UiText::SetLocalizeText(text_AttackType.Get(),
                            costume->AttackType_Range >= 1 ? std::to_string(costume->AttackType_Range) : "");
    ShowDetailPart(panel_AttackType, costume->AttackType_Range > 0);
  }

  // Stays false for a preview, whose index may still belong to the hero shown before.
  bool inTeam = false;
  if (!_isPreview)
    if (UserSecureDataManager* store = DetailStore()) {
      const std::vector<int32_t> team = store->GetCurrentHeroTeam();
      inTeam = std::find(team.begin(), team.end(), index) != team.end();
    }
  ShowDetailPart(obj_EquippedHero, inTeam);
  // Swaps _data for the record that the hub's own map holds under index, so what is drawn after
  // this point reads that record. If the map has none, _data stays.
  if (!_isPreview && index != -1)
    if (Core* core = Core::Instance()) {
      auto& heroes = core->HeroesDataSet();
      const auto found = heroes.find(index);
      if (found != heroes.end() && found->second) _data = found->second;
    }
}

// Shows the present values, the gain of the next level, and then either the level-up costs or the
// maximum-level panel. A hero without Status shows zeros.
void UI_PopUp_Heroes_HeroDescription::SetView_GrowthPanel() {
  if (!_data) return;
  UiText::SetLocalizeText(text_LevelBottom.Get(), "Lv : " + std::to_string(_data->Level));
  const DetailRatioSet ratios = DetailRatios(_costume.get());
  const DetailGrowthValues shown =
      _data->Status ? DetailGrowth(*_data->Status, ratios) : DetailGrowthValues{};
  UiText::I2Format(text_StatusAtk.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_1",
                   {ShownStat(shown.atk)});
  UiText::I2Format(text_StatusDef.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_2",
                   {ShownStat(shown.def)});
  UiText::I2Format(text_StatusHP.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_3",
                   {ShownStat(shown.hp)});
  ShowDetailPart(text_StatusAddAtk, !_isPreview);
  ShowDetailPart(text_StatusAddDef, !_isPreview);
  ShowDetailPart(text_StatusAddHP, !_isPreview);
  // While level_temp is not 0 the gain texts are left as they stand. The arrow, close and advance
  // handlers set it back to 0.
  if (!_isPreview && level_temp == 0) {
    // What the next level adds, from the balance's status at this level and the next; nothing
    // at the last level.
    std::optional<DetailGrowthValues> gain;
    if (Core* core = Core::Instance(); core && _data->Level < maxLevel)
      if (const std::optional<CoreStats> stats = core->Stats()) {
        // Both sides of the gain come from GetLocalHeroStatus with the same grade, so the
        // difference holds just what the level changes. Subtracting from _data->Status would mix
        // two sources. The status passed in need not outlive the call, because DetailGrowth
        // returns plain numbers.
        const DetailGrowthValues now = DetailGrowth(
            static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(*_data, _data->Level, _data->Grade)),
            ratios);
        const DetailGrowthValues next = DetailGrowth(
            static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(*_data, _data->Level + 1, _data->Grade)),
            ratios);
        // Subtracted before rounding, so the gain can differ by one from the numbers on screen:
        // 200.5 and 213 give 12.5, shown as +12, although 200.5 itself is shown as 200.
        gain = DetailGrowthValues{next.atk - now.atk, next.def - now.def, next.hp - now.hp};
      }
    // Without a gain the text becomes empty, which clears what the previous hero or level left
    // there.
    auto bonus = [&](double value) {
      return gain ? "<color=yellow>(+" + ShownStat(value) + ")</color>" : std::string();
    };
    UiText::SetLocalizeText(text_StatusAddAtk.Get(), bonus(gain ? gain->atk : 0));
    UiText::SetLocalizeText(text_StatusAddDef.Get(), bonus(gain ? gain->def : 0));
    UiText::SetLocalizeText(text_StatusAddHP.Get(), bonus(gain ? gain->hp : 0));
  }
  // The same test as in SetView_Object, so both methods agree on obj_LevelUpPanel whichever runs
  // last.
  if (_data->Level < maxLevel) {
    ShowDetailPart(obj_LevelUpPanel, !_isPreview);
    ShowDetailPart(obj_LevelUpPanel_StartButton, true);
    ShowDetailPart(obj_MaxLevelPanel, false);
    if (MSPManager* balance = DetailBalance()) {
      const auto& items = balance->Item_ETC();
      if (const RecordPtr<MSP_Item_ETC> exp = DetailRow(items, "Item_ETC_Hero_Exp_0"))
        if (engine::Image* icon = image_exp0Icon.Get())
          icon->SetSprite(DetailIcon("Icons/" + exp->ItemIcon.str()));
      if (const RecordPtr<MSP_Item_ETC> gold = DetailRow(items, "Item_ETC_Gold"))
        if (engine::Image* icon = image_goldIcon.Get())
          icon->SetSprite(DetailIcon("Icons/" + gold->ItemIcon.str()));
    }
    ShowNeedExp();
  } else {
    ShowDetailPart(obj_LevelUpPanel, false);
    ShowDetailPart(obj_LevelUpPanel_StartButton, false);
    ShowDetailPart(obj_MaxLevelPanel, true);
    // At the level cap a hero below maxGrade is offered the way to advance; at maxGrade the text
    // says the end is reached and the button is hidden.
    const bool canAdvance = _data->Grade < maxGrade;
    UiText::I2Format(text_MaxLevel.Get(), canAdvance ? "UI_PopUp_Heroes_HeroDescription_MaxLevel_ToUpgrade"
                                                     : "UI_PopUp_Heroes_HeroDescription_MaxLevel_Reached");
    ShowDetailPart(btn_MaxLevelToUpgrade, canAdvance);
  }
}

// Relies on the caller having checked _data. The cost row is named after the present level, so a
// hero at level 12 reads Hero_EXP_LV12. Without that row the texts stay as they are.
void UI_PopUp_Heroes_HeroDescription::ShowNeedExp() {
  MSPManager* balance = DetailBalance();
  const RecordPtr<MSP_Hero_EXP> row =
      balance ? DetailRow(balance->Hero_EXP(), "Hero_EXP_LV" + std::to_string(_data->Level)) : nullptr;
  if (!row) return;
  UserSecureDataManager* store = DetailStore();
  // Without a store the player counts as having 0, so any cost above 0 is shown as unmet.
  const float have0 = store ? store->GetData_Float("Item_ETC_Hero_Exp_0", 0) : 0;
  const float haveGold = store ? store->GetData_Float("Item_ETC_Gold", 0) : 0;
  const float have1 = store ? store->GetData_Float("Item_ETC_Hero_Exp_1", 0) : 0;
  const auto need0 = static_cast<float>(row->Hero_Exp_0_Cnt);
  const float needGold = row->Gold_Cnt;
  const auto need1 = static_cast<float>(row->Hero_Exp_1_Cnt);
  // Writes have/need and turns the text red when have is below need; having exactly enough keeps
  // the normal colour.
  auto cost = [this](engine::TextMeshText* text, std::string_view key, float have, float need) {
    UiText::I2Format(text, key,
                     {CurrencyUtils::ToCostString(have) + "/" + CurrencyUtils::ToCostString(need)});
    if (text) text->color = have < need ? textColor_Red : textColor;
  };
  cost(text_UpgradeExp.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_4", have0, need0);
  cost(text_UpgradeGold.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_5", haveGold, needGold);
  // The disabling cover goes on if either amount falls short or the level cap is reached. With 500
  // of 500 exp but 90 of 100 gold it is on.
  ShowDetailPart(obj_UpgradeButton_1_Disable,
                 have0 < need0 || haveGold < needGold || _data->Level >= maxLevel);
  // Levels that need none of this item hide its part, so there is no "0" cost to read.
  ShowDetailPart(obj_UpgradeExp1, need1 > 0);
  if (need1 > 0) cost(text_UpgradeExp1.Get(), "UI_PopUp_Heroes_HeroDescription_Text_Growth_6", have1, need1);
}

// ---- skills ----

const std::vector<base::Text>* UI_PopUp_Heroes_HeroDescription::SkillKeys(int32_t group) const {
  // Maps group 0 to the active skill list and 1 to 3 to the passive ones; any other group gives
  // null. The result points into the costume row and is not a copy, so it must not be kept after
  // _costume changes.
  if (!_costume) return nullptr;
  const base::List<base::Text>* list = nullptr;
  switch (group) {
    case 0:
      list = &_costume->ActiveSkill_01;
      break;
    case 1:
      list = &_costume->PassiveSkill_01;
      break;
    case 2:
      list = &_costume->PassiveSkill_02;
      break;
    case 3:
      list = &_costume->PassiveSkill_03;
      break;
    default:
      return nullptr;
  }
  // The tests go from list to length to first key, since each needs the one before. A first key of
  // "0" marks a group without a skill. A non-null result thus has at least one key, and callers
  // read [0] without checking.
  if (!*list || (*list)->empty() || (**list)[0].str() == "0") return nullptr;
  return &**list;
}

// Asks the server for the skill rows of all groups in one request and stores them in the balance
// manager, where SetView_SkillPanel looks them up. With no client or no keys it goes straight on
// with the rows already held.
engine::Task<void> UI_PopUp_Heroes_HeroDescription::GetSkillBalanceData() {
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  std::vector<REQ_General_GetData_Control> list;
  // A key that appears in several groups is requested once.
  std::vector<std::string> asked;
  for (int32_t g = 0; g < SkillGroups; ++g)
    if (const std::vector<base::Text>* keys = SkillKeys(g))
      for (const base::Text& key : *keys)
        if (std::find(asked.begin(), asked.end(), key.str()) == asked.end()) {
          asked.push_back(key.str());
          list.emplace_back(false, base::Text("Hero_Skill"), key);
        }
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client && !list.empty()) {
    // The callback captures nothing and looks the balance manager up itself, so it does not depend
    // on the popup still being there when the answer comes. Entries of another schema, user data
    // and empty rows are passed over.
    auto reading = client->GetDataAsync(list, [](const RES_General_GetData& answer) {
      MSPManager* balance = DetailBalance();
      if (!balance) return;
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == "Hero_Skill" && entry.balanceData &&
            !entry.balanceData->empty())
          balance->SetRowFromBytes("Hero_Skill", entry.key.str(), *entry.balanceData);
    });
    co_await std::move(reading);
    if (!self) co_return;
  }
  if (!_isPreview) SetSkillData(-1);
}

// Finds the skill row that opens exactly at the given level: skill1 is that row and skill0 the one
// before it. With -1 it redraws group 0 and takes the hero's next level. If rows open at 1, 20 and
// 40, a hero at level 19 gives level 20, so skill0 is the first row and skill1 the second.
void UI_PopUp_Heroes_HeroDescription::SetSkillData(int32_t level) {
  skill0 = nullptr;
  skill1 = nullptr;
  if (level == -1) {
    // Has to come before the search, because SetView_SkillPanel clears and refills the _skillList
    // that is searched below.
    SetView_SkillPanel(0);
    level = (_data ? _data->Level : 0) + 1;
  }
  for (const auto& [group, rows] : _skillList)
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i] || rows[i]->UseHeroLV != level) continue;
      if (i > 0) {
        skill0 = rows[i - 1];
        skill1 = rows[i];
      } else {
        // The first row has no predecessor, so it goes into skill0 itself.
        skill0 = rows[0];
      }
    }
}

// Draws a cell for each group that has rows, and the description lines of the selected group
// alone. _skillList is rebuilt for all groups on the way, which SetSkillData depends on.
void UI_PopUp_Heroes_HeroDescription::SetView_SkillPanel(int32_t selected) {
  // Cleared and hidden before the early returns, so that nothing of an earlier hero stays when
  // there is no data.
  _skillList.clear();
  for (const auto& cell : list_SkillItem) ShowDetailPart(cell, false);
  for (const auto& line : list_SkillText) ShowDetailPart(line, false);
  if (!_data) return;
  MSPManager* balance = DetailBalance();
  if (!balance) return;
  const auto& rows = balance->Hero_Skill();
  const int32_t heroLevel = _data->Level;
  std::vector<RecordPtr<MSP_Hero_Skill>> descriptions;
  // current is the last row of the selected group that the hero's level has reached, and openLevel
  // is the level at which the row after it opens. With rows at 1, 20 and 40 and a hero at level
  // 25, the loop ends with current = 1 and openLevel = 40.
  std::optional<size_t> current;
  std::optional<int32_t> openLevel;
  bool selectedReached = false;
  std::string selectedName;
  int32_t selectedKind = 0;
  for (int32_t g = 0; g < SkillGroups; ++g) {
    const std::vector<base::Text>* keys = SkillKeys(g);
    if (!keys) continue;
    const RecordPtr<MSP_Hero_Skill> first = DetailRow(rows, (*keys)[0].str());
    if (!first) {
      // A group the balance data cannot name is left out rather than shown half built.
      GameUtils::Error("UI_PopUp_Heroes_HeroDescription count:" + std::to_string(keys->size()) + " " +
                       (*keys)[0].str());
      continue;
    }
    const auto gi = static_cast<size_t>(g);
    Item_Skill* cell = gi < list_SkillItem.size() ? list_SkillItem[gi].Get() : nullptr;
    if (cell) ShowDetailPart(cell->gameObject(), true);
    std::string name;
    bool reached = false;
    for (size_t i = 0; i < keys->size(); ++i) {
      const RecordPtr<MSP_Hero_Skill> row = DetailRow(rows, (*keys)[i].str());
      if (!row) continue;
      _skillList[g].push_back(row);
      // Each reached row overwrites the cell and its level text, so the last reached one stays:
      // with two rows reached the text is 2. The name is taken from the first reached row.
      if (row->UseHeroLV <= heroLevel) {
        if (!reached) name = row->NameText_Key.str();
        reached = true;
        if (cell) cell->SetView(row, g == selected);
        if (gi < list_SkillLvText.size())
          UiText::SetLocalizeText(list_SkillLvText[gi].Get(), std::to_string(i + 1));
        if (g == selected) {
          current = i;
          // Emptied before the next row is looked at, so a hero on the final row does not keep the
          // opening level found one pass earlier.
          openLevel.reset();
          if (i + 1 < keys->size())
            if (const RecordPtr<MSP_Hero_Skill> next = DetailRow(rows, (*keys)[i + 1].str()))
              openLevel = next->UseHeroLV;
        }
      }
      if (g == selected) descriptions.push_back(row);
    }
    // A group with no reached row still shows its first row, locked, and that row's level becomes
    // the one to announce.
    if (!reached) {
      if (cell) cell->SetView(first, g == selected);
      name = first->NameText_Key.str();
      if (g == selected && !openLevel) openLevel = first->UseHeroLV;
    }
    if (cell) cell->SetLock(!reached);
    if (gi < list_SkillLevelPanel.size()) ShowDetailPart(list_SkillLevelPanel[gi], reached);
    if (g == selected) {
      selectedReached = reached;
      selectedName = name;
      selectedKind = first->SkillType;
    }
  }
  if (!selectedName.empty()) UiText::I2Format(text_SkillName.Get(), selectedName);
  // Group 0 is labelled Ultimate whatever its SkillType says; for the other groups the kind of the
  // first row decides.
  if (selected == 0) {
    UiText::SetLocalizeText(text_SkillProperty.Get(), "Ultimate");
  } else if (selectedKind == 1) {
    UiText::SetLocalizeText(text_SkillProperty.Get(), "Active");
  } else if (selectedKind == 2) {
    UiText::SetLocalizeText(text_SkillProperty.Get(), "Passive");
  }
  const base::Color grey = base::Color::gray();
  for (size_t i = 0; i < descriptions.size() && i < list_SkillText.size(); ++i) {
    engine::TextMeshText* line = list_SkillText[i].Get();
    if (!line) continue;
    ShowDetailPart(line->gameObject(), true);
    // The row's own values fill its placeholders ("{[2]}% attack"), as the fight uses them.
    std::string text = CoreStats::GetSkillLocalizedDescription(*descriptions[i], 0);
    // Grey is for rows not yet reached, white for those already passed and yellow for the one in
    // force. When none is reached all lines stay grey.
    base::Color colour = grey;
    if (current) {
      if (i < *current) colour = base::Color::white();
      if (i == *current) colour = base::Color::yellow();
    }
    // One line at most announces its opening level: the one after the current row, or the first
    // line when nothing is reached. For rows at 1, 20 and 40 and level 25 it is the third line,
    // with 40.
    const bool opens = current ? i == *current + 1 : (!selectedReached && i == 0);
    if (opens && openLevel) text += "\n" + GameUtils::I2Format("UI_Tooltip_OpenLv", {*openLevel});
    UiText::SetLocalizeText(line, text);
    line->color = colour;
  }
}

void UI_PopUp_Heroes_HeroDescription::OnSkillButtonClicked(int32_t group) {
  HideDescription();
  SetView_SkillPanel(group);
}

// ---- buttons ----

void UI_PopUp_Heroes_HeroDescription::HideDescription() {
  // Closes the floating parts together. The tab, arrow, close and advance handlers call it early,
  // so a bubble about one hero does not stay over the next view.
  ShowDetailPart(item_Heroes_DetailDescription, false);
  ShowDetailPart(obj_LevelUpPanel_MaxLevelUpButton, false);
  ShowDetailPart(obj_LongClickTooltip, false);
}

namespace {

// An icon that is not set gives the origin, so the bubble still opens.
base::Vector3 DetailIconPlace(const engine::Ref<engine::GameObject>& icon) {
  return icon ? icon->transform()->position() : base::Vector3{};
}

}  // namespace

void UI_PopUp_Heroes_HeroDescription::OnClassButtonClicked() {
  Item_Heroes_DetailDescription* bubble = item_Heroes_DetailDescription.Get();
  if (!bubble || !_costume) return;
  ShowDetailPart(bubble->gameObject(), true);
  const base::Vector3 at = DetailIconPlace(button_Class);
  bubble->SetView(at.x, at.y, _costume->Description_Hero_Class.str());
}

// Unlike the class bubble, this one also gets the whole costume row, next to the place and the
// text.
void UI_PopUp_Heroes_HeroDescription::OnElementalButtonClicked() {
  Item_Heroes_DetailDescription* bubble = item_Heroes_DetailDescription.Get();
  if (!bubble || !_costume) return;
  ShowDetailPart(bubble->gameObject(), true);
  const base::Vector3 at = DetailIconPlace(button_Element);
  bubble->SetView_Elemental(*_costume, at.x, at.y, _costume->Description_Hero_Element.str());
}

void UI_PopUp_Heroes_HeroDescription::OnAttackTypeButtonClicked() {
  Item_Heroes_DetailDescription* bubble = item_Heroes_DetailDescription.Get();
  if (!bubble || !_costume) return;
  ShowDetailPart(bubble->gameObject(), true);
  const base::Vector3 at = DetailIconPlace(button_AttackType);
  // For attack type 3 the range is passed along as a value for the text; the other types pass the
  // text alone.
  if (_costume->AttackType == 3) {
    const TextValue range[] = {_costume->AttackType_Range};
    bubble->SetView(at.x, at.y, _costume->Description_Hero_AttackType.str(), range);
  } else {
    bubble->SetView(at.x, at.y, _costume->Description_Hero_AttackType.str());
  }
}

void UI_PopUp_Heroes_HeroDescription::OnInformationButtonClicked() {
  HideDescription();
  if (!_data) return;
  // The list below takes the status by reference, so there has to be one. The new object stays on
  // the hero's record, and from then on the record counts as having a Status.
  if (!_data->Status) _data->Status = std::make_shared<MSP_Status>();  // a hero sent without stats lists none
  // Writes the ratios into the hero's own status, and has to happen before that status is handed
  // to the list.
  if (_costume)
    _data->Status->SetRateValues(_costume->MeleeAttackRatio, _costume->RangeAttackRatio,
                                 _costume->MagicAttackRatio);
  UIPopUpManagerLink* popUps = DetailPopUps();
  auto* list =
      popUps ? popUps->ShowAndGet<UI_Popup_CharacterStatus>(UI_Popup_CharacterStatus::Name, true) : nullptr;
  if (!list) {
    GameUtils::Error("UI_PopUp_Heroes_HeroDescription / no " + std::string(UI_Popup_CharacterStatus::Name));
    return;
  }
  list->SetView(*_data->Status);
}

// Chooses the neighbour from the list the popup was opened over: the hero window for owned heroes,
// the active dictionary for previews, then the team editor, then the current team. If no case
// applies, or the lookup finds nothing, the same hero is opened again.
void UI_PopUp_Heroes_HeroDescription::OnArrowButtonClicked(bool isRight) {
  // Reset before SetView, since the growth panel works out the next level's gain only at 0.
  level_temp = 0;
  HideDescription();
  // The lock of the hero left behind goes out on its own; the next hero opens at once.
  Protocol_HoldHeroesData().Forget();
  UIPopUpManagerLink* popUps = DetailPopUps();
  RecordPtr<MSP_HeroData> next = _data;
  auto* window = popUps ? popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
  // The dictionary counts only while its object is switched on; the hero window may be open with
  // another page in front.
  auto* dictionary =
      window && window->ui_PopUp_Heroes_Dictionary && window->ui_PopUp_Heroes_Dictionary->activeSelf()
          ? window->ui_PopUp_Heroes_Dictionary->GetComponent<UI_PopUp_Heroes_Dictionary>()
          : nullptr;
  if (window && !_isPreview) {
    next = window->ReturnHeroDataItem(index, isRight);
  } else if (dictionary && _isPreview) {
    next = dictionary->ReturnHeroDataItem(_data, isRight);
  } else if (auto* editor =
                 DetailOpen(TeamEditorName) ? popUps->Get<TeamEditorLink>(TeamEditorName) : nullptr) {
    // Over the team editor the arrows walk the editor's grid.
    const auto found = _heroesDataSet.find(editor->ReturnHeroIndex(index, isRight));
    next = found != _heroesDataSet.end() ? found->second : nullptr;
  } else if (DetailOpen(StageCardName) || DetailOpen(LineUpName)) {
    UserSecureDataManager* store = DetailStore();
    // NextTeamHero's -1 is looked up like any key, and when the map has no such entry next becomes
    // null, which the fallback below turns into the present hero.
    const int32_t to = store ? NextTeamHero(store->GetCurrentHeroTeam(), index, isRight) : -1;
    const auto found = _heroesDataSet.find(to);
    next = found != _heroesDataSet.end() ? found->second : nullptr;
  }
  if (!next) next = _data;
  _data = next;
  // With sortType at 0, the equipment tab does not open obj_ItemSelect for the new hero.
  sortType = 0;
  SetView(next, _isPreview, CurrentTabIndex);
}

// Opens the owned hero stored under key 4 on the growth tab, and does nothing when the map has no
// such hero.
void UI_PopUp_Heroes_HeroDescription::OnArrowButtonClicked_Tutorial() {
  Core* core = Core::Instance();
  if (!core) return;
  const auto& heroes = core->HeroesDataSet();
  const auto found = heroes.find(4);
  if (found != heroes.end() && found->second) SetView(found->second, false, 0);
}

// Takes the same path as an ordinary tab change, so the level lock of the equipment tab holds here
// as well.
void UI_PopUp_Heroes_HeroDescription::OnEquipmentButtonClicked_Tutorial() {
  HideDescription();
  OnTabButtonClicked(2);
}

void UI_PopUp_Heroes_HeroDescription::OnGrowthButtonClicked_Tutorial() {
  HideDescription();
  OnTabButtonClicked(0);
}

void UI_PopUp_Heroes_HeroDescription::OnCloseButtonClicked() {
  level_temp = 0;
  HideDescription();
  UIPopUpManagerLink* popUps = DetailPopUps();
  // The list under the detail counts its heroes and room again: a hero may have changed.
  if (auto* window = popUps ? popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr)
    window->Protocol_OutGame_GetHeroesSlotCount().Forget();
  // The lock mark is sent before the detail goes.
  [](engine::Ref<UI_PopUp_Heroes_HeroDescription> self) -> engine::Task<void> {
    // The popup is passed as a parameter because parameters are copied into the coroutine's frame.
    // A capture would live in the temporary lambda, which is gone once this statement ends, while
    // the task may still be waiting.
    if (UI_PopUp_Heroes_HeroDescription* detail = self.Get()) {
      auto holding = detail->Protocol_HoldHeroesData();
      co_await std::move(holding);
    }
    // Fetched again after the wait, as the popup may have been destroyed in the meantime.
    if (UI_PopUp_Heroes_HeroDescription* detail = self.Get()) detail->HideSelf();
  }(engine::Ref<UI_PopUp_Heroes_HeroDescription>(this))
                                                               .Forget();
}

// Moves from the detail to the advance tab of the hero window: send the lock mark, make sure that
// window is open, hide the detail, then open the tab for this hero.
engine::Task<void> UI_PopUp_Heroes_HeroDescription::OnAdvanceButtonClicked() {
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  level_temp = 0;
  HideDescription();
  auto holding = Protocol_HoldHeroesData();
  co_await std::move(holding);
  if (!self) co_return;
  // Copied into a local, so the steps after HideSelf need no member of the popup.
  const int32_t heroIndex = index;
  UIPopUpManagerLink* popUps = DetailPopUps();
  if (!popUps) co_return;
  // Passed on to the advance tab: false when the hero window was already open and has its slot
  // count fetched here, true when it is opened by this method.
  bool reload = true;
  if (popUps->CheckIsView(UI_PopUp_Heroes::Name)) {
    reload = false;
    if (auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name)) {
      auto counting = window->Protocol_OutGame_GetHeroesSlotCount();
      co_await std::move(counting);
      // Both the popup and the manager are checked again after the wait, and popUps is renewed for
      // the lines below.
      if (!self || !(popUps = DetailPopUps())) co_return;
    }
  } else {
    if (DetailOpen(LineUpName))
      if (auto* lineUp = popUps->Get<PopUpScript>(LineUpName)) lineUp->OnCloseButtonClicked();
    // The lobby's growth tab opens the hero list as the player would.
    MainMenu* lobby = MainMenu::Instance();
    if (MainMenu_UI_Footer* footer = lobby ? lobby->ui_Footer.Get() : nullptr)
      footer->OnGrowthButtonClicked();
    else
      popUps->Show(UI_PopUp_Heroes::Name);
  }
  HideSelf();
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  // Switched on after the last early return, so none of those exits can leave it on.
  if (client) client->SetForceSemiTouchBlockedLoading(true);
  if (auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name)) {
    auto opening = window->OnTabChanged_AdvanceImmediate(heroIndex, reload);
    co_await std::move(opening);
  }
  // The client is looked up anew after the wait. The switch-off stands outside the window test, so
  // it also runs when no hero window was found.
  core = Core::Instance();
  client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) client->SetForceSemiTouchBlockedLoading(false);
}

}  // namespace halvane

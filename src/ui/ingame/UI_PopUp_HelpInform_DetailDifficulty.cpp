/*
 * Fills the stage difficulty guide for one chapter and one difficulty, and adds its scripts to the
 * popup's layout. Opening the popup, an arrow tap and a chapter tap all end in the guide's
 * SetView_Normal, which stores the choice, hands it to the child panels, sets the texts and
 * arrows, and starts a layout rebuild for the next frame. The panels hold no choice of their own
 * and redraw from the arguments they are given. Later taps start from the stored difficulty and
 * last level, so those must be set before a tap is handled. Missing nodes, components or managers
 * are mostly skipped, leaving that part of the screen unfilled.
 */
#include "ui/ingame/UI_PopUp_HelpInform_DetailDifficulty.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/Color.h"
#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsText.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/RelicScreens.h"
#include "world/stage/data/MonsterDataSet.h"

namespace halvane {

using DifficultyType = GameDefine::DifficultyType;

namespace {

// Gives null for a null root, a missing node or a node without the component, so callers store the
// result as it is and test it when they use it.
template <class T>
T* Part(engine::GameObject* root, std::string_view name) {
  engine::GameObject* found = root ? root->FindChild(name) : nullptr;
  return found ? found->GetComponent<T>() : nullptr;
}

// Accepts null so optional layout nodes need no test at the call.
void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

// Without a hub, a popup manager or the toast popup, the message is dropped silently.
void Toast(std::string_view key) {
  Core* hub = Core::Instance();
  UIPopUpManagerLink* popUps = hub ? hub->uiPopUpManager.Get() : nullptr;
  if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
    toast->Show(key, 0.8f);
}

}  // namespace

// ---- a chapter of the list ----

void UI_HelpInformItem_ChapterIcon::Awake() {
  engine::GameObject* root = gameObject();
  // The node is named after its chapter: "ChapterIcon_3" is chapter 3.
  const std::string name = root->name();
  // Cuts at the last underscore, so earlier ones in the name do no harm. A name without one leaves
  // chapter at its default of 1.
  if (const auto cut = name.rfind('_'); cut != std::string::npos) {
    const std::string digits = name.substr(cut + 1);
    // At most three digits pass, so stoi gets plain digits up to 999 and can neither throw nor
    // overflow. A suffix such as "3a" or an empty one leaves chapter as it was.
    if (!digits.empty() && digits.size() < 4 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      chapter = std::stoi(digits);
  }
  Text_Chapter = Part<engine::TextMeshText>(root, "Text_Chapter");
  Img_Chapter = Part<engine::Image>(root, "Img_Chapter");
  Img_ChapterBG = Part<engine::Image>(root, "Img_ChapterBG");
  Obj_UnSelected = root->FindChild("Obj_UnSelected");
}

// Needs chapter and the image references from Awake. The label is the localized chapter word, a
// space and the number.
void UI_HelpInformItem_ChapterIcon::SetView() {
  UiText::SetLocalizeText(Text_Chapter.Get(),
                          GameUtils::I2Format("UI_PopUp_GameResult_Chapter") + " " + std::to_string(chapter));
  // Icon files count from zero and are padded to two digits: chapter 3 uses
  // "WorldMap_Mode_Icon_02".
  const std::string icon = base::Format("Icons/WorldMap/WorldMap_Mode_Icon_{0:D2}", chapter - 1);
  for (engine::Image* image : {Img_Chapter.Get(), Img_ChapterBG.Get()})
    if (image) image->SetSprite(icon);
}

// Redraws the label and icon too, so selecting also refreshes a row whose chapter number has
// changed. The overlay is on for unselected rows, hence the negation.
void UI_HelpInformItem_ChapterIcon::SetSelect(bool OnOff) {
  SetView();
  Show(Obj_UnSelected.Get(), !OnOff);
}

// ---- monster strength ----

void UI_AutoBalance_Description::Awake() { WireTexts(); }

// Kept apart from Awake so SetView_Normal can run it early. Running it twice is harmless, as it
// just looks the same nodes up again.
void UI_AutoBalance_Description::WireTexts() {
  engine::GameObject* root = gameObject();
  Text_ATK = Part<engine::TextMeshText>(root, "Text_ATK");
  Text_DEF = Part<engine::TextMeshText>(root, "Text_DEF");
  Text_HP = Part<engine::TextMeshText>(root, "Text_HP");
  Text_EXP = Part<engine::TextMeshText>(root, "Text_EXP");
  Text_Gold = Part<engine::TextMeshText>(root, "Text_Gold");
  Text_TestRealATK = Part<engine::TextMeshText>(root, "Text_TestRealATK");
  Text_TestRealDEF = Part<engine::TextMeshText>(root, "Text_TestRealDEF");
  Text_TestRealHP = Part<engine::TextMeshText>(root, "Text_TestRealHP");
  Text_TestRealEXP = Part<engine::TextMeshText>(root, "Text_TestRealEXP");
}

std::string UI_AutoBalance_Description::RateText(float rate) {
  // In the rate's own width, as the balance sheet's float is: 0.7 shows 70, not 69.
  const float percent = rate * 100.0f;
  return std::to_string(static_cast<int32_t>(percent)) + "%";
}

// Looks up one balance row per text and takes the entry of its Var_4 list at the difficulty's
// number, so difficulty 2 reads the third entry. The level is not used.
void UI_AutoBalance_Description::SetView_Normal(GameDefine::StageType stageType, int32_t /*level*/,
                                                DifficultyType difficultyType) {
  // Filled before its own wake (its guide wakes first): the texts are found now.
  if (!Text_ATK) WireTexts();
  // Hidden on each fill, so figures from an earlier fill don't linger when the log-build aid below
  // doesn't run or finds no sample row.
  for (engine::TextMeshText* test :
       {Text_TestRealATK.Get(), Text_TestRealDEF.Get(), Text_TestRealHP.Get(), Text_TestRealEXP.Get()})
    if (test) test->gameObject()->SetActive(false);
  Core* hub = Core::Instance();
  MSPManager* balance = hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
  const std::pair<const char*, engine::TextMeshText*> rows[] = {
      {"Game_Base_NormalStage_Info_AutoBalance_MobATK", Text_ATK.Get()},
      {"Game_Base_NormalStage_Info_AutoBalance_MobDEF", Text_DEF.Get()},
      {"Game_Base_NormalStage_Info_AutoBalance_MobHP", Text_HP.Get()},
      {"Game_Base_NormalStage_Info_AutoBalance_MobEXP", Text_EXP.Get()},
      {"Game_Base_NormalStage_Info_AutoBalance_MobGold", Text_Gold.Get()}};
  // A negative difficulty would wrap to a huge index here, which is why the test below also checks
  // the signed value.
  const auto index = static_cast<size_t>(static_cast<int32_t>(difficultyType));
  for (const auto& [key, text] : rows) {
    if (!text) continue;
    // Stays null when the balance data or the key is missing, so both cases fall into the same
    // error branch as a list too short for the difficulty.
    RecordPtr<MSP_Game_Base> row;
    if (balance)
      if (const auto found = balance->Game_Base().find(key); found != balance->Game_Base().end())
        row = found->second;
    if (!row || !row->Var_4 || static_cast<int32_t>(difficultyType) < 0 || index >= row->Var_4->size()) {
      // A rate the sheet does not give shows nothing rather than another difficulty's.
      GameUtils::Error(std::string("UI_AutoBalance_Description: no rate of ") + key + " for difficulty " +
                       std::to_string(static_cast<int32_t>(difficultyType)));
      text->SetText({});
      continue;
    }
    text->SetText(RateText((*row->Var_4)[index]));
  }
  if (AppSwitch::IsLog() && stageType == GameDefine::StageType::Normal) ShowTestStrength();
}

// Takes the maximum of each stat separately, so the four numbers may come from different monsters.
// No value means the balance data or the row is missing; a row whose monsters are all skipped
// still gives a Strength of zeros.
std::optional<UI_AutoBalance_Description::Strength> UI_AutoBalance_Description::FirstFloorStrength() {
  Strength strongest;
  Core* hub = Core::Instance();
  MSPManager* balance = hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
  if (!balance) return std::nullopt;
  const auto found = balance->MapTool_Mob().find("MapTool_Mob");
  if (found == balance->MapTool_Mob().end() || !found->second) {
    GameUtils::Warning("UI_AutoBalance_Description: no MapTool_Mob row \"MapTool_Mob\"");
    return std::nullopt;
  }
  const MSP_MapTool_Mob& m = *found->second;
  // Holds pointers into the record, which stays valid here because m refers to the row found above
  // and the table is not changed in this method.
  const std::pair<const base::Text*, int32_t> mobs[] = {
      {&m.Floor_1_Mob0_ID, m.Floor_1_Mob0_LvMax}, {&m.Floor_1_Mob1_ID, m.Floor_1_Mob1_LvMax},
      {&m.Floor_1_Mob2_ID, m.Floor_1_Mob2_LvMax}, {&m.Floor_1_Mob3_ID, m.Floor_1_Mob3_LvMax},
      {&m.Floor_1_Mob4_ID, m.Floor_1_Mob4_LvMax}};
  for (const auto& [id, lvMax] : mobs) {
    const std::string key = id->str();
    // The boss test looks for "Boss" anywhere in the key and is case-sensitive.
    if (key.empty() || key == "0" || key.find("Boss") != std::string::npos) continue;
    // A key without a Monster row is passed over before a MonsterDataSet is built from it.
    if (balance->Monster().find(key) == balance->Monster().end()) continue;
    // The level passed is one below the sheet's maximum: a LvMax of 10 gives 9.
    MonsterDataSet monster(key, lvMax - 1);
    // Must come before the reads below, which take their figures from statusData and dropData.
    monster.SetStatusData();
    const MSP_Status& status = monster.statusData;
    strongest.atk = std::max(strongest.atk, status.GetStatus_Type_ATK_Base(false, 0.0f));
    // Three defences are folded into one figure: melee 12, ranged 8 and magic 15 count as 15.
    strongest.def = std::max({strongest.def, status.GetStatus_Type_DEF_Physical_Melee_ForUI(),
                              status.GetStatus_Type_DEF_Physical_Range_ForUI(),
                              status.GetStatus_Type_DEF_Magic_ForUI()});
    strongest.hp = std::max(strongest.hp, status.GetStatus_Type_HP_ForUI());
    strongest.exp = std::max(strongest.exp, monster.dropData.getEXP);
  }
  return strongest;
}

// Relies on SetView_Normal having hidden these texts first, and switches back on those it fills,
// with one decimal: 12 shows as "12.0".
void UI_AutoBalance_Description::ShowTestStrength() {
  // A balancing aid of log builds: how strong the sample floor's monsters are before the rates.
  const std::optional<Strength> measured = FirstFloorStrength();
  // Without the sample floor the texts stay hidden rather than show zeros.
  if (!measured) return;
  const Strength& strongest = *measured;
  const std::pair<engine::TextMeshText*, float> texts[] = {{Text_TestRealATK.Get(), strongest.atk},
                                                           {Text_TestRealDEF.Get(), strongest.def},
                                                           {Text_TestRealHP.Get(), strongest.hp},
                                                           {Text_TestRealEXP.Get(), strongest.exp}};
  for (const auto& [text, value] : texts) {
    if (!text) continue;
    text->SetText(base::Format("{0:F1}", value));
    text->gameObject()->SetActive(true);
  }
}

// Empties the five rate texts but leaves their objects active; the test texts are not touched.
void UI_AutoBalance_Description::ResetView() {
  for (engine::TextMeshText* text :
       {Text_ATK.Get(), Text_DEF.Get(), Text_HP.Get(), Text_EXP.Get(), Text_Gold.Get()})
    if (text) text->SetText({});
}

// ---- the drop list ----

void UI_DropData_ItemList::Awake() {
  Parent_NormalSlot = gameObject()->FindChild("Parent_NormalSlot");
  Parent_BossSlot = gameObject()->FindChild("Parent_BossSlot");
}

// Takes the same arguments as the other panels but reads none of them: whatever the choice, the
// slot areas are emptied.
void UI_DropData_ItemList::SetView_NormalDrop(GameDefine::StageType /*stageType*/, int32_t /*level*/,
                                              DifficultyType /*difficultyType*/) {
  ResetList();
}

void UI_DropData_ItemList::ResetList() {
  for (engine::GameObject* parent : {Parent_NormalSlot.Get(), Parent_BossSlot.Get()}) {
    if (!parent) continue;
    engine::Transform* t = parent->transform();
    // Runs from the last child to the first because detaching shortens the list. With three
    // children the indexes go 2, 1, 0, and those still to be visited don't shift.
    for (int32_t i = t->childCount() - 1; i >= 0; --i) {
      engine::Transform* child = t->GetChild(i);
      // Detached before being destroyed, so the parent stops counting the child at once, whenever
      // the destruction itself takes effect.
      child->SetParent(nullptr, false);
      engine::Destroy(child->gameObject());
    }
  }
}

// ---- a grade's preview ----

void UI_DropData_ItemGradePreview::Awake() {
  engine::GameObject* root = gameObject();
  // References that are already set are kept; the lookup by name just fills the gaps.
  if (!Image_GradeBG) Image_GradeBG = Part<engine::Image>(root, "Image_GradeBG");
  if (!Image_Mark) Image_Mark = Part<engine::Image>(root, "Image_Mark");
  if (!Text_Grade) Text_Grade = Part<engine::TextMeshText>(root, "Text_Grade");
}

// A grade without a background sprite leaves the image as it was, while the name is still written.
// Grade 3 reads its name from "Name_Grade3".
void UI_DropData_ItemGradePreview::SetView(int32_t grade) {
  if (Image_GradeBG)
    if (const GameUtils::SpritePtr background = GameUtils::GetItemBG(grade))
      Image_GradeBG->SetSprite(background->path);
  Core* hub = Core::Instance();
  const std::string name = GameUtils::I2Format(base::Format("Name_Grade{0}", grade));
  const std::string colour = hub ? CoreSkins::GetTextMeshProColor(hub->Skins().GetInGameTextColorFromGrade(grade)) : "";
  // The closing tag is added only together with an opening colour tag; without a hub or a colour
  // the plain name is shown.
  UiText::SetLocalizeText(Text_Grade.Get(), colour.empty() ? name : colour + name + "</color>");
}

// ---- the elements ----

void UI_Elemental_Description::Awake() {
  // A list that is already filled is left alone, so a second wake does not append the images
  // twice.
  if (!ImgList_elemental.empty()) return;
  // Collects "Element_1", "Element_2" and so on until a number has no image. The list therefore
  // has no gaps, and type n sits at index n - 1, which both SetView methods rely on.
  for (int32_t type = 1;; ++type) {
    auto* image = Part<engine::Image>(gameObject(), "Element_" + std::to_string(type));
    if (!image) break;
    ImgList_elemental.emplace_back(image);
  }
}

void UI_Elemental_Description::ResetList() {
  for (const auto& image : ImgList_elemental)
    if (image) image->gameObject()->SetActive(false);
}

void UI_Elemental_Description::SetView(GameDefine::ElementalType elementalType) {
  ResetList();
  const int32_t type = static_cast<int32_t>(elementalType);
  // Type 3 lights the image at index 2. Zero, a negative type or one past the list lights nothing,
  // so the row stays blank after the reset.
  if (type >= 1 && type <= static_cast<int32_t>(ImgList_elemental.size()))
    if (engine::Image* image = ImgList_elemental[static_cast<size_t>(type - 1)].Get())
      image->gameObject()->SetActive(true);
}

// Resets once before the loop, not per element, so the images add up. Duplicates are harmless, and
// an empty list leaves every image off.
void UI_Elemental_Description::SetView(const std::vector<GameDefine::ElementalType>& elementalTypes) {
  ResetList();
  for (const GameDefine::ElementalType elementalType : elementalTypes) {
    const int32_t type = static_cast<int32_t>(elementalType);
    if (type >= 1 && type <= static_cast<int32_t>(ImgList_elemental.size()))
      if (engine::Image* image = ImgList_elemental[static_cast<size_t>(type - 1)].Get())
        image->gameObject()->SetActive(true);
  }
}

// ---- the guide ----

void UI_PopUp_HelpInform_DetailDifficulty::Awake() {
  // The base popup's own wake runs before this class looks up its parts and wires its buttons.
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  Content_Title = root->FindChild("Content_Title");
  Content_Monster = root->FindChild("Content_Monster");
  Content_DropDataItemGradeList = root->FindChild("Content_DropDataItemGradeList");
  Content_ClearDataItemList = root->FindChild("Content_ClearDataItemList");
  Content_DropDataItemList = root->FindChild("Content_DropDataItemList");
  Content_Description = root->FindChild("Content_Description");
  Content_AbilityDataList = root->FindChild("Content_AbilityDataList");
  ScrollRect_Chapter = Part<engine::ScrollRect>(root, "ScrollRect_Chapter");
  ScrollRect_Content = Part<engine::ScrollRect>(root, "ScrollRect_Content");
  ScrollView_Content = Part<engine::RectTransform>(root, "ScrollView_Content");
  ui_AutoBalanceDescription = Part<UI_AutoBalance_Description>(root, "ui_AutoBalanceDescription");
  ui_DropDataItemList = Part<UI_DropData_ItemList>(root, "ui_DropDataItemList");
  ui_AbilityDataList = Part<UI_AbilityDataList>(root, "ui_AbilityDataList");
  ui_ElementalDescription = Part<UI_Elemental_Description>(root, "ui_ElementalDescription");
  Text_DifficultyType = Part<engine::TextMeshText>(root, "Text_DifficultyType");
  Text_DifficultyDescription = Part<engine::TextMeshText>(root, "Text_DifficultyDescription");
  Text_ChapterTitle = Part<engine::TextMeshText>(root, "Text_ChapterTitle");
  Text_DetailDescription = Part<engine::TextMeshText>(root, "Text_DetailDescription");
  LeftButton_On = root->FindChild("LeftButton_On");
  LeftButton_Off = root->FindChild("LeftButton_Off");
  RightButton_On = root->FindChild("RightButton_On");
  RightButton_Off = root->FindChild("RightButton_Off");
  WireButton(root, "Panel/Button_Close", [this] { Hide(); });
  WireButton(root, "Panel/Button_Left", [this] { OnDifficultyLeftButtonClicked(); });
  WireButton(root, "Panel/Button_Right", [this] { OnDifficultyRightButtonClicked(); });
  if (engine::GameObject* list = root->FindChild("ChapterList"))
    for (int32_t i = 0; i < list->transform()->childCount(); ++i) {
      engine::GameObject* icon = list->transform()->GetChild(i)->gameObject();
      // Finds the component only if it was added to the icon beforehand; children without it are
      // skipped and don't count in the scroll position.
      auto* item = icon->GetComponent<UI_HelpInformItem_ChapterIcon>();
      if (!item) continue;
      ChapterIcons.emplace_back(item);
      // The handler reads item->chapter when tapped, not when wired, so it follows later changes
      // to the number. An icon without a button is still listed, but cannot be tapped.
      if (auto* button = icon->GetComponent<engine::Button>())
        button->onClick.Subscribe([this, item] { OnChapterButtonClicked(item->chapter); });
    }
}

void UI_PopUp_HelpInform_DetailDifficulty::OnEnable() {
  int32_t chapter = currentChapter;
  // currentChapter is 0 until the first fill, so the saved chapter is used on first opening. On
  // later openings the guide returns to the chapter it last showed.
  if (chapter < 1) {
    Core* hub = Core::Instance();
    chapter = hub && hub->userSecureDataManager
                  ? hub->userSecureDataManager->GetData_Int("Current_View_Chapter", 1)
                  : 1;
  }
  // The max guards against a saved value below 1, since chapter numbers start at 1. Opening also
  // scrolls the chapter list to the chosen chapter.
  SetView_Normal(difficultyType, std::max(chapter, 1), true);
}

// Falls back to Normal when the save data cannot be reached. Both the right arrow's look and its
// tap handler ask this, so they agree.
DifficultyType UI_PopUp_HelpInform_DetailDifficulty::OpenedDifficulty() const {
  Core* hub = Core::Instance();
  return hub && hub->userSecureDataManager
             ? hub->userSecureDataManager->GetStageDifficultyOpen(GameDefine::StageType::Normal)
             : DifficultyType::Normal;
}

// The single way to change what the guide shows. It does not check whether the difficulty is
// opened or the chapter exists; callers do that where it matters.
void UI_PopUp_HelpInform_DetailDifficulty::SetView_Normal(DifficultyType inDifficulty, int32_t chapter,
                                                          bool UpdateScroll) {
  // Stored before anything is drawn, because the panels, the arrows and later taps all read these
  // members.
  currentChapter = chapter;
  difficultyType = inDifficulty;
  stageType = GameDefine::StageType::Normal;
  startLevel = StageDataUtils::GetChapterStartStage(chapter);
  lastLevel = StageDataUtils::GetChapterLastStage(chapter);

  if (UpdateScroll && ScrollRect_Chapter && !ChapterIcons.empty()) {
    const auto entries = static_cast<float>(ChapterIcons.size());
    // 1 is the top of the list and 0 the bottom. With 10 icons chapter 4 lands at 1 - 3/10 = 0.7,
    // and chapter 10 would stop at 0.1, so the last chapter is set to 0 outright.
    float position = 1.0f - static_cast<float>(chapter - 1) / entries;
    if (chapter == 1) position = 1;
    if (chapter == static_cast<int32_t>(ChapterIcons.size())) position = 0;
    ScrollRect_Chapter->SetVerticalNormalizedPosition(position);
  }
  // The content goes back to its top on each change, even when the chapter list keeps its place.
  if (ScrollRect_Content) ScrollRect_Content->SetVerticalNormalizedPosition(1);
  if (ui_AutoBalanceDescription)
    ui_AutoBalanceDescription->SetView_Normal(stageType, lastLevel, difficultyType);
  if (ui_AbilityDataList) ui_AbilityDataList->SetView(stageType, currentChapter);
  if (ui_DropDataItemList) ui_DropDataItemList->SetView_NormalDrop(stageType, lastLevel, difficultyType);
  if (ui_ElementalDescription)
    if (Core* hub = Core::Instance())
      ui_ElementalDescription->SetView(
          hub->GetElementaltypesOfNormalChapter(StageDataUtils::GetChapter(lastLevel)));
  // Every icon is told its state, so the previously selected one is dimmed again without being
  // remembered.
  for (const auto& icon : ChapterIcons)
    if (icon) icon->SetSelect(icon->chapter == currentChapter);

  // The enum's name is part of the text keys, so renaming a difficulty value would also need new
  // keys in the text table.
  const std::string name = EnumToString(difficultyType);
  UiText::I2Format(Text_DifficultyType.Get(), "DifficultyType_" + name);
  UiText::I2Format(Text_DifficultyDescription.Get(), "DifficultyType_" + name + "_Description");
  if (Text_DifficultyDescription)
    Text_DifficultyDescription->color = StageDataUtils::GetDifficultyColor(difficultyType);
  UiText::I2Format(Text_DetailDescription.Get(), "DifficultyType_" + name + "_DescriptionDetail");
  UiText::I2Format(Text_ChapterTitle.Get(), "NormalStage_Chapter_" + std::to_string(chapter) + "_Name");

  // The on and off nodes of an arrow are switched as opposites, so exactly one of the two is asked
  // to show.
  const bool leftOff = static_cast<int32_t>(difficultyType) < 1;
  Show(LeftButton_Off.Get(), leftOff);
  Show(LeftButton_On.Get(), !leftOff);
  // Both limits must hold: a higher difficulty has to exist, and the player has to have opened
  // beyond the current one. This matches the conditions in OnDifficultyRightButtonClicked and must
  // change with them.
  const bool rightOn =
      difficultyType < StageDataUtils::CurrentMaxDifficulty && difficultyType < OpenedDifficulty();
  Show(RightButton_Off.Get(), !rightOn);
  Show(RightButton_On.Get(), rightOn);

  // Kept in a member because an unstored task would be destroyed at the end of this statement. A
  // further fill replaces the stored task.
  rebuild_ = RebuildLayoutsNextFrame();
}

engine::Task<void> UI_PopUp_HelpInform_DetailDifficulty::RebuildLayoutsNextFrame() {
  // Taken before the wait, because the popup may be destroyed in the meantime. After resuming,
  // members are reached through the checked guide pointer and not through this.
  engine::Ref<UI_PopUp_HelpInform_DetailDifficulty> self(this);
  co_await engine::NextFrame();
  UI_PopUp_HelpInform_DetailDifficulty* guide = self.Get();
  if (!guide) co_return;
  // The blocks first, so the content's column sees their new heights.
  for (engine::GameObject* block :
       {guide->Content_ClearDataItemList.Get(), guide->Content_DropDataItemList.Get(),
        guide->Content_Description.Get(), guide->Content_AbilityDataList.Get()})
    if (block)
      if (auto* rect = block->GetComponent<engine::RectTransform>())
        engine::LayoutRebuilder::ForceRebuild(rect);
  if (guide->ScrollView_Content) engine::LayoutRebuilder::ForceRebuild(guide->ScrollView_Content.Get());
}

// Does nothing at the lowest difficulty. The chapter is worked out from lastLevel, so this relies
// on GetChapter giving back the chapter whose last stage was stored.
void UI_PopUp_HelpInform_DetailDifficulty::OnDifficultyLeftButtonClicked() {
  if (static_cast<int32_t>(difficultyType) <= 0) return;
  SetView_Normal(static_cast<DifficultyType>(static_cast<int32_t>(difficultyType) - 1),
                 StageDataUtils::GetChapter(lastLevel), false);
}

void UI_PopUp_HelpInform_DetailDifficulty::OnDifficultyRightButtonClicked() {
  // Tested before the opened difficulty, so at the highest difficulty the player gets the
  // last-difficulty message and not the one for a difficulty still to be opened.
  if (difficultyType >= StageDataUtils::CurrentMaxDifficulty) {
    Toast("UI_LastDifficultyTooltip");
    return;
  }
  if (difficultyType < OpenedDifficulty())
    SetView_Normal(static_cast<DifficultyType>(static_cast<int32_t>(difficultyType) + 1),
                   StageDataUtils::GetChapter(lastLevel), false);
  else
    Toast("UI_NextDifficultyTooltip");
}

// Keeps the difficulty, and passes false so the chapter list stays where the player scrolled it.
void UI_PopUp_HelpInform_DetailDifficulty::OnChapterButtonClicked(int32_t chapter) {
  SetView_Normal(difficultyType, chapter, false);
}

// Closes by name through the popup manager instead of switching the object off directly, so the
// manager handles the closing.
void UI_PopUp_HelpInform_DetailDifficulty::Hide() {
  Core* hub = Core::Instance();
  if (hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
}

// Switches five of the content blocks together; Content_ClearDataItemList and
// Content_AbilityDataList are not among them and keep their state.
void UI_PopUp_HelpInform_DetailDifficulty::ContentOnOff(bool OnOff) {
  for (engine::GameObject* block :
       {Content_Title.Get(), Content_Monster.Get(), Content_DropDataItemGradeList.Get(),
        Content_DropDataItemList.Get(), Content_Description.Get()})
    Show(block, OnOff);
}

// The static flag makes later calls return early, so the layout is not extended twice and its
// nodes don't get a second set of components.
void InstallDifficultyHelpScreens() {
  static bool extended = false;
  if (extended) return;
  extended = true;
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/" + std::string(UI_PopUp_HelpInform_DetailDifficulty::Name), "ui_ingame_difficulty",
      [](engine::GameObject& root) {
        // Deepest first, so the guide finds its parts when it wakes.
        if (engine::GameObject* list = root.FindChild("ChapterList"))
          for (int32_t i = 0; i < list->transform()->childCount(); ++i)
            list->transform()->GetChild(i)->gameObject()->AddComponent<UI_HelpInformItem_ChapterIcon>();
        if (engine::GameObject* part = root.FindChild("ui_AutoBalanceDescription"))
          part->AddComponent<UI_AutoBalance_Description>();
        if (engine::GameObject* part = root.FindChild("ui_DropDataItemList"))
          part->AddComponent<UI_DropData_ItemList>();
        if (engine::GameObject* part = root.FindChild("ui_AbilityDataList"))
          part->AddComponent<UI_AbilityDataList>();
        if (engine::GameObject* part = root.FindChild("ui_ElementalDescription"))
          part->AddComponent<UI_Elemental_Description>();
        // Added last because its Awake looks up the components attached above; added earlier, it
        // would store null for them and leave ChapterIcons empty.
        root.AddComponent<UI_PopUp_HelpInform_DetailDifficulty>();
      });
}

}  // namespace halvane

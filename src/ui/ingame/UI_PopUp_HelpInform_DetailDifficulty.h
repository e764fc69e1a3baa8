#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

class UI_AbilityDataList;

// One chapter of the guide's chapter list: its name and map icon, dimmed unless selected. The
// chapter is the number its node is named after ("ChapterIcon_3").
class UI_HelpInformItem_ChapterIcon final : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override { SetView(); }
  void SetView();
  void SetSelect(bool OnOff);

  int32_t chapter = 1;
  engine::Ref<engine::TextMeshText> Text_Chapter;
  engine::Ref<engine::Image> Img_Chapter, Img_ChapterBG;
  engine::Ref<engine::GameObject> Obj_UnSelected;
};

// How much stronger a difficulty's monsters and rewards are, as percentages.
class UI_AutoBalance_Description final : public engine::Component {
 public:
  void Awake() override;
  void SetView_Normal(GameDefine::StageType stageType, int32_t level,
                      GameDefine::DifficultyType difficultyType);
  void ResetView();
  // The rate of a difficulty as a whole percentage, cut toward zero (1.25 is "125%").
  static std::string RateText(float rate);

  engine::Ref<engine::TextMeshText> Text_ATK, Text_DEF, Text_HP, Text_EXP, Text_Gold;
  engine::Ref<engine::TextMeshText> Text_TestRealATK, Text_TestRealDEF, Text_TestRealHP, Text_TestRealEXP;

  // The strongest of the five first-floor monsters of the balance row "MapTool_Mob" at their
  // highest level less one (empty, "0" and boss keys left out): attack, the highest defence, HP
  // and EXP. None without the row.
  struct Strength {
    float atk = 0, def = 0, hp = 0, exp = 0;
  };
  static std::optional<Strength> FirstFloorStrength();

 private:
  void WireTexts();
  void ShowTestStrength();
};

// One grade's preview: its item background and its name in the grade's colour.
class UI_DropData_ItemGradePreview final : public engine::Component {
 public:
  void Awake() override;
  void SetView(int32_t grade);

  engine::Ref<engine::Image> Image_GradeBG, Image_Mark;
  engine::Ref<engine::TextMeshText> Text_Grade;
};

// The guide's drop-list area: its slot areas stay empty.
class UI_DropData_ItemList final : public engine::Component {
 public:
  void Awake() override;
  void SetView_NormalDrop(GameDefine::StageType stageType, int32_t level,
                          GameDefine::DifficultyType difficultyType);
  void ResetList();

  engine::Ref<engine::GameObject> Parent_NormalSlot, Parent_BossSlot;
};

// The chapter's elements: one image per element, Fire first.
class UI_Elemental_Description final : public engine::Component {
 public:
  void Awake() override;
  void SetView(GameDefine::ElementalType elementalType);
  void SetView(const std::vector<GameDefine::ElementalType>& elementalTypes);
  void ResetList();
  void OnClickButton(GameDefine::ElementalType /*elementalType*/) {}

  std::vector<engine::Ref<engine::Image>> ImgList_elemental;
};

// The stage difficulty guide "UI_PopUp_HelpInform_DetailDifficulty": for a chapter and a
// difficulty, the difficulty's texts, how much stronger its monsters and rewards are, the
// chapter's ability cards (tap one for its description), its elements and the chapter list.
// It shows its layout as it is until a chapter or an arrow is tapped.
class UI_PopUp_HelpInform_DetailDifficulty final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HelpInform_DetailDifficulty";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  // Shown by its name alone (the stage card's help button), the guide fills itself: the difficulty
  // it last showed (Normal at first) for the chapter it last showed, else the lobby's chapter.
  void OnEnable() override;

  void SetView(const std::vector<std::string>& /*args*/) {}
  void SetView_Normal(GameDefine::DifficultyType difficultyType, int32_t chapter, bool UpdateScroll);
  void OnDifficultyLeftButtonClicked();
  void OnDifficultyRightButtonClicked();
  void OnChapterButtonClicked(int32_t chapter);
  void Hide() override;
  void ContentOnOff(bool OnOff);

  engine::Ref<engine::GameObject> Content_Title, Content_Monster, Content_DropDataItemGradeList,
      Content_ClearDataItemList, Content_DropDataItemList, Content_Description, Content_AbilityDataList;
  engine::Ref<engine::ScrollRect> ScrollRect_Chapter, ScrollRect_Content;
  engine::Ref<engine::RectTransform> ScrollView_Content;
  engine::Ref<UI_AutoBalance_Description> ui_AutoBalanceDescription;
  engine::Ref<UI_DropData_ItemList> ui_DropDataItemList;
  engine::Ref<UI_AbilityDataList> ui_AbilityDataList;
  engine::Ref<UI_Elemental_Description> ui_ElementalDescription;
  std::vector<engine::Ref<UI_HelpInformItem_ChapterIcon>> ChapterIcons;
  engine::Ref<engine::TextMeshText> Text_DifficultyType, Text_DifficultyDescription, Text_ChapterTitle,
      Text_DetailDescription;
  engine::Ref<engine::GameObject> LeftButton_On, LeftButton_Off, RightButton_On, RightButton_Off;
  GameDefine::DifficultyType difficultyType = GameDefine::DifficultyType::Normal;
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  int32_t startLevel = 0, lastLevel = 0, currentChapter = 0;

 private:
  // The highest normal difficulty the player has opened.
  GameDefine::DifficultyType OpenedDifficulty() const;
  engine::Task<void> RebuildLayoutsNextFrame();
  engine::Task<void> rebuild_;
};

// Adds the guide's scripts to its layout and its back-key row's operation; run again, it
// changes nothing.
void InstallDifficultyHelpScreens();

}  // namespace halvane

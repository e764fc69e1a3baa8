#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/UI_Popup_SelectShot.h"

namespace halvane {

// The stage-failed notice: the stage type's name in its text; the close action runs when it hides.
class UI_Popup_StageNotice_ClearFail final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_Popup_StageNotice_ClearFail";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void SetView(GameDefine::StageType stageType, std::function<void()> closeAction);
  void OnCloseButtonClicked() override { HideSelf(); }
  void HideCallback() override;

  engine::Ref<engine::TextMeshText> Text_ClearFail;
  std::function<void()> OnCloseAction;

 private:
  bool hooked_ = false;
};

// The stage-cleared notice: one cell per reward, each showing its item; it closes by itself after
// CloseSeconds of real time.
class UI_Popup_StageNotice_ClearResult final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_Popup_StageNotice_ClearResult";
  static constexpr double CloseSeconds = 8.0;
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnDisable() override { closeTimer_.Dispose(); }
  void SetView(std::vector<MSP_ItemData> inRewardList, std::function<void()> closeAction);
  void ResetItems();
  void SetData();
  void SetCloseTimer();
  void OnCloseButtonClicked() override { HideSelf(); }
  void HideCallback() override;

  std::vector<MSP_ItemData> rewardList;
  engine::Ref<engine::Transform> scrollContent;
  engine::Ref<engine::TextMeshText> Text_Exp;
  std::vector<engine::Ref<Item_Item>> despawnList;
  std::function<void()> OnCloseAction;

 private:
  void Despawn(Item_Item* cell);
  std::vector<RecordPtr<MSP_ItemData>> cellData_;
  engine::Subscription closeTimer_;
  bool hooked_ = false;
};

// The notice that a chapter has opened: its name, its map icon and the abilities it brings.
class UI_PopUp_ChapterOpened final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_PopUp_ChapterOpened";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void SetView(int32_t value);
  void SetShotInfoView();
  void HideAllTooltips();
  void OnShotItemButtonClicked(int32_t index);
  void HideCallback() override;

  int32_t ChapterNum = 0;
  engine::Ref<engine::Image> Image_ChapterIcon;
  engine::Ref<engine::TextMeshText> Text_ChapterName;
  engine::Ref<engine::GameObject> Obj_ChapterInfo, Obj_NewAbilities;
  std::vector<engine::Ref<UI_Popup_SelectShot_SlotItem>> itemList;

 private:
  bool hooked_ = false;
};

// The notices' component types, for the content's templates.
void RegisterStageNoticeComponentTypes();

}  // namespace halvane

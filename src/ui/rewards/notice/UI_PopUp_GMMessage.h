#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/Toggle.h"
#include "hub/OutGameProtocol.h"

namespace halvane {

// The operators' notice list "UI_PopUp_GMMessage": one pooled row per notice, numbered from the
// bottom, and a toggle that keeps the list from opening by itself again today.
class UI_PopUp_GMMessage final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GMMessage";
  static constexpr std::string_view ShowTodayKey = "UI_Popup_GMMessage_ShowToday";
  static constexpr std::string_view RowTemplate = "Item_GMMessage";

  // Whether the list may open by itself: it was not closed with the toggle on today.
  static bool CheckShow();

  void Awake() override;
  void SetView(const RES_OutGame_MainMenu_Notice& notices);
  void RefreshView();
  // The close button and the back key: keeps today's dismissal when the toggle is on, then
  // offers the due survey and the tutorial check.
  void Hide();

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Transform> scrollViewContent;
  std::optional<RES_OutGame_MainMenu_Notice> NoticeData;
  bool Initalize = true;
};

// One row of the list.
class Item_GMMessage final : public engine::Component {
 public:
  void Awake() override;
  void SetData(const Admin_Notice& notice, int32_t index, bool GetReward);
  void ClickItem();

  engine::Ref<engine::Image> BannerImg;
  engine::Ref<engine::TextMeshText> text_No, text_Title, text_Date;
  Admin_Notice data;
  bool IsGetReward = false;
};

// One notice with its reward row, its link button and its receive buttons.
class UI_PopUp_GMMessage_Detail final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GMMessage_Detail";
  static constexpr float ImageWidth = 650;
  static constexpr float RewardRowHeight = 120;

  void Awake() override;
  void SetData(const Admin_Notice& notice, bool isGetReward);
  void Hide();
  void Click_Link();
  void Click_Recieve();

  // The notice's reward as item records: keys and counts paired up to the shorter list. A list
  // that is no JSON array of the right kind reads as empty, with an error line.
  static std::vector<MSP_ItemData> RewardItems(const Admin_Notice& notice);
  static std::vector<std::string> RewardKeys(const Admin_Notice& notice);

  engine::Ref<engine::TextMeshText> textTitle, textDate, textMessage;
  engine::Ref<engine::GameObject> Btn_Link, Btn_GetReward, Btn_AlreadyGetReward;
  engine::Ref<engine::Image> PopupImg;
  engine::Ref<engine::Transform> Item_List;
  std::optional<std::string> link;
  Admin_Notice data;
  base::Vector2 Text_height;
  base::Vector2 Text_FixedHeight;

 private:
  engine::Task<void> OpenShopLink(std::string shopKey);
  engine::Task<void> Receive(Admin_Notice notice);
  bool claiming_ = false;
};

// Registers the popups' component types, their back-key operations and the lobby's daily test
// and the hub's notice screen, in place of their stand-ins.
void RegisterNoticeComponentTypes();
void InstallNoticeScreens();

}  // namespace halvane

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace halvane {

// The mails of an answer's `Items` in the answer's order: the outer map in order, each entry's
// inner map in order. Bytes that are no mail are left out, with an error line.
std::vector<MSP_MailData> DecodeMails(const MailDatasetMap& items);

// The mail box "UI_PopUp_MailBox": the server's mails in the order it sends them, one recycled
// row each; a row's confirmation or the receive-all button takes them, and the items of every
// mail that left the list show in the reward list. The client neither sorts nor expires mails.
class UI_PopUp_MailBox final : public engine::Component,
                               public MailBoxPopupLink,
                               public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_MailBox";
  static constexpr std::string_view RowTemplate = "PopUpPools/Item_MailBox";
  static constexpr float CellSize = 100;

  void Awake() override;

  void Init() override;
  engine::Task<void> SetView(int32_t tabIndex) override;
  // Every tab reloads the whole list.
  void Click_Tab(int32_t TabIndex);
  void Click_GetALL();
  // Shows the new list (when given) and the reward list of the held mails it lacks; gives those.
  std::vector<MSP_MailData> UpdateView(const std::optional<std::vector<MSP_MailData>>& mailList);
  // Hides the box; with no popup left open, asks the tutorial director for a due tutorial.
  void Hide();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // Sends a receive of the mails (3301); on success updates the open box with the mails left and
  // reloads the hero and item sets when heroes or equipment came. Whether the server answered
  // with success.
  static engine::Task<bool> Receive(std::vector<std::string> ids);

  std::vector<MSP_MailData> Datas;
  // What the last receive could not deliver (ReceiveItemResultType bits); only logged, no message.
  int32_t LastResultType = 0;
  engine::Ref<engine::RecyclingScroller> scroller;
  engine::Ref<engine::GameObject> emptyMessage, btn_ON, btn_OFF;
};

// One mail of the box: its group's icon, its title, its age and remaining holding time in hours,
// and a strip of item cells that only grows.
class Item_MailBox final : public engine::RecyclingCellView {
 public:
  static constexpr int64_t ShownRemainingHours = 14 * 24;
  static constexpr float ItemScale = 0.45f;
  static constexpr float ItemStep = 48;  // a scaled cell and its gap along the strip

  void Awake() override;
  void SetDatas(const MSP_MailData& data);
  void Reload();
  // A mail with items asks for a confirmation, then receives it.
  void ReadMail();

  const std::optional<MSP_MailData>& data() const { return _data; }

  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::TextMeshText> Text_Title, Text_RemainTime, Text_SendTime;
  engine::Ref<engine::Transform> ItemContent;

 private:
  std::optional<MSP_MailData> _data;
};

// One item of a mail: background, icon and count.
class Item_MailBox_Item final : public engine::RecyclingCellView {
 public:
  engine::Task<void> SetView(MSP_ItemData Data, float scale);
  // Shows or hides the background, the icon and the count container together.
  void Invisible(bool visible);
  // Currencies whose counts are never shortened.
  static bool IsNonCompressionCost(const MSP_ItemData& item);
  // The icon path (below "Icons/") of the item by its schema, from the rows the store holds.
  static std::string IconPath(const MSP_ItemData& item);

  engine::Ref<engine::GameObject> Background, CountContainer;
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::TextMeshText> CountText;
};

// An ordered row of item cells.
class Item_MailBox_Item_Row final : public engine::Component {
 public:
  // The row's cells are its children, in order.
  void Awake() override;
  void SetData(const std::vector<MSP_ItemData>& data, bool isCenter);
  std::vector<engine::Ref<Item_MailBox_Item>> Items;
};

// A read view of one mail: its texts and its items, and a receive button.
class UI_PopUp_MailBox_Read final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_MailBox_Read";
  static constexpr std::string_view CellTemplate = "PopUpPools/Item_MailBox_Item";
  static constexpr float CellSize = 90;

  void Awake() override;
  void SetView(const MSP_MailData& data);
  void Click_GetItem();
  void Hide();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::TextMeshText> Text_Title, Text_Message;
  engine::Ref<engine::RecyclingScroller> scroller;
  std::vector<MSP_ItemData> ItemList;

 private:
  engine::Task<void> GetItem(std::string id);
  std::optional<MSP_MailData> _data;
};

// A one-line summary of a mail or of one item, spawned by name by the stage notices.
class Item_MaillBox_Get final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Item_MaillBox_Get";
  void Awake() override;
  void SetDatas(const MSP_MailData& data);
  void SetDatas(const MSP_ItemData& data);
  static bool IsNonCompressionCost(const MSP_ItemData& item) {
    return Item_MailBox_Item::IsNonCompressionCost(item);
  }
  // Asks the server for the mail list; the answer is not used.
  void Click_GetMailItem();

  engine::Ref<engine::GameObject> Background;
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::TextMeshText> CountText, CommentText;
};

// The mail button with a count of the gifts waiting on the device.
class UI_MailBox final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "PopUpPools/UI_MailBox";
  void OnEnable() override;
  void Awake() override;
  void ShowMailCount();
  void ShowPopUp();

  engine::Ref<engine::GameObject> CountBadge;
  engine::Ref<engine::TextMeshText> CountText;

 private:
  bool shownBefore_ = false;
};

void RegisterMailBoxComponentTypes();

}  // namespace halvane

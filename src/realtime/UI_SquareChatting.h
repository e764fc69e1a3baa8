#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Subscription.h"
#include "engine/ui/RecyclingScroller.h"
#include "hub/SquareChattingLink.h"
#include "realtime/ChattingManager.h"

namespace engine {
class InputField;
class Slider;
class RectTransform;
class TextMeshText;
class Button;
}  // namespace engine

namespace halvane {

class PhotonChatManager;

// One line of the chat list: the sender's name and the line, as plain text (lines come from
// other players, so rich-text tags are shown as typed, never read).
class UI_SquareChattingItem final : public engine::RecyclingCellView {
 public:
  engine::Ref<engine::TextMeshText> Text_Name;
  engine::Ref<engine::TextMeshText> Text_Message;
  void SetLine(const ChatMsgInfo& line);
};

// The plaza HUD's chat panel: joins a world channel, shows the world lines of the store in a
// recycling list, puts each received line over its sender's hero, and sends the player's lines
// under the anti-flood rule (three within 3 s bar sending for 30 s).
class UI_SquareChatting final : public SquareChattingLink {
 public:
  // Templates (content/templates/ui/ingame/UI_SquareChatting.json): the panel, which the HUD
  // template holds in its ui_SquareChatting slot, and the list's three items.
  static constexpr std::string_view TemplatePath = "OutGame/UI_SquareChatting";
  static constexpr std::string_view ItemSelf = "OutGame/SquareChatting/ItemPrefab_Self";
  static constexpr std::string_view ItemOther = "OutGame/SquareChatting/ItemPrefab_Other";
  static constexpr std::string_view ItemEntry = "OutGame/SquareChatting/ItemPrefab99";
  // The panel's and the items' component types, as the templates name them.
  static void RegisterComponentTypes();

  engine::Ref<engine::RecyclingScroller> mLoopListView;
  engine::Ref<engine::InputField> Text_Message;
  engine::Ref<engine::Slider> slider_SizeControl;
  engine::Ref<engine::RectTransform> Rect_Scale;
  engine::Ref<engine::Button> Button_Send;
  // The chat connection lines go out through; unset: the hub's.
  engine::Ref<PhotonChatManager> chatConnection;

  int32_t channelID = 0;
  ChatType chatType = ChatType::World;
  float baseHeight = 400, minHeight = 150, maxHeight = 600;
  int32_t ChatBanContinuousCount = 3;
  double ChatBanContinuousSec = 3;
  double ChattingBanSec = 30;
  // When the last ban started, in seconds of real time.
  double ChattingBanTime = -std::numeric_limits<double>::infinity();
  int32_t CurrentChatCount = 0;
  std::vector<engine::Subscription> ChatCountTimer;
  static constexpr int32_t TypedCharacterLimit = 200;

  void Init(int32_t channelID) override;
  void GetMsgFromPhoton(const Data_ChattingChannel_Info& info);
  void OnSendMsgBtnClicked();
  void OnChattingSizeChanged();
  void InitItem();
  void ResetItem();
  void RefreshAllShownItem();
  void AddChatCount();
  void RemoveChatCount();
  // The HUD's panel, when it is this kind.
  static UI_SquareChatting* GetChattingUI();

  // The lines sent (what went to the chat connection), for the HUD's tests and the log.
  int32_t sentLines() const { return sent_; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ChattingManager_Type* Store() const;
  engine::RecyclingCellView* OnGetItemByIndex(engine::RecyclingScroller& list, int32_t index);
  void ResetObservings();
  int32_t OwnAccount() const;
  void Send(const std::string& text);

  engine::Subscription ObserveEnter, SizeChangedTimer;
  ChattingManager_Type fallback_;
  PhotonChatManager* Chat() const;
  int32_t sent_ = 0;
  bool listReady_ = false;
  uint64_t submitToken_ = 0, sliderToken_ = 0, sendToken_ = 0;
};

}  // namespace halvane

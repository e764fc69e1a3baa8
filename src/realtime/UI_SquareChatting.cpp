/*
 * Runs the world chat panel from connection to screen. Init picks the store, binds the list and
 * starts the keypad Enter poll. Received lines enter through GetMsgFromPhoton, which appends to
 * the store before the list reads its count, and OnGetItemByIndex then turns an index back into a
 * line and a cell. Typed lines go through OnSendMsgBtnClicked, which checks the ban, trims, and
 * hands over to Send and AddChatCount. Send adds nothing to the store or the list itself. Timers
 * and the Enter poll capture the panel, so ResetObservings ends them on disable and destroy.
 */
#include "realtime/UI_SquareChatting.h"

#include <cctype>

#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "realtime/PhotonChatManager.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). The two bytes C3 A9 give 1:
// C3 masks to C0 and counts, A9 masks to 80 and does not.
int32_t Characters(std::string_view utf8) {
  int32_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The cast to unsigned char matters, as std::isspace is undefined for negative values and UTF-8
// bytes can be negative chars. For "  hi " from stops at 2 and to at 4, giving "hi"; a text of
// spaces alone gives an empty string.
std::string Trimmed(const std::string& s) {
  size_t from = 0, to = s.size();
  while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
  return s.substr(from, to - from);
}

}  // namespace

void UI_SquareChattingItem::SetLine(const ChatMsgInfo& line) {
  // Names and lines are other players' words: their tags show as typed, whatever the template.
  if (Text_Name) {
    Text_Name->SetRichText(false);
    Text_Name->SetText(line.mStrNickName.str());
  }
  if (Text_Message) {
    Text_Message->SetRichText(false);
    Text_Message->SetText(line.mSrtMsg.str());
  }
}

// The strings are the names templates use, so renaming one breaks its binding. The flood limits,
// channelID and chatConnection are not registered here.
void UI_SquareChatting::RegisterComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_SquareChatting>("UI_SquareChatting")
      .ComponentRef("mLoopListView", &UI_SquareChatting::mLoopListView)
      .ComponentRef("Text_Message", &UI_SquareChatting::Text_Message)
      .ComponentRef("slider_SizeControl", &UI_SquareChatting::slider_SizeControl)
      .ComponentRef("Rect_Scale", &UI_SquareChatting::Rect_Scale)
      .ComponentRef("Button_Send", &UI_SquareChatting::Button_Send)
      .Float("baseHeight", &UI_SquareChatting::baseHeight)
      .Float("minHeight", &UI_SquareChatting::minHeight)
      .Float("maxHeight", &UI_SquareChatting::maxHeight);
  types.Register<UI_SquareChattingItem>("UI_SquareChattingItem")
      .ComponentRef("Text_Name", &UI_SquareChattingItem::Text_Name)
      .ComponentRef("Text_Message", &UI_SquareChattingItem::Text_Message);
}

// Null when no panel is current or the current one is of another kind.
UI_SquareChatting* UI_SquareChatting::GetChattingUI() {
  return dynamic_cast<UI_SquareChatting*>(SquareChattingLink::Current());
}

void UI_SquareChatting::Awake() { SquareChattingLink::SetCurrent(this); }

// Looked up anew on each use, and null when neither source has a connection, so callers check it.
PhotonChatManager* UI_SquareChatting::Chat() const {
  if (PhotonChatManager* chat = chatConnection.Get()) return chat;
  return PhotonChatManager::FromCore();
}

// The template wires the controls after the panel wakes: they are heard from here.
void UI_SquareChatting::Start() {
  if (engine::Button* send = Button_Send.Get())
    sendToken_ = send->onClick.Subscribe([this] { OnSendMsgBtnClicked(); });
  if (engine::Slider* slider = slider_SizeControl.Get())
    sliderToken_ = slider->onValueChanged.Subscribe([this](float) { OnChattingSizeChanged(); });
  // Enter in the field sends the line, as the button does.
  if (engine::InputField* field = Text_Message.Get())
    submitToken_ = field->onSubmit.Subscribe([this](const std::string&) { OnSendMsgBtnClicked(); });
}

// The handlers capture this panel, so each is removed with the token Start kept. The link is
// cleared only while it still names this panel, so a newer one that has taken over stays current.
void UI_SquareChatting::OnDestroy() {
  if (engine::Button* send = Button_Send.Get()) send->onClick.Unsubscribe(sendToken_);
  if (engine::Slider* slider = slider_SizeControl.Get()) slider->onValueChanged.Unsubscribe(sliderToken_);
  if (engine::InputField* field = Text_Message.Get()) field->onSubmit.Unsubscribe(submitToken_);
  ResetObservings();
  if (SquareChattingLink::Current() == this) SquareChattingLink::SetCurrent(nullptr);
}

// Never null: without a ChattingManager the panel's own fallback_ serves, which lets callers use
// the result unchecked. The cast is needed because this method is const while the store is written
// to.
ChattingManager_Type* UI_SquareChatting::Store() const {
  ChattingManager* store = ChattingManager::FromCore();
  return store ? &store->Get(chatType) : const_cast<ChattingManager_Type*>(&fallback_);
}

// Send stamps lines with this number and OnGetItemByIndex compares against it to pick the own-line
// item, so both must keep using the same source. It is 0 when neither source exists.
int32_t UI_SquareChatting::OwnAccount() const {
  if (PhotonChatManager* chat = Chat()) return chat->OwnAccount();
  InstantDeviceID* id = InstantDeviceID::FromCore();
  return id ? id->GetUniqueID() : 0;
}

void UI_SquareChatting::Init(int32_t channel) {
  CurrentChatCount = 0;
  channelID = channel;
  // Set before InitItem, because Store picks the list's lines by chatType.
  chatType = ChatType::World;
  InitItem();
  PhotonChatManager* chat = Chat();
  if (chat) chat->Init_WorldChannel(channelID);
  if (engine::InputField* field = Text_Message.Get()) {
    // A character is taken while the text holds at most 200, so a line reaches 201.
    field->onValidateInput = [](const std::string& text, int32_t, char32_t added) -> char32_t {
      return Characters(text) <= TypedCharacterLimit ? added : 0;
    };
  }
  if (chat) chat->CheckConnect();
  // Ends the poll of an earlier Init so that two never run together. The new one stops on disable,
  // and only another Init starts it again.
  ObserveEnter.Dispose();
  ObserveEnter = engine::EveryUpdate([this](int64_t) {
    if (engine::InputActions::Current().GetKeyDown(engine::Key::KeypadEnter)) OnSendMsgBtnClicked();
  });
  ObserveEnter.AddTo(this, engine::EndOn::Disable);
}

// The list pulls its cells through this callback. listReady_ is set even without a list, so
// GetMsgFromPhoton does not call this again for each line.
void UI_SquareChatting::InitItem() {
  listReady_ = true;
  if (engine::RecyclingScroller* list = mLoopListView.Get())
    list->InitListView(Store()->TotalItemCount(), [this](engine::RecyclingScroller& l, int32_t index) {
      return OnGetItemByIndex(l, index);
    });
}

void UI_SquareChatting::ResetItem() {
  if (engine::RecyclingScroller* list = mLoopListView.Get()) {
    list->SetListItemCount(Store()->TotalItemCount(), true);
    list->ReloadData(1);
  }
}

void UI_SquareChatting::RefreshAllShownItem() {
  if (engine::RecyclingScroller* list = mLoopListView.Get()) list->RefreshActiveCellViews();
}

// Entry notices use their own item whoever they concern; only Str lines are split into own and
// others'. An index without a line, or another message type, yields no cell.
engine::RecyclingCellView* UI_SquareChatting::OnGetItemByIndex(engine::RecyclingScroller& list,
                                                               int32_t index) {
  const ChatMsgInfo* line = Store()->GetChatMsgByIndex(index);
  if (!line) return nullptr;
  std::string_view path;
  if (line->mMsgType == ChatMsgType::EntryInformation)
    path = ItemEntry;
  else if (line->mMsgType == ChatMsgType::Str)
    path = line->mPersonId == OwnAccount() ? ItemSelf : ItemOther;
  else
    return nullptr;
  engine::RecyclingCellView* view = list.GetCellView(path);
  // The cast also covers a null view or one of another class, which is returned unfilled.
  if (auto* item = dynamic_cast<UI_SquareChattingItem*>(view)) item->SetLine(*line);
  return view;
}

void UI_SquareChatting::GetMsgFromPhoton(const Data_ChattingChannel_Info& info) {
  ChattingManager_Type* store = Store();
  store->AppendMsg(info);
  // A line may arrive before Init; the list is then set up here, with the new line already in the
  // store.
  if (!listReady_) InitItem();
  if (engine::RecyclingScroller* list = mLoopListView.Get()) {
    list->SetListItemCount(store->TotalItemCount());
    list->ReloadData(1);
  }
  // The speech over the hero does not depend on the list being there.
  if (PlayerManager* party = PlayerManager::Current())
    party->SetSpeechPlayer(info.userID, info.message.str());
}

// Shared by the button, the field's submit and keypad Enter. If two fire for one press, the second
// finds the field already emptied and stops.
void UI_SquareChatting::OnSendMsgBtnClicked() {
  engine::InputField* field = Text_Message.Get();
  if (!field) return;
  const double now = engine::Time::unscaledTime();
  // The starting value of minus infinity makes the difference infinite, so the first line passes.
  // With a ban begun at 100 s, a try at 130 s is still refused and one at 130.5 s passes. A
  // refused try leaves the typed text in place.
  if (now - ChattingBanTime <= ChattingBanSec) return;
  if (field->text().empty()) return;
  const std::string text = Trimmed(field->text());
  if (!text.empty() && chatType == ChatType::World) {
    Send(text);
    AddChatCount();
  }
  // Spaces alone are cleared too, without being sent or counted.
  field->SetText("");
}

void UI_SquareChatting::Send(const std::string& text) {
  Data_ChattingChannel_Info line;
  line.msgType = ChatMsgType::Str;
  line.message = text;
  line.userID = OwnAccount();
  if (Core* core = Core::Instance(); core && core->userSecureDataManager) {
    line.userImage = core->userSecureDataManager->GetCurrentCostumeData();
    const base::Text title = core->userSecureDataManager->GetData("EquippedTitleMission");
    // Stays -1 when no title is stored or std::stoi throws, for text that is no number or is out
    // of range. Digits followed by other text still parse: "12a" gives 12.
    line.titleIndex = -1;
    if (!title.IsNullOrEmpty()) {
      try {
        line.titleIndex = std::stoi(title.str());
      } catch (const std::exception&) {
      }
    }
  }
  if (InstantDeviceID* id = InstantDeviceID::FromCore()) line.name = id->GetNickName();
  Data_ChattingChannel body;
  body.type = ChattingChannelType::World;
  // The line is written to JSON first and travels as a string inside the channel body, which is
  // written in turn when published.
  body.json = ChatBodies::Write(line);
  // Counted before the channel is checked, so a line that ends in the log below counts as well.
  ++sent_;
  // The game server publishes it on the world channel with the sender it knows.
  PhotonChatManager* chat = Chat();
  if (chat && chat->chatClient() && !chat->worldChannel.empty())
    chat->chatClient()->PublishMessage(chat->worldChannel, ChatBodies::Write(body));
  else
    GameUtils::Log("UI_SquareChatting / no world channel: the line stays here");
}

// Each line adds one and its own timer takes one off 3 s later. Lines at 0, 1 and 2 s bring the
// count to 3, so the ban starts at 2 s; the third line itself has already gone out. Unscaled time
// keeps the rule independent of the game's time scale.
void UI_SquareChatting::AddChatCount() {
  ++CurrentChatCount;
  if (CurrentChatCount >= ChatBanContinuousCount) ChattingBanTime = engine::Time::unscaledTime();
  engine::Subscription timer = engine::Timer(
      ChatBanContinuousSec, [this] { RemoveChatCount(); }, engine::TimeKind::Unscaled);
  timer.AddTo(this);
  ChatCountTimer.push_back(timer);
}

void UI_SquareChatting::RemoveChatCount() {
  // Init zeroes the count without ending running timers, so a late one must not take it below
  // zero.
  if (CurrentChatCount > 0) --CurrentChatCount;
  // Drops finished handles, which would otherwise pile up with every line sent.
  std::erase_if(ChatCountTimer, [](const engine::Subscription& s) { return s.IsDisposed(); });
}

void UI_SquareChatting::OnChattingSizeChanged() {
  engine::RectTransform* rect = Rect_Scale.Get();
  engine::Slider* slider = slider_SizeControl.Get();
  if (!rect || !slider) return;
  rect->SetSizeDelta({rect->sizeDelta().x, slider->value()});
  // Each slider step restarts the wait, so the list is rebuilt once the slider rests. Steps at 0,
  // 0.05 and 0.08 s give one rebuild at about 0.18 s, while the height follows at once.
  SizeChangedTimer.Dispose();
  SizeChangedTimer = engine::Timer(
      0.1, [this] { ResetItem(); }, engine::TimeKind::Unscaled);
  SizeChangedTimer.AddTo(this);
}

void UI_SquareChatting::ResetObservings() {
  SizeChangedTimer.Dispose();
  ObserveEnter.Dispose();
  for (const engine::Subscription& s : ChatCountTimer) s.Dispose();
  ChatCountTimer.clear();
}

void UI_SquareChatting::OnDisable() { ResetObservings(); }

}  // namespace halvane

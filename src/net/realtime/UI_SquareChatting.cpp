/*
 * Builds an in-game chat panel from code and runs it: drawing stored lines, sending typed ones and
 * limiting how fast they go out. RegisterTemplates hands the builders to the template registry,
 * and Init picks the channel, fills the list and starts listening for Enter. A typed line goes
 * from the button or key through OnSendMsgBtnClicked to Send, which publishes it but stores
 * nothing. Lines enter the list through GetMsgFromPhoton, which appends to the store that the list
 * callback reads by index. Timers and the Enter watch are dropped on disable as well as on
 * destroy.
 */
#include "net/realtime/UI_SquareChatting.h"

#include <cctype>

#include "battle/heroes/PlayerManager.h"
#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "net/InstantDeviceID.h"
#include "net/realtime/PhotonChatManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (those of the form 10xxxxxx).
// "é" is the bytes C3 A9: C3 is counted, A9 is not, so the result is 1. Because of this, the
// typing limit is equally long for every script.
int32_t Characters(std::string_view utf8) {
  int32_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Moves both ends inwards past white space: for "  hi " from stops at 2 and to at 4, giving "hi".
// Text made only of spaces gives an empty string. The casts matter because isspace is undefined
// for negative char values, which bytes of non-ASCII text can be.
std::string Trimmed(const std::string& s) {
  size_t from = 0, to = s.size();
  while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
  return s.substr(from, to - from);
}

// Size is added to the span between the anchors. Where the two anchors are equal on an axis it is
// the plain size; where they stretch from 0 to 1, a negative value is the total margin. A
// RectTransform already on the object is reused, so a root can be passed in safely more than once.
engine::RectTransform* Rect(engine::GameObject& o, base::Vector2 anchorMin, base::Vector2 anchorMax,
                            base::Vector2 size, base::Vector2 pivot = {0.5f, 0.5f}, base::Vector2 at = {}) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  if (!rt) rt = o.AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->pivot = pivot;
  rt->anchoredPosition = at;
  return rt;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
  return engine::GameObject::Create(name, &parent);
}

engine::TextMeshText* Label(engine::GameObject& o, int32_t size, base::Color color) {
  auto* text = o.AddComponent<engine::TextMeshText>();
  text->fontSize = static_cast<float>(size);
  text->color = color;
  // Lines are other players' words: tags show as typed.
  text->richText = false;
  return text;
}

// A list item: the sender's name over the line, tinted by whose line it is.
void BuildItem(engine::GameObject& root, base::Color tint, engine::TextMeshText::Alignment align) {
  Rect(root, {0, 1}, {1, 1}, {0, 72}, {0.5f, 1});
  root.AddComponent<engine::Image>()->color = tint;
  // This component has to sit on the root, since OnGetItemByIndex casts the cell view itself to
  // this type before filling it.
  auto* item = root.AddComponent<UI_SquareChattingItem>();
  engine::GameObject* name = Child(root, "Text_Name");
  Rect(*name, {0, 1}, {1, 1}, {-24, 26}, {0.5f, 1}, {0, -4});
  item->Text_Name = Label(*name, 20, base::Color(1, 0.85f, 0.4f, 1));
  item->Text_Name->alignment = align;
  engine::GameObject* line = Child(root, "Text_Message");
  // The two texts meet without overlapping. In a 72-high item the name covers 4 to 30 from the
  // top; the message is 72 - 34 = 38 high and starts 4 above the bottom, so it covers 30 to 68.
  // Change one height and the other must follow.
  Rect(*line, {0, 0}, {1, 1}, {-24, -34}, {0.5f, 0}, {0, 4});
  item->Text_Message = Label(*line, 22, base::Color(1, 1, 1, 1));
  item->Text_Message->alignment = align;
}

// The panel: a list of lines over an input row, and the height slider beside them.
void BuildPanel(engine::GameObject& root) {
  Rect(root, {0, 0}, {1, 0}, {0, 400}, {0.5f, 0}, {0, 160});
  root.AddComponent<engine::Image>()->color = base::Color(0, 0, 0, 0.45f);
  auto* panel = root.AddComponent<UI_SquareChatting>();
  // Relies on the Rect call above having already put a RectTransform on the root.
  panel->Rect_Scale = root.GetComponent<engine::RectTransform>();

  engine::GameObject* list = Child(root, "LoopListView");
  // The margins leave room for the neighbours. At a panel height of 400 the list is 320 high and
  // starts 10 down, so 70 stay free below it; the input row reaches up to 66. On the right 60 stay
  // free, and the slider takes the outer 50.
  Rect(*list, {0, 0}, {1, 1}, {-70, -80}, {0, 1}, {10, -10});
  list->AddComponent<engine::RectMask2D>();
  engine::GameObject* content = Child(*list, "Content");
  auto* contentRect = Rect(*content, {0, 1}, {1, 1}, {0, 0}, {0.5f, 1});
  auto* scroll = list->AddComponent<engine::ScrollRect>();
  scroll->content = contentRect;
  scroll->horizontal = false;
  auto* scroller = list->AddComponent<engine::RecyclingScroller>();
  scroller->spacing = 6;
  panel->mLoopListView = scroller;

  engine::GameObject* input = Child(root, "InputField_Message");
  Rect(*input, {0, 0}, {1, 0}, {-160, 56}, {0, 0}, {10, 10});
  input->AddComponent<engine::Image>()->color = base::Color(1, 1, 1, 0.9f);
  auto* field = input->AddComponent<engine::InputField>();
  engine::GameObject* typed = Child(*input, "Text");
  Rect(*typed, {0, 0}, {1, 1}, {-16, 0});
  field->textComponent = Label(*typed, 22, base::Color(0.1f, 0.1f, 0.1f, 1));
  engine::GameObject* hint = Child(*input, "Placeholder");
  Rect(*hint, {0, 0}, {1, 1}, {-16, 0});
  auto* hintText = Label(*hint, 22, base::Color(0.4f, 0.4f, 0.4f, 1));
  hintText->text = "...";
  field->placeholder = hintText;
  panel->Text_Message = field;

  engine::GameObject* send = Child(root, "Button_Send");
  Rect(*send, {1, 0}, {1, 0}, {130, 56}, {1, 0}, {-10, 10});
  send->AddComponent<engine::Image>()->color = base::Color(0.25f, 0.55f, 0.95f, 1);
  panel->Button_Send = send->AddComponent<engine::Button>();
  engine::GameObject* sendLabel = Child(*send, "Text");
  Rect(*sendLabel, {0, 0}, {1, 1}, {0, 0});
  auto* sendText = Label(*sendLabel, 22, base::Color(1, 1, 1, 1));
  sendText->text = "Send";
  sendText->alignment = engine::TextMeshText::Alignment::Center;

  engine::GameObject* slider = Child(root, "Slider_SizeControl");
  Rect(*slider, {1, 0}, {1, 1}, {40, -90}, {1, 1}, {-10, -10});
  slider->AddComponent<engine::Image>()->color = base::Color(1, 1, 1, 0.2f);
  auto* s = slider->AddComponent<engine::Slider>();
  s->direction = engine::Slider::Direction::BottomToTop;
  // The limits come from the panel component, so the panel must be added before the slider is set
  // up, and the range must be in place before the starting value.
  s->minValue = panel->minHeight;
  s->maxValue = panel->maxHeight;
  s->SetValueWithoutNotify(panel->baseHeight);
  engine::GameObject* handle = Child(*slider, "Handle");
  s->handleRect = Rect(*handle, {0, 0}, {1, 0}, {0, 30});
  handle->AddComponent<engine::Image>()->color = base::Color(1, 1, 1, 0.8f);
  panel->slider_SizeControl = s;
}

}  // namespace

// Cells are recycled, so both texts are overwritten on every call; otherwise a reused cell would
// still show its former line.
void UI_SquareChattingItem::SetLine(const ChatMsgInfo& line) {
  if (Text_Name) Text_Name->text = line.mStrNickName.str();
  if (Text_Message) Text_Message->text = line.mSrtMsg.str();
}

// Must run before the panel or any item is requested by path. The item keys are the same constants
// OnGetItemByIndex passes to GetCellView.
void UI_SquareChatting::RegisterTemplates() {
  auto& templates = engine::TemplateRegistry::Global();
  templates.Register(std::string(TemplatePath), BuildPanel);
  templates.Register(std::string(ItemSelf), [](engine::GameObject& root) {
    BuildItem(root, base::Color(0.2f, 0.45f, 0.8f, 0.6f), engine::TextMeshText::Alignment::TopRight);
  });
  templates.Register(std::string(ItemOther), [](engine::GameObject& root) {
    BuildItem(root, base::Color(0.15f, 0.15f, 0.15f, 0.6f), engine::TextMeshText::Alignment::TopLeft);
  });
  templates.Register(std::string(ItemEntry), [](engine::GameObject& root) {
    BuildItem(root, base::Color(0.35f, 0.3f, 0.1f, 0.6f), engine::TextMeshText::Alignment::Top);
  });
}

// Gives null when no panel is linked or when the linked object is of another type, so callers need
// a check.
UI_SquareChatting* UI_SquareChatting::GetChattingUI() {
  return dynamic_cast<UI_SquareChatting*>(SquareChattingLink::Current());
}

void UI_SquareChatting::Awake() { SquareChattingLink::SetCurrent(this); }

// A connection set on the panel wins over the one held by Core. Either may be absent, so the
// result can be null.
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
}

// The handlers capture this, so they are removed here in case the button or slider outlives the
// panel.
void UI_SquareChatting::OnDestroy() {
  if (engine::Button* send = Button_Send.Get()) send->onClick.Unsubscribe(sendToken_);
  if (engine::Slider* slider = slider_SizeControl.Get()) slider->onValueChanged.Unsubscribe(sliderToken_);
  ResetObservings();
  // The link is cleared only if it still points here. If a newer panel has woken and taken it
  // over, that one stays linked.
  if (SquareChattingLink::Current() == this) SquareChattingLink::SetCurrent(nullptr);
}

// Never returns null: without a ChattingManager the lines live in the panel's own fallback_,
// whatever chatType is. The const_cast is there because this method is const while its callers
// append to the store.
ChattingManager_Type* UI_SquareChatting::Store() const {
  ChattingManager* store = ChattingManager::FromCore();
  return store ? &store->Get(chatType) : const_cast<ChattingManager_Type*>(&fallback_);
}

// The chat manager's account is preferred, then the device ID, then 0. The result decides which
// lines are drawn as one's own.
int32_t UI_SquareChatting::OwnAccount() const {
  if (PhotonChatManager* chat = Chat()) return chat->OwnAccount();
  InstantDeviceID* id = InstantDeviceID::FromCore();
  return id ? id->GetUniqueID() : 0;
}

void UI_SquareChatting::Init(int32_t channel) {
  CurrentChatCount = 0;
  channelID = channel;
  // Set before InitItem, because Store picks the line store by chatType.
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
  // Ends the watch of an earlier Init, so that calling Init again doesn't make one key press send
  // twice.
  ObserveEnter.Dispose();
  ObserveEnter = engine::EveryUpdate([this](int64_t) {
    if (engine::InputActions::Current().GetKeyDown(engine::Key::KeypadEnter)) OnSendMsgBtnClicked();
  });
  // The watch ends when the panel is disabled; Init is what starts it again.
  ObserveEnter.AddTo(this, engine::EndOn::Disable);
}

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

// The entry type is tested before the sender, so an entry notice uses its own template even when
// it concerns this player. An index with no stored line, or a line of any other type, yields null.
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
  if (auto* item = dynamic_cast<UI_SquareChattingItem*>(view)) item->SetLine(*line);
  return view;
}

void UI_SquareChatting::GetMsgFromPhoton(const Data_ChattingChannel_Info& info) {
  ChattingManager_Type* store = Store();
  // The line is stored first, so that both InitItem and the count set below already include it.
  store->AppendMsg(info);
  // A message may arrive before Init; the list is then set up here on first use.
  if (!listReady_) InitItem();
  if (engine::RecyclingScroller* list = mLoopListView.Get()) {
    list->SetListItemCount(store->TotalItemCount());
    list->ReloadData(1);
  }
  InGame* game = InGame::Instance();
  // The speech is passed on only while a game is running and its manager is a PlayerManager;
  // otherwise the line just goes to the list.
  if (auto* party = game ? dynamic_cast<PlayerManager*>(game->playerManager.Get()) : nullptr)
    party->SetSpeechPlayer(info.userID, info.message.str());
}

void UI_SquareChatting::OnSendMsgBtnClicked() {
  engine::InputField* field = Text_Message.Get();
  if (!field) return;
  const double now = engine::Time::unscaledTime();
  // During the ban the method returns before touching the field, so the typed text is kept for
  // later. The ban still holds at exactly ChattingBanSec.
  if (now - ChattingBanTime <= ChattingBanSec) return;
  if (field->text().empty()) return;
  const std::string text = Trimmed(field->text());
  if (!text.empty() && chatType == ChatType::World) {
    Send(text);
    AddChatCount();
  }
  // Reached for blank input too: a text of spaces is cleared without being sent or counted.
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
    // -1 means no title. It also stays when the saved text isn't a number or is too large, since
    // stoi throws in both cases and the catch leaves the value alone.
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
  // Two layers: the line is written to a string inside body, and body is then written as a whole
  // when published.
  body.json = ChatBodies::Write(line);
  ++sent_;
  // The game server publishes it on the world channel with the sender it knows.
  PhotonChatManager* chat = Chat();
  if (chat && chat->chatClient() && !chat->worldChannel.empty())
    chat->chatClient()->PublishMessage(chat->worldChannel, ChatBodies::Write(body));
  else
    GameUtils::Log("UI_SquareChatting / no world channel: the line stays here");
}

// Counts lines over a sliding window: each line adds one and starts its own timer that takes it
// off after ChatBanContinuousSec. If the limit were 3, the third line inside the window would
// start the ban, but would itself already be out, since the caller sends before counting. Unscaled
// time keeps the window independent of the game's speed.
void UI_SquareChatting::AddChatCount() {
  ++CurrentChatCount;
  if (CurrentChatCount >= ChatBanContinuousCount) ChattingBanTime = engine::Time::unscaledTime();
  engine::Subscription timer = engine::Timer(
      ChatBanContinuousSec, [this] { RemoveChatCount(); }, engine::TimeKind::Unscaled);
  timer.AddTo(this);
  ChatCountTimer.push_back(timer);
}

void UI_SquareChatting::RemoveChatCount() {
  // The check keeps the count from going negative when Init has reset it to 0 while timers were
  // still pending.
  if (CurrentChatCount > 0) --CurrentChatCount;
  std::erase_if(ChatCountTimer, [](const engine::Subscription& s) { return s.IsDisposed(); });
}

void UI_SquareChatting::OnChattingSizeChanged() {
  engine::RectTransform* rect = Rect_Scale.Get();
  engine::Slider* slider = slider_SizeControl.Get();
  if (!rect || !slider) return;
  // The panel's vertical anchors are equal, so sizeDelta.y is its actual height.
  rect->sizeDelta.y = slider->value();
  // Dragging fires many changes; each one restarts the 0.1 second wait, so the list is rebuilt
  // once the slider rests rather than at every step.
  SizeChangedTimer.Dispose();
  SizeChangedTimer = engine::Timer(
      0.1, [this] { ResetItem(); }, engine::TimeKind::Unscaled);
  SizeChangedTimer.AddTo(this);
}

// Runs on disable and again on destroy; the second run finds the timer list already empty.
void UI_SquareChatting::ResetObservings() {
  SizeChangedTimer.Dispose();
  ObserveEnter.Dispose();
  for (const engine::Subscription& s : ChatCountTimer) s.Dispose();
  ChatCountTimer.clear();
}

void UI_SquareChatting::OnDisable() { ResetObservings(); }

}  // namespace halvane

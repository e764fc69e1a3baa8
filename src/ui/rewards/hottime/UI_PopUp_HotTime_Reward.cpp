/*
 * Offers three daily reward windows, works out from the local clock and the stored claim time
 * which can be claimed, and sends the claim to the server. The HotTime functions hold the rules:
 * the popup's slots apply SlotState, the lobby button applies LobbyState. Claim relies on the
 * slots having been updated first, since it picks from their last computed State. On success the
 * local time is stored under the row key, where ClaimedAt finds it at the next refresh. Hide hands
 * the popup's states to the lobby button, so its highlight follows without another look at the
 * rows.
 */
#include "ui/rewards/hottime/UI_PopUp_HotTime_Reward.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"

namespace halvane {

using State = HotTimeRewardTimeState;

namespace {

UIPopUpManagerLink* HotTimePopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* HotTimeBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

UserSecureDataManager* HotTimeStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// A path that leads to no node or to a node without a button is passed over silently, so the tap
// then does nothing.
void HotTimeTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node = root ? root->transform()->Find(path) : nullptr;
  if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

// Reads the leading digits and ignores what follows: "12px" gives 12 and "-8" gives -8. Empty
// text, text that starts with no number and a value beyond 32 bits give 0.
int32_t WholeNumber(const std::string& text) {
  int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

bool SameDate(base::DateTime a, base::DateTime b) { return a.Date().Ticks() == b.Date().Ticks(); }

// The three instants of a window on now's date; none for a row that is no window.
struct WindowTimes {
  base::DateTime start, end;
};
// Places the row's hours on now's own date: hours 12 and 14 with now at 13:20 give 12:00 and 14:00
// of the same day. The results take over now's kind, so both sides of the later comparisons are
// the same sort of time.
std::optional<WindowTimes> TimesOf(const MSP_Reward_Base* row, base::DateTime now) {
  const auto hours = HotTime::Hours(row);
  if (!hours) return std::nullopt;
  const int64_t day = now.Date().Ticks();
  return WindowTimes{base::DateTime(day + hours->first * base::TimeSpan::TicksPerHour, now.Kind()),
                     base::DateTime(day + hours->second * base::TimeSpan::TicksPerHour, now.Kind())};
}

// A look "Icon", "Height", "Pos_y", "color" (hex) written as a dictionary of texts.
template <class T>
void BtnSetField(engine::ComponentTypes::Builder<T>& type, const char* name, BtnSet T::*member) {
  type.Custom(name, engine::FieldKind::Dictionary,
              [member](T& t, const nlohmann::ordered_json& v, const engine::FieldContext&) {
                // The look starts fresh and replaces the member as a whole, so a key left out of
                // the dictionary falls back to the BtnSet default and not to an earlier value.
                BtnSet look;
                for (const auto& [key, value] : v.items()) {
                  // Numbers have to be written as texts too, such as "40"; a bare JSON number
                  // makes this conversion throw.
                  const std::string text = value.template get<std::string>();
                  if (key == "Icon") look.Icon = text;
                  if (key == "Height") look.Height = WholeNumber(text);
                  if (key == "Pos_y") look.Pos_y = WholeNumber(text);
                  if (key == "color") look.color = GameUtils::GetColorFromHtmlString(text);
                }
                t.*member = look;
              });
}

template <class T>
void ObjectListField(engine::ComponentTypes::Builder<T>& type, const char* name,
                     std::vector<engine::Ref<engine::GameObject>> T::*member) {
  type.Custom(name, engine::FieldKind::TextList,
              [member](T& t, const nlohmann::ordered_json& v, const engine::FieldContext& ctx) {
                (t.*member).clear();
                // The order of the paths is kept, because ShowSelected matches a position in the
                // list with a slot index.
                for (const auto& path : v)
                  (t.*member).emplace_back(ctx.Resolve(path.template get<std::string>()));
              });
}

}  // namespace

// ---- the window rules ----

std::string HotTime::RowKey(int32_t slot) { return "Reward_Base_TimeAccess_" + std::to_string(slot); }

// The first two numbers of the row are the opening and closing hour, each from 0 to 23. Their
// order is not checked, yet the rules need the window to open and close on one date: with 22 and
// 2, no moment of the day reads as CanGet.
std::optional<std::pair<int32_t, int32_t>> HotTime::Hours(const MSP_Reward_Base* row) {
  if (!row) return std::nullopt;
  const auto& hours = base::Items(row->Var_list_int);
  if (hours.size() < 2 || hours[0] < 0 || hours[0] > 23 || hours[1] < 0 || hours[1] > 23) {
    GameUtils::Error("HotTime / " + row->Key.str() + " holds no hours of the day");
    return std::nullopt;
  }
  return std::make_pair(hours[0], hours[1]);
}

// For a window from 12 to 14, 11:59 is NotYet, 12:00 up to just before 14:00 is CanGet, 14:00
// exactly is AlreadGet and anything later is PastTime. A claim dated today turns CanGet and
// PastTime into AlreadGet. NotYet is left alone, so a slot that has not opened yet keeps its
// waiting look.
State HotTime::SlotState(const MSP_Reward_Base* row, base::DateTime now, base::DateTime claimed) {
  const auto times = TimesOf(row, now);
  if (!times) return State::Error;
  State state;
  if (now < times->start)
    state = State::NotYet;
  else if (now < times->end)
    state = State::CanGet;
  else if (now == times->end)
    state = State::AlreadGet;
  else
    state = State::PastTime;
  if ((state == State::CanGet || state == State::PastTime) && SameDate(claimed, now))
    state = State::AlreadGet;
  return state;
}

// Gives the same answers as SlotState except for a stored claim dated after today, as when the
// device clock was set back. Within the window that reads as PastTime here, so the lobby does not
// light up, while SlotState still gives CanGet.
State HotTime::LobbyState(const MSP_Reward_Base* row, base::DateTime now, base::DateTime claimed) {
  const auto times = TimesOf(row, now);
  if (!times) return State::Error;
  if (now < times->start) return State::NotYet;
  if (now > times->end) return SameDate(claimed, now) ? State::AlreadGet : State::PastTime;
  if (now == times->end) return State::AlreadGet;
  if (SameDate(claimed, now)) return State::AlreadGet;
  if (claimed.Date() > now.Date()) return State::PastTime;
  return State::CanGet;
}

// Picks the first window that is still open or to come. PastTime, CanGet, NotYet gives slot 1, and
// AlreadGet, AlreadGet, NotYet gives slot 2. Once the last window is claimed or past, the day is
// over and the choice returns to slot 0.
int32_t HotTime::SelectedSlot(const std::array<State, 3>& s) {
  const auto open = [](State x) { return x == State::CanGet || x == State::NotYet; };
  if (open(s[0]) || s[2] == State::AlreadGet || s[2] == State::PastTime) return 0;
  if (open(s[1])) return 1;
  return 2;
}

// Hours are padded to two digits: 9 and 12 give "09:00 ~ 12:00".
std::string HotTime::Caption(int32_t start, int32_t end) {
  return base::Format("{0:D2}", start) + ":00 ~ " + base::Format("{0:D2}", end) + ":00";
}

RecordPtr<MSP_Reward_Base> HotTime::Row(std::string_view key) {
  MSPManager* balance = HotTimeBalance();
  if (!balance) return nullptr;
  const auto& rows = balance->Reward_Base();
  const auto it = rows.find(std::string(key));
  return it != rows.end() ? it->second : nullptr;
}

// Reads the local ticks that Claim stores under the row's own key. With no record the result is
// tick 0, a date that never equals today, so the windows count as unclaimed.
base::DateTime HotTime::ClaimedAt(std::string_view key) {
  UserSecureDataManager* store = HotTimeStore();
  const int64_t ticks = store ? store->GetData_Long(std::string(key), 0) : 0;
  // A record that is no date reads as never claimed.
  if (ticks < 0 || ticks > base::DateTime::MaxValue().Ticks()) return base::DateTime();
  return base::DateTime(ticks);
}

// ---- a slot ----

engine::Task<HotTimeRewardTimeState> HotTimeRewardTime::SetUpdate(std::string HotTimeKey) {
  // Claim sends this key to the server and files the claim time under it.
  HotTimeUserDataKey = HotTimeKey;
  const RecordPtr<MSP_Reward_Base> row = HotTime::Row(HotTimeKey);
  const auto hours = row ? HotTime::Hours(row.get()) : std::nullopt;
  if (!row) GameUtils::Error("HotTimeRewardTime / no row " + HotTimeKey);
  if (engine::TextMeshText* text = Time_text.Get())
    UiText::SetLocalizeText(text, hours ? HotTime::Caption(hours->first, hours->second) : std::string());
  // A missing row passes null here and comes out as Error, so the slot cannot be claimed.
  const HotTimeRewardTimeState state =
      HotTime::SlotState(row.get(), GameUtils::GetLocalTime(), HotTime::ClaimedAt(HotTimeKey));
  // Init provides no look for Error, so a slot in that state keeps the look it had and just loses
  // its caption.
  if (const auto look = ButtonSetting.find(state); look != ButtonSetting.end())
    look->second.SetButton(Icon.Get(), Time_text.Get());
  State = state;
  co_return state;
}

// ---- the popup ----

void UI_PopUp_HotTime_Reward::Awake() {
  // The lists may be shorter than the number of windows; a slot without an entry keeps the icon or
  // text reference it already has.
  for (int32_t k = 0; k < HotTime::WindowCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (i < slotIcons.size()) TimeData[i].Icon = slotIcons[i];
    if (i < slotTexts.size()) TimeData[i].Time_text = slotTexts[i];
    HotTimeTap(gameObject(), "Panel/Slots/Slot_" + std::to_string(k), [this, k] { OnTimeButtonClicked(k); });
  }
  HotTimeTap(gameObject(), "Panel/Btn_Get", [this] { GetHotTimeReward(); });
  HotTimeTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
}

// Each slot receives its own copy of the four looks, once. A change to a Setting_ field after the
// first view therefore no longer reaches the slots.
void UI_PopUp_HotTime_Reward::Init() {
  if (Initailize) return;
  const std::map<State, BtnSet> looks{{State::CanGet, Setting_CanGet},
                                      {State::AlreadGet, Setting_BtnSet_Get},
                                      {State::NotYet, Setting_Time_remain},
                                      {State::PastTime, Setting_NotGet_TimePast}};
  for (HotTimeRewardTime& slot : TimeData) slot.ButtonSetting = looks;
  Initailize = true;
}

// An index that matches no frame, such as -1, switches all the frames off.
void UI_PopUp_HotTime_Reward::ShowSelected(int32_t index) {
  for (size_t k = 0; k < Obj_SelectedList.size(); ++k)
    if (engine::GameObject* frame = Obj_SelectedList[k].Get())
      frame->SetActive(static_cast<int32_t>(k) == index);
}

// Text 0 of the row is the title and text 2 the icon's sprite. If the list is too short, the title
// or icon shown before stays. A Var_int of 5 is written as "x 5".
void UI_PopUp_HotTime_Reward::FillReward(const MSP_Reward_Base& row) {
  const auto& texts = base::Items(row.Var_list_string);
  if (engine::Image* icon = Reward_Icon.Get(); icon && texts.size() > 2) icon->SetSprite(texts[2].str());
  if (engine::TextMeshText* title = TitleText.Get(); title && !texts.empty())
    UiText::I2Format(title, texts[0].str());
  if (engine::TextMeshText* count = Count_Text.Get())
    UiText::SetLocalizeText(count, base::Format("x {0}", row.Var_int));
}

// The button's image has no field of its own here; it is taken from the parent of the caption, so
// the caption has to stay a direct child of the object that carries the image.
void UI_PopUp_HotTime_Reward::ApplyClaimButton() {
  engine::TextMeshText* caption = CanGetText.Get();
  engine::Transform* parent = caption && caption->transform() ? caption->transform()->parent() : nullptr;
  engine::Image* image = parent ? parent->GetComponent<engine::Image>() : nullptr;
  (canGet ? Setting_Yellow : Setting_Gray).SetButton(image, caption);
}

engine::Task<void> UI_PopUp_HotTime_Reward::SetViewAsync() {
  engine::Ref<UI_PopUp_HotTime_Reward> self(this);
  Init();
  // Cleared up front because RecheckAfterTap can only raise it; this is the place where a used-up
  // claim turns the button grey again.
  canGet = false;
  GameUtils::Log("UI_PopUp_HotTime_Reward / local time " + std::to_string(GameUtils::GetLocalTime().Ticks()));
  ShowSelected(-1);
  // Collected apart and copied over once every slot has answered, so states never holds a mix of
  // old and new results.
  std::array<State, 3> fresh{};
  for (int32_t k = 0; k < HotTime::WindowCount; ++k) {
    fresh[static_cast<size_t>(k)] =
        co_await self->TimeData[static_cast<size_t>(k)].SetUpdate(HotTime::RowKey(k));
    // The popup may be destroyed while a slot is awaited; self turns empty then and no member may
    // be touched. The other coroutines here repeat this test after each await for the same reason.
    if (!self) co_return;
  }
  states = fresh;
  const int32_t selected = HotTime::SelectedSlot(states);
  ShowSelected(selected);
  if (const auto row = HotTime::Row(HotTime::RowKey(selected))) FillReward(*row);
  // Any claimable window lights the button, not just the selected one.
  canGet = std::find(states.begin(), states.end(), State::CanGet) != states.end();
  ApplyClaimButton();
}

// A tap previews a window's reward. It does not choose what is claimed: Claim takes the first
// claimable slot whatever frame is lit.
void UI_PopUp_HotTime_Reward::OnTimeButtonClicked(int32_t index) {
  if (index < 0 || index >= HotTime::WindowCount) return;
  ShowSelected(index);
  if (const auto row = HotTime::Row(HotTime::RowKey(index))) FillReward(*row);
  RecheckAfterTap().Forget();
}

// Updates each slot's State, so a window that opened while the popup was up becomes claimable on a
// tap. The selected frame and the states array stay as they are.
engine::Task<void> UI_PopUp_HotTime_Reward::RecheckAfterTap() {
  engine::Ref<UI_PopUp_HotTime_Reward> self(this);
  bool any = false;
  for (int32_t k = 0; k < HotTime::WindowCount; ++k) {
    const State s = co_await self->TimeData[static_cast<size_t>(k)].SetUpdate(HotTime::RowKey(k));
    if (!self) co_return;
    any = any || s == State::CanGet;
  }
  // A tap may light the claim button, never grey it: only a full refresh does that.
  canGet = canGet || any;
  ApplyClaimButton();
}

void UI_PopUp_HotTime_Reward::GetHotTimeReward() { Claim().Forget(); }

engine::Task<void> UI_PopUp_HotTime_Reward::Claim() {
  engine::Ref<UI_PopUp_HotTime_Reward> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetHotTimeReward>();
  int32_t rewardIndex = -1;
  for (int32_t k = 0; k < HotTime::WindowCount; ++k)
    if (TimeData[static_cast<size_t>(k)].State == State::CanGet) {
      rewardIndex = k;
      request.rewardKey = TimeData[static_cast<size_t>(k)].HotTimeUserDataKey;
      break;
    }
  // With no claimable slot nothing is sent; this is what stops a tap on the grey button, as canGet
  // itself is not asked.
  if (rewardIndex < 0) co_return;
  // Ticks become whole minutes: an offset of nine hours gives 540, one of minus three and a half
  // hours gives -210.
  request.utcOffsetMinutes =
      static_cast<int32_t>(engine::Clock().LocalOffset().Ticks() / base::TimeSpan::TicksPerMinute);
  // Copied before the await, so the claim is filed under the key that was sent even if the slots
  // are updated meanwhile.
  const std::string rewardKey = request.rewardKey.str();
  auto sending =
      CallProtocolAsync<RES_OutGame_MainMenu_GetHotTimeReward>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  if (code == NetworkDefine::ResponseCode::Success && body && body->isSuccess) {
    // This write has to come before the refresh at the end: the refresh compares the stored date
    // with today, and without it the slot would read CanGet again.
    if (UserSecureDataManager* store = HotTimeStore())
      store->SetData(rewardKey, GameUtils::GetLocalTime().Ticks());
    UIPopUpManagerLink* popUps = HotTimePopUps();
    auto* list =
        popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true) : nullptr;
    const auto row = HotTime::Row(rewardKey);
    if (row) {
      if (AppEventManager* front = AppEventManager::Instance())
        if (AppEventManager_KorvaLink* korva = front->appEventManager_Korva.Get())
          korva->LogEvent_HotTimeRewardGet(rewardIndex, row->Var_string.str(), std::to_string(row->Var_int));
      // The item shown is built from the local balance row, not from the answer's body.
      MSP_ItemData item;
      item.Key = row->Var_string;
      item.Count = row->Var_int;
      item.Schema = std::string("Item_ETC");
      if (list) list->SetData({item}, nullptr);
    }
  }
  // Also runs after a refused or failed claim, so the slots and the button are worked out anew in
  // either case.
  co_await self->SetViewAsync();
}

void UI_PopUp_HotTime_Reward::Hide() {
  // The popup manager is given the bare name, so the seven characters of "(Clone)" are cut off:
  // "UI_PopUp_HotTime_Reward(Clone)" becomes "UI_PopUp_HotTime_Reward".
  std::string name = gameObject()->name();
  if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
  if (UIPopUpManagerLink* popUps = HotTimePopUps()) popUps->Hide(name);
  MainMenu* lobby = MainMenu::Instance();
  MainMenu_UI_Right* right = lobby ? lobby->ui_Right.Get() : nullptr;
  if (auto* button =
          right ? dynamic_cast<UI_Button_HotTime_Reward*>(right->UI_Button_HotTime_Reward.Get()) : nullptr)
    button->CheckHighLight(states);
}

// ---- the lobby's button ----

engine::Task<State> UI_Button_HotTime_Reward::CheckKey(std::string HotTimeKey) {
  // The server is asked only for a row that is not held locally; otherwise the check goes straight
  // to the rules.
  if (!HotTime::Row(HotTimeKey)) {
    Core* core = Core::Instance();
    if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
      std::vector<REQ_General_GetData_Control> list;
      list.emplace_back(false, base::Text("Reward_Base"), base::Text(HotTimeKey));
      try {
        auto reading = client->GetDataAsync(list, [HotTimeKey](const RES_General_GetData& answer) {
          MSPManager* balance = HotTimeBalance();
          if (!balance) return;
          // Takes over only the entry that matches the requested schema and key and carries bytes,
          // and leaves the balance data untouched by anything else in the answer.
          for (const REQ_General_GetData_Control& entry : answer.data)
            if (!entry.isUserData && entry.schema.str() == "Reward_Base" && entry.key.str() == HotTimeKey &&
                entry.balanceData && !entry.balanceData->empty())
              balance->SetRowFromBytes("Reward_Base", HotTimeKey, *entry.balanceData);
        });
        co_await std::move(reading);
      } catch (const std::exception& e) {
        // A failed request is logged and not passed on, so CheckAll can still go through the
        // remaining windows.
        GameUtils::LogException(e);
      }
    }
  }
  // Looked up again because the answer handler may have stored the row in the meantime. If it is
  // still null, LobbyState gives Error, which does not count towards the highlight.
  const RecordPtr<MSP_Reward_Base> row = HotTime::Row(HotTimeKey);
  // Still missing: the window cannot be worked out, so it is not offered.
  if (!row) GameUtils::Error("UI_Button_HotTime_Reward / no row " + HotTimeKey + " after asking the server");
  co_return HotTime::LobbyState(row.get(), GameUtils::GetLocalTime(), HotTime::ClaimedAt(HotTimeKey));
}

void UI_Button_HotTime_Reward::CheckHighLightAsync() { CheckAll().Forget(); }

engine::Task<void> UI_Button_HotTime_Reward::CheckAll() {
  engine::Ref<UI_Button_HotTime_Reward> self(this);
  bool any = false;
  // The windows are checked one after another, and the highlight changes once, after the last, so
  // it does not flicker between partial results.
  for (int32_t k = 0; k < HotTime::WindowCount; ++k) {
    const State s = co_await self->CheckKey(HotTime::RowKey(k));
    if (!self) co_return;
    any = any || s == State::CanGet;
  }
  if (engine::GameObject* highlight = Obj_Highlight.Get()) highlight->SetActive(any);
  MainMenu* lobby = MainMenu::Instance();
  if (MainMenu_UI_Right* right = lobby ? lobby->ui_Right.Get() : nullptr)
    right->CheckGrowthHighlight_HotTimeExpandButton(any);
}

// Works on states the caller already has, so it finishes at once and asks no server. Unlike
// CheckAll it does not pass the result on to MainMenu_UI_Right.
void UI_Button_HotTime_Reward::CheckHighLight(const std::array<State, 3>& given) {
  const bool any = std::find(given.begin(), given.end(), State::CanGet) != given.end();
  if (engine::GameObject* highlight = Obj_Highlight.Get()) highlight->SetActive(any);
}

// A missing highlight object reads as not shown.
bool UI_Button_HotTime_Reward::IsHighlightShown() const {
  const engine::GameObject* highlight = Obj_Highlight.Get();
  return highlight && highlight->activeSelf();
}

// ---- the templates' component types ----

void RegisterHotTimeComponentTypes() {
  // The back key closes the hot-time popup through its own hide, which also refreshes the side
  // menu's highlight.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_HotTime_Reward::Name), "Hide",
                                    [](engine::GameObject& popup) {
                                      auto* script = popup.GetComponent<UI_PopUp_HotTime_Reward>();
                                      if (!script)
                                        throw std::runtime_error("UI_PopUp_HotTime_Reward has no script");
                                      script->Hide();
                                    });
  using P = UI_PopUp_HotTime_Reward;
  // The names given here are the keys under which a template supplies the fields, so renaming one
  // means changing the templates along with it.
  auto popup = engine::ComponentTypes::Global().Register<P>("UI_PopUp_HotTime_Reward");
  BtnSetField(popup, "Setting_CanGet", &P::Setting_CanGet);
  BtnSetField(popup, "Setting_BtnSet_Get", &P::Setting_BtnSet_Get);
  BtnSetField(popup, "Setting_Time_remain", &P::Setting_Time_remain);
  BtnSetField(popup, "Setting_NotGet_TimePast", &P::Setting_NotGet_TimePast);
  BtnSetField(popup, "Setting_Yellow", &P::Setting_Yellow);
  BtnSetField(popup, "Setting_Gray", &P::Setting_Gray);
  ObjectListField(popup, "Obj_SelectedList", &P::Obj_SelectedList);
  // Entry k of slotIcons and slotTexts belongs to window k, as Awake pairs them by position.
  ComponentListField(popup, "slotIcons", &P::slotIcons);
  ComponentListField(popup, "slotTexts", &P::slotTexts);
  popup.ComponentRef("TitleText", &P::TitleText)
      .ComponentRef("Reward_Icon", &P::Reward_Icon)
      .ComponentRef("Count_Text", &P::Count_Text)
      .ComponentRef("CanGet", &P::CanGet)
      .ComponentRef("CanGetText", &P::CanGetText);
  engine::ComponentTypes::Global()
      .Register<UI_Button_HotTime_Reward>("UI_Button_HotTime_Reward")
      .Reference("Obj_Highlight", &UI_Button_HotTime_Reward::Obj_Highlight);
}

}  // namespace halvane

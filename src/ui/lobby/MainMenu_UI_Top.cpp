/*
 * Fills the lobby's top bar from the local store and carries the energy count on by itself while
 * no new answer arrives. A full refresh first asks the server for the bar's values and then draws
 * from the store, so a failed request still ends in a drawn bar. The energy path ends in
 * UpdateEnergyView, which replaces the running one-second timer; that timer writes each new point
 * and the advanced charge time back to the store. The profile box is reached only through the
 * functions in LobbyProfileWidget, any of which may be empty. The last part ties template fields
 * to members.
 */
#include "ui/lobby/MainMenu_UI_Top.h"

#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/lobby/MainMenu_UI_Right.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "nlohmann/json.hpp"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"

namespace halvane {

namespace {

UserSecureDataManager* BarStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The cast also gives null when the hub holds another kind of manager; callers then skip the
// request and draw what is stored.
SignalRManager* BarClient() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

// Var_0 of a Game_Base row; 0 (logged) when the row is missing.
int32_t EnergyGameBase(std::string_view key) {
  Core* core = Core::Instance();
  // Without the hub or its tables the 0 comes back with no log entry; only a missing or empty row
  // is reported.
  if (!core || !core->mspManager) return 0;
  const auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find(std::string(key));
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound(key);
    return 0;
  }
  return row->second->Var_0;
}

void RefreshProfile(engine::Component* profile) {
  const LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
  // An unset std::function throws when called, so the function is tested as well as the profile.
  if (profile && widget.setView) widget.setView(*profile);
}

}  // namespace

LobbyProfileWidget& LobbyProfileWidget::Registered() {
  // Built on the first call, so it exists for whichever registration runs first.
  static LobbyProfileWidget widget;
  return widget;
}

void MainMenu_UI_Top::Awake() {
  MainMenuUITopLink::SetInstance(this);
  engine::Ref<MainMenu_UI_Top> self(this);
  // A path that is missing, or that has no Button on it, is skipped, and the other buttons still
  // work.
  auto bind = [&](const char* path, void (MainMenu_UI_Top::*action)()) {
    engine::Transform* found = transform()->Find(path);
    auto* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (button)
      button->onClick.Subscribe([self, action] {
        // The handler holds a Ref and asks it at each tap, so a tap that comes after the bar has
        // gone does nothing.
        if (MainMenu_UI_Top* bar = self.Get()) (bar->*action)();
      });
  };
  bind("UI_Top_Profile/Button_Profile", &MainMenu_UI_Top::OnProfileButtonClicked);
  bind("Button_Setting", &MainMenu_UI_Top::OnSettingButtonClicked);
}

void MainMenu_UI_Top::OnDestroy() {
  energyTimer.Dispose();
  // Only the bar that is still registered clears the link. If a newer bar has already put itself
  // there in Awake, the old one must not remove it.
  if (MainMenuUITopLink::Instance() == this) MainMenuUITopLink::SetInstance(nullptr);
}

// ---- stored values ----

int32_t MainMenu_UI_Top::StoredEnergy() {
  UserSecureDataManager* store = BarStore();
  // The server's answers keep the count as a number that may carry a fraction part.
  return store ? static_cast<int32_t>(store->GetData_Double(EnergyKey, 0)) : 0;
}

int64_t MainMenu_UI_Top::StoredChargeTicks() {
  UserSecureDataManager* store = BarStore();
  return store ? store->GetData_Long(ChargeTicksKey, 0) : 0;
}

std::string MainMenu_UI_Top::CountdownText(base::TimeSpan span) {
  // The sign is dropped first, then whole units are cut and wrapped at 60: a span of 3,930 seconds
  // gives 65 % 60 = 5 minutes and 3930 % 60 = 30 seconds, so "05:30".
  int64_t ticks = span.Ticks();
  if (ticks < 0) ticks = -ticks;
  const int64_t minutes = (ticks / base::TimeSpan::TicksPerMinute) % 60;
  const int64_t seconds = (ticks / base::TimeSpan::TicksPerSecond) % 60;
  return base::Format("{0:00}:{1:00}", minutes, seconds);
}

// ---- refreshes ----

engine::Task<void> MainMenu_UI_Top::UpdateViewTask() {
  engine::Ref<MainMenu_UI_Top> self(this);
  if (SignalRManager* client = BarClient()) {
    // The list is a local of the coroutine, so it stays alive while the request that was given it
    // is awaited.
    std::vector<REQ_General_GetData_Control> controls;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond", "UserLevel", "Nickname", "UserProfileIcon"})
      controls.emplace_back(true, base::Text(), base::Text(key));
    // A request that fails (the connection gone) leaves the stored values, which are shown.
    try {
      auto asking = client->GetDataAsync(controls, nullptr);
      co_await std::move(asking);
    } catch (const std::exception& e) {
      GameUtils::Log(std::string("MainMenu_UI_Top / UpdateViewAsync: ") + e.what());
    }
    // The bar may have been destroyed during the wait; from here on its members may be touched
    // only if it still exists.
    if (!self) co_return;
  }
  UpdateCurrencyView();
  // Not awaited: the profile below is drawn without waiting for the energy answer.
  UpdateEnergyViewAsync().Forget();
  RefreshProfile(ui_top_profile.Get());
}

void MainMenu_UI_Top::UpdateView() {
  UpdateCurrencyView();
  UpdateEnergyView();
  RefreshProfile(ui_top_profile.Get());
}

void MainMenu_UI_Top::UpdateCurrencyView() {
  UserSecureDataManager* store = BarStore();
  const double gold = store ? store->GetData_Double("Item_ETC_Gold", 0) : 0;
  const int32_t diamond = store ? static_cast<int32_t>(store->GetData_Double("Item_ETC_Diamond", 0)) : 0;
  if (Text_Gold) Text_Gold->SetText(CurrencyUtils::ToCostString(gold));
  if (Text_Diamond) Text_Diamond->SetText(base::Format("{0:N0}", diamond));
}

engine::Task<void> MainMenu_UI_Top::UpdateEnergyViewAsync() {
  engine::Ref<MainMenu_UI_Top> self(this);
  // The stored values are drawn before the request, so the bar has a count to show while the
  // answer is on its way.
  ShowEnergy(StoredEnergy());
  UpdateTickView();
  if (SignalRManager* client = BarClient()) {
    // A failed energy request leaves the stored count and time, from which the bar regenerates.
    try {
      auto asking = client->UpdateUserEnergy();
      co_await std::move(asking);
    } catch (const std::exception& e) {
      GameUtils::Log(std::string("MainMenu_UI_Top / UpdateEnergyViewAsync: ") + e.what());
    }
    if (!self) co_return;
  }
  // Reached after a failed request too, so the timer starts in either case.
  UpdateEnergyView();
}

void MainMenu_UI_Top::ShowEnergy(int32_t energy) {
  if (Text_Energy) Text_Energy->SetText(base::Format("{0:N0}", energy));
}

void MainMenu_UI_Top::SetTimerShown(bool shown) {
  if (Obj_EnergyTimer) Obj_EnergyTimer->SetActive(shown);
}

void MainMenu_UI_Top::UpdateTickView() {
  // Widened before the multiplication, so the product is formed in 64 bits.
  const int64_t intervalTicks =
      static_cast<int64_t>(EnergyGameBase(ChargeDelayKey)) * base::TimeSpan::TicksPerSecond;
  const int64_t next = StoredChargeTicks() + intervalTicks;
  if (Text_EnergyTimer)
    Text_EnergyTimer->SetText(CountdownText(base::TimeSpan(next - GameUtils::GetGameTime().Ticks())));
}

void MainMenu_UI_Top::UpdateEnergyView() {
  int32_t userEnergy = StoredEnergy();
  ShowEnergy(userEnergy);
  UpdateTickView();
  // The old timer ends before any of the returns below. Two timers at once would both grant
  // points, and a bar that is full or has no charge time must have none running.
  energyTimer.Dispose();
  energyTimer = engine::Subscription();
  const int32_t chargeMaxCount = EnergyGameBase(ChargeMaxCountKey);
  const int32_t chargingInterval = EnergyGameBase(ChargeDelayKey);
  // A count above the maximum is left as it is. A missing maximum reads as 0, which also ends here
  // for a count of 0 or more, so no points are granted without the table.
  if (userEnergy >= chargeMaxCount) {
    SetTimerShown(false);
    return;
  }
  // Without a charge time from the server there is nothing to count from: counting from the
  // year 1 would grant a point a second up to the maximum, energy the server never gave. The
  // bar waits for the server's next answer, which stores the time and calls this again.
  if (StoredChargeTicks() <= 0 || chargingInterval <= 0) {
    GameUtils::Log(base::Format(
        "MainMenu_UI_Top / no charge time (interval {0}): energy waits for the server", chargingInterval));
    SetTimerShown(false);
    return;
  }
  SetTimerShown(true);
  engine::Ref<MainMenu_UI_Top> self(this);
  const int64_t intervalTicks = static_cast<int64_t>(chargingInterval) * base::TimeSpan::TicksPerSecond;
  // The closure keeps its own userEnergy from tick to tick, with the maximum and interval fixed at
  // the start. Code that changes the stored count has to call UpdateEnergyView afterwards, or this
  // timer goes on from its old copy and stores that.
  energyTimer = engine::Interval(
      1.0,
      [self, userEnergy, chargeMaxCount, intervalTicks](int64_t) mutable {
        MainMenu_UI_Top* bar = self.Get();
        UserSecureDataManager* store = BarStore();
        if (!bar || !store) return;
        // Unlike the count, the charge time is read from the store on each tick, so a time stored
        // in between is taken up.
        const int64_t base = StoredChargeTicks();
        if (base <= 0) return;  // the stored time went away: grant nothing until it is back
        int64_t next = base + intervalTicks;
        const int64_t now = GameUtils::GetGameTime().Ticks();
        // At most one point is granted per tick. With an interval of 300 seconds and a base 1,000
        // seconds back, three ticks grant three points and move the base on by 900 seconds; the
        // fourth finds the next point still ahead.
        if (now >= next) {
          ++userEnergy;
          bar->ShowEnergy(userEnergy);
          store->SetData(EnergyKey, userEnergy);
          // One interval on from the old base, not now: a long absence is caught up point by point.
          store->SetData(ChargeTicksKey, next);
          // Tested after both values are stored, so the point that fills the bar is saved before
          // the timer ends itself.
          if (userEnergy >= chargeMaxCount) {
            bar->SetTimerShown(false);
            bar->energyTimer.Dispose();
            return;
          }
          // After a grant the label counts to the point that follows, not to the one just given.
          next += intervalTicks;
        }
        if (bar->Text_EnergyTimer) bar->Text_EnergyTimer->SetText(CountdownText(base::TimeSpan(next - now)));
      },
      engine::TimeKind::Unscaled);
  // Disabling the bar ends the timer, and it takes another UpdateEnergyView to start it. The time
  // in between is not lost, since the new timer counts from the stored charge time.
  energyTimer.AddTo(this, engine::EndOn::Disable);
}

// ---- buttons and fly-in targets ----

void MainMenu_UI_Top::OnProfileButtonClicked() {
  GameUtils::Log("MainMenu_UI_Top / OnProfileButtonClicked()");
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show("UI_GameProfile");
}

void MainMenu_UI_Top::OnSettingButtonClicked() {
  GameUtils::Log("MainMenu_UI_Top / OnSettingButtonClicked()");
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show("UI_GameOption");
}

engine::Transform* MainMenu_UI_Top::GetCharacterPosRect() {
  const LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
  // Gives null when there is no profile box, no registered function or no picture, so callers have
  // to test the result.
  engine::GameObject* picture = ui_top_profile && widget.picture ? widget.picture(*ui_top_profile) : nullptr;
  return picture ? picture->transform() : nullptr;
}

void MainMenu_UI_Top::Play_GetGoldEffect() {
  if (uiGoldAnimator) uiGoldAnimator->SetTrigger("GetGold");
}

void MainMenu_UI_Top::Play_GetEXPEffect() {
  if (uiProfileAnimator) uiProfileAnimator->SetTrigger("GetEXP");
}

// Changes the shown name only; nothing is written to the store here.
void MainMenu_UI_Top::SetView_NickName(const std::string& nickName) {
  const LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
  if (ui_top_profile && widget.setNickName) widget.setNickName(*ui_top_profile, nickName);
}

void MainMenu_UI_Top::ApplyNickNameFont() {
  const LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
  engine::TextMeshText* text =
      ui_top_profile && widget.nickNameText ? widget.nickNameText(*ui_top_profile) : nullptr;
  // The label's own text is passed back in, so the caller needs no nickname for this.
  if (text) UiText::SetLocalizeText(text, text->text());
}

// ---- the template's component type ----

void RegisterMainMenuUITopComponentType() {
  using Json = nlohmann::ordered_json;
  // Makes a template reader for a Transform member: the field's string is resolved to an object,
  // whose transform is kept, or null when nothing is found.
  auto transformField = [](engine::Ref<engine::Transform> MainMenu_UI_Top::*member) {
    return [member](MainMenu_UI_Top& bar, const Json& v, const engine::FieldContext& ctx) {
      engine::GameObject* o = ctx.Resolve(v.get<std::string>());
      bar.*member = o ? o->transform() : nullptr;
    };
  };
  engine::ComponentTypes::Global()
      .Register<MainMenu_UI_Top>("MainMenu_UI_Top")
      .ComponentRef("Text_Energy", &MainMenu_UI_Top::Text_Energy)
      .Reference("Obj_EnergyTimer", &MainMenu_UI_Top::Obj_EnergyTimer)
      .ComponentRef("Text_EnergyTimer", &MainMenu_UI_Top::Text_EnergyTimer)
      .ComponentRef("Text_Diamond", &MainMenu_UI_Top::Text_Diamond)
      .ComponentRef("Text_Gold", &MainMenu_UI_Top::Text_Gold)
      .Custom("Obj_Gold_Pos", engine::FieldKind::ChildReference, transformField(&MainMenu_UI_Top::goldPos))
      .ComponentRef("uiGoldAnimator", &MainMenu_UI_Top::uiGoldAnimator)
      .ComponentRef("uiProfileAnimator", &MainMenu_UI_Top::uiProfileAnimator)
      .Custom("ui_top_profile", engine::FieldKind::ChildReference,
              [](MainMenu_UI_Top& bar, const Json& v, const engine::FieldContext& ctx) {
                engine::GameObject* o = ctx.Resolve(v.get<std::string>());
                const LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
                // The box is looked up while the template's fields are read, so the widget's find
                // function has to be registered before that. Otherwise the reference stays null
                // and each profile call on the bar does nothing.
                bar.ui_top_profile = o && widget.find ? widget.find(*o) : nullptr;
              })
      .Custom("CurrencyEnergyTr", engine::FieldKind::ChildReference,
              transformField(&MainMenu_UI_Top::CurrencyEnergyTr));
}

void RegisterLobbyComponentTypes() {
  RegisterMainMenuUITopComponentType();
  RegisterMainMenuChapterComponentTypes();
  RegisterMainMenuFooterComponentType();
  RegisterMainMenuRightComponentType();
  RegisterMainMenuInventoryButtonComponentType();
}

}  // namespace halvane

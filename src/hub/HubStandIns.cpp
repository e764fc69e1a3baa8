#include "hub/HubStandIns.h"

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "platform/DeviceInfo.h"

namespace halvane {

namespace {
// Record writes through this pointer, so the vector must stay alive until Set is given another one
// or null.
std::vector<std::string>* sharedJournal = nullptr;
}  // namespace

void StandInJournal::Set(std::vector<std::string>* journal) { sharedJournal = journal; }

void StandInJournal::Record(std::string_view call) {
  if (sharedJournal) sharedJournal->emplace_back(call);
}

// With field_ "photonChatManager", the call "Connect()" is kept as "photonChatManager.Connect()".
// The journal is written first because the text is then moved into calls_.
void RecordingStandIn::Record(std::string_view call) {
  std::string text = field_ + "." + std::string(call);
  StandInJournal::Record(text);
  calls_.push_back(std::move(text));
}

void InstantDeviceIDStandIn::Init() {
  Record("Init()");
  deviceId_ = platform::DeviceInfo::Instance().DeviceUniqueIdentifier();
}

void PhotonChatManagerStandIn::Connect() {
  Record("Connect()");
  connected_ = true;
}

void PhotonChatManagerStandIn::ConnectNoticeChannel() {
  Record("ConnectNoticeChannel()");
  noticeChannel_ = true;
}

void PhotonChatManagerStandIn::DisconnectNoticeChannel() {
  Record("DisconnectNoticeChannel()");
  noticeChannel_ = false;
}

void SignalRLoadingUIStandIn::SetForceSemiLoading(bool onOff) {
  Record(onOff ? "SetForceSemiLoading(True)" : "SetForceSemiLoading(False)");
  GameUtils::Log(base::Format("#SignalRLoadingUI# SetForce Semi / {0}", onOff));
  forceSemiLoading_ = onOff;
  // Drops the earlier timer in both cases: forced on at 0 s and again at 6 s, the overlay times
  // out at 16 s, not at 10 s.
  timeout_.Dispose();
  if (!onOff) return;
  timeout_ = engine::Timer(
      ForceTimeoutSeconds,
      [this] {
        GameUtils::Error("SignalRLoadingUI / Timeout forceSemiLoading");
        forceSemiLoading_ = false;
      },
      engine::TimeKind::Unscaled);
  timeout_.AddTo(this);
}

CommonYesNoDialogLink& CommonYesNoDialogStandIn::SetButtonMode(int32_t mode) {
  buttonMode = mode;
  return *this;
}

CommonYesNoDialogLink& CommonYesNoDialogStandIn::SetData(const std::string& t, const std::string& d,
                                                         bool yn) {
  title = t;
  description = d;
  yesNo = yn;
  // Actions from the previous use are dropped here, so SetData has to come before the callbacks
  // are set. The button mode and item fields keep their old values.
  yesActions.clear();
  noActions.clear();
  return *this;
}

CommonYesNoDialogLink& CommonYesNoDialogStandIn::SetYesCallBack(std::function<void()> action) {
  yesActions.push_back(std::move(action));
  return *this;
}

CommonYesNoDialogLink& CommonYesNoDialogStandIn::SetNoCallBack(std::function<void()> action) {
  noActions.push_back(std::move(action));
  return *this;
}

CommonYesNoDialogLink& CommonYesNoDialogStandIn::SetItem(const std::string& sprite, const std::string& d) {
  itemSprite = sprite;
  itemDescription = d;
  return *this;
}

// Only records: the name does not enter open, so CheckIsView does not change.
bool UIPopUpManagerStandIn::Show(std::string_view popUpName) {
  Record("Show(" + std::string(popUpName) + ")");
  return true;
}

void UIPopUpManagerStandIn::Hide(std::string_view popUpName) { open.erase(std::string(popUpName)); }

engine::GameObject* UIPopUpManagerStandIn::ShowObject(std::string_view popUpName, bool isView) {
  Record("Show(" + std::string(popUpName) + (isView ? ", true)" : ", false)"));
  const auto it = popups.find(popUpName);
  if (it == popups.end() || !it->second) return nullptr;
  // The name counts as open even when isView is false; that flag only sets whether the object is
  // active.
  open.insert(std::string(popUpName));
  it->second->SetActive(isView);
  return it->second.Get();
}

bool UIPopUpManagerStandIn::CheckIsView(std::string_view popUpName) { return open.contains(popUpName); }

CommonYesNoDialogLink* UIPopUpManagerStandIn::ShowAndGetCommonYesNo() {
  Record("Show(UI_PopUp_Common_YesNo)");
  return &commonYesNo_;
}

engine::Task<EnterStageAnswer> SignalRManagerStandIn::EnterStage(int32_t chapter, int32_t stage) {
  Record(base::Format("EnterStage({0}, {1})", chapter, stage));
  // The preset answer is copied, not used up, so later requests get it too until it is changed.
  co_return answer;
}

}  // namespace halvane

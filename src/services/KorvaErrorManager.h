#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/BootServices.h"
#include "common/MemberEnum.h"
#include "engine/Component.h"

namespace halvane {

// Reports error traces as the analytics event "TRACE_LOG", on the object "KorvaErrorManager".
// Traces raised before the hub has finished its managed start are dropped: the analytics front
// and the user properties it reads are not up before that.
class KorvaErrorManager : public engine::Component, public BootErrorTraceLink {
 public:
  static constexpr const char* ObjectName = "KorvaErrorManager";
  // The source of a trace. This game reports only DataLoader (24); the other numbers name the
  // subsystems that raise errors, kept apart should they report too.
  HALVANE_MEMBER_ENUM(ErrorTitle, None = 0, Core = 1, StartLoader = 2, SignalR = 3, Balance = 4, UserData = 5,
                      Addressable = 6, MainMenu = 7, InGame = 8, Stage = 9, Battle = 10, Hero = 11,
                      Monster = 12, Skill = 13, Shot = 14, Map = 15, Shop = 16, Reward = 17, Mail = 18,
                      Tutorial = 19, Chat = 20, Room = 21, Ads = 22, Notification = 23, DataLoader = 24,
                      SignIn = 25, Debug = 26)

  // The cached reporter: set when one wakes while none is cached (from the object
  // "KorvaErrorManager"), cleared when it goes.
  static KorvaErrorManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  // {"SimpleLog": log}.
  void SimpleLog(std::string_view log);
  // "ErrorTitle", "ErrorLog", then "ErrorHint_0" ... in order; none counts as no hints, an
  // absent text or hint drops the trace.
  void DetailLog(ErrorTitle errorTitle, const std::optional<std::string>& errorLog,
                 const std::optional<std::vector<std::optional<std::string>>>& errorHint);
  // The boot's traces name their source by text ("DataLoader"); an unknown name is sent as it is.
  void DetailLog(const std::string& title, const std::string& text) override;

 private:
  static bool HubStarted();
  void SendDetail(std::string title, const std::optional<std::string>& errorLog,
                  const std::optional<std::vector<std::optional<std::string>>>& errorHint);
};

}  // namespace halvane

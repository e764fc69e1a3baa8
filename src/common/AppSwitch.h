#pragma once

#include <cstdint>

#include "common/MemberEnum.h"
#include "engine/Component.h"

namespace halvane {

// The build switches. Their values come from the build configuration (CMake options
// HALVANE_IS_LOG, HALVANE_USE_SERVER, HALVANE_IS_GET_SERVER_BALANCE, HALVANE_DB_TYPE,
// HALVANE_MAP_TYPE), defaulting to the release values; every read goes through these accessors
// so a change takes effect at once (tests flip them with AppSwitch::Scoped). The component sits
// on the hub's object and carries the store identity of the build.
class AppSwitch : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(UseServerType, Local = 1, Test = 2, Real = 3, Alpha = 4)
  HALVANE_MEMBER_ENUM(DBType, Local = 1, Server = 2)
  HALVANE_MEMBER_ENUM(AppIDType, Game_Halvane_Android = 100, Game_Halvane_iOS = 101)

 private:
  struct State {
    bool isLog;
    UseServerType useServer;
    bool isGetServerBalance;
    DBType dbType;
    int32_t mapType;
  };

 public:
  // Log build: logging and every debug feature. Off in release.
  static bool IsLog() { return state_.isLog; }
  // Game-server environment; Real in release.
  static UseServerType UseServer() { return state_.useServer; }
  static bool IsGetServerBalance() { return state_.isGetServerBalance; }
  // Where balance data comes from: the local encrypted copies or the downloaded data (release).
  static DBType CurrentDBType() { return state_.dbType; }
  static int32_t CurrentMapType() { return state_.mapType; }

  static void SetIsLog(bool on) { state_.isLog = on; }
  static void SetUseServer(UseServerType type) { state_.useServer = type; }
  static void SetIsGetServerBalance(bool on) { state_.isGetServerBalance = on; }
  static void SetCurrentDBType(DBType type) { state_.dbType = type; }
  static void SetCurrentMapType(int32_t type) { state_.mapType = type; }

  // Keeps every switch as it was when created and puts them back when it goes.
  class Scoped {
   public:
    Scoped() : saved_(state_) {}
    explicit Scoped(bool isLog) : Scoped() { SetIsLog(isLog); }
    ~Scoped() { state_ = saved_; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

   private:
    State saved_;
  };

  // The store identity of this build; an iOS build's template sets Game_Halvane_iOS.
  int32_t AppID = static_cast<int32_t>(AppIDType::Game_Halvane_Android);

 private:
  static State state_;
};

}  // namespace halvane

#include "core/hub/Core.h"

#include "core/GameUtilsTime.h"
#include "engine/DeviceClock.h"
#include "platform/CrashReporter.h"

namespace halvane {

Core* Core::_instance = nullptr;
base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> Core::Shop_serverData;

Core::Core() { test_dateTime = engine::Clock().UtcNow(); }

Core::~Core() {
  // A hub that goes without its teardown must not stay bound.
  if (_instance == this) {
    _instance = nullptr;
    GameUtils::SetDebugClock(nullptr);
  }
}

Core* Core::Instance() { return _instance; }

void Core::Register(Core* core) {
  _instance = core;
  GameUtils::SetDebugClock(core);
}

void Core::Init() {
  if (!_instance) Register(this);
}

void Core::Unbind(const char* crashKey) {
  // Only the bound hub unbinds: a replaced hub going away late leaves its successor in place.
  if (_instance == this) Register(nullptr);
  platform::CrashReporter::Instance().SetCustomKey(crashKey, "True");
}

void Core::OnDestroy() { Unbind("Core Destroyed"); }

void Core::OnDisable() { Unbind("Core Disabled"); }

}  // namespace halvane

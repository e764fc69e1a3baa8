/*
 * Logs what small scene probes observe, each on its own trigger: a bound event call, a frame
 * update or the component's start. The probes share no state with each other, but the time keys
 * change the engine's global time scale.
 */
#include "debug/export/DevProbes.h"

#include "base/Format.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

namespace halvane {

void EventTest::DebugTest(const std::string& /*level*/) {
  engine::WriteLog(engine::LogLevel::Info, "Event Triggered!");
}

void TimeScaleTest::Update() {
  engine::WriteLog(engine::LogLevel::Info, base::Format("Time.timeScale = {0}", engine::Time::timeScale()));
  engine::InputActions& input = engine::InputActions::Current();
  // The scale logged above is the one from before this key press; the new one shows on the next
  // frame.
  if (input.GetKeyDown(engine::Key::A))
    engine::Time::SetTimeScale(0);
  else if (input.GetKeyDown(engine::Key::B))
    engine::Time::SetTimeScale(1);
}

void TestCode::Start() {
  // A store of its own, beside the hub's: the schema reads from its local copy.
  engine::GameObject* object = engine::GameObject::Create("TestCode MSPManager", gameObject());
  MSPManager* store = object->AddComponent<MSPManager>();
  engine::WriteLog(engine::LogLevel::Info, std::to_string(store->Shop().size()));
}

}  // namespace halvane

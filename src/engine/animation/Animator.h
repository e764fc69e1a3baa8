#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A timed call of a clip: at `time` seconds into the clip, the object's receivers hear the
// method name with its arguments.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int32_t intParameter = 0;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;  // in time order
};

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0;
};

// From a state (empty: from any state) to another when every condition holds, and, with an
// exit time, once the source has played that far (normalised, so 1 is one play through).
struct AnimatorTransition {
  std::string from, to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;
};

// Layer 0 of a controller: parameters with their defaults, the states with their clips, the
// default state and the transitions in the order they are tested.
struct AnimatorController {
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;
  };
  struct State {
    std::string name;
    AnimationClip clip;
    float speed = 1;
  };
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;

  // JSON form: {"parameters": [{"name", "type": "Bool|Int|Float|Trigger", "default"}],
  //  "states": [{"name", "speed", "clip": {"name", "length", "loop", "events": [{"time",
  //  "function", "string", "float", "int"}]}}], "default": "Idle", "transitions": [{"from",
  //  "to", "exitTime", "conditions": [{"parameter", "mode": "If|IfNot|Greater|Less|Equals|
  //  NotEqual", "threshold"}]}]}. Malformed text or a default that is no state: nullopt, logged.
  static std::optional<AnimatorController> FromJson(std::string_view json);
  // The same from a value already parsed (as its written text would read).
  static std::optional<AnimatorController> FromValue(const nlohmann::ordered_json& value);
  const State* FindState(std::string_view name) const;
};

// Hears the clip events of the animator on its object: OnAnimationEvent gets every event;
// the default calls the handler bound to the event's method name, if any.
class AnimationEventReceiver : public Component {
 public:
  void Bind(std::string functionName, std::function<void(const AnimationEvent&)> handler) {
    handlers_[std::move(functionName)] = std::move(handler);
  }
  virtual void OnAnimationEvent(const AnimationEvent& e) {
    auto it = handlers_.find(e.functionName);
    if (it != handlers_.end() && it->second) it->second(e);
  }

 private:
  std::map<std::string, std::function<void(const AnimationEvent&)>, std::less<>> handlers_;
};

// Plays a controller's layer 0: each frame it takes the first transition that holds (triggers
// it used are reset), then moves the state's time on by deltaTime x speed x state speed and
// hands the events passed to the object's receivers, in time order, once per loop however
// long the frame. Speed 0 freezes it: no time passes and no event fires. A state that is left
// fires nothing more.
class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  float speed = 1;
  UpdateMode updateMode = UpdateMode::Normal;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // Jumps to a state at a normalised time; an unknown state is logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0);
  const std::string& currentStateName() const { return state_; }
  bool IsName(std::string_view state) const { return state_ == state; }
  // Plays through so far: 1.5 is half way through the second loop.
  float normalizedTime() const;

  // Moves the animator on by dt seconds (the engine calls it every frame with its clock).
  void Advance(float dt);
  void Update() override;

  // Swaps clips by name, keeping the state, its time and the parameters: every state whose
  // clip is named `first` plays `second` from then on. A name no state plays any more (one
  // replaced already) changes nothing. Returns how many states changed.
  int32_t ApplyOverrides(const std::vector<std::pair<std::string, AnimationClip>>& overrides);

 private:
  struct Value {
    AnimatorParameterType type;
    float value;
  };
  // A transition of the controller with its names looked up once: its states (null for an
  // empty or unknown name) and, from `first` on in conditionValues_, the value each condition
  // reads (null for a parameter the controller lacks). Every frame tests them all, so the
  // tests compare pointers instead of strings.
  struct Link {
    const AnimatorController::State* from = nullptr;
    const AnimatorController::State* to = nullptr;
    bool fromAny = true;
    uint32_t first = 0;
  };
  Value* Find(std::string_view name, AnimatorParameterType type);
  void Write(Value& p, float value);
  const Value* Find(std::string_view name, AnimatorParameterType type) const;
  // Looks the controller's names up again: its states or its parameters were made anew.
  void LinkTransitions();
  bool Holds(const AnimatorTransition& t, const Link& link) const;
  void Fire(const AnimationClip& clip, double from, double to);

  std::shared_ptr<const AnimatorController> controller_;
  // A map so that values keep their address while the controller stays: links point at them.
  std::map<std::string, Value, std::less<>> values_;
  std::vector<Link> links_;  // one per controller transition, in order
  std::vector<Value*> conditionValues_;
  // Per state of the controller, the transitions that can leave it (those from it and the
  // any-state ones that do not lead to it), in the controller's order, and of those the ones
  // with an exit time: state i's lie in leaving_[leavingFirst_[i] .. leavingFirst_[i + 1]) and
  // timed_[timedFirst_[i] .. timedFirst_[i + 1]).
  std::vector<uint32_t> leaving_, leavingFirst_, timed_, timedFirst_;
  // True while neither a parameter nor the state has changed since a frame found that none of
  // the state's transitions holds. Without an exit time a transition's test reads nothing else,
  // so until then a frame tests only those with one, whose time has moved on.
  bool settled_ = false;
  std::string state_;
  const AnimatorController::State* current_ = nullptr;
  double time_ = 0;  // seconds into the state, loops included
  uint64_t playId_ = 0;
};

}  // namespace engine

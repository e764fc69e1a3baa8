/*
 * Reads animator controllers from JSON, checks them, and runs one as a state machine that fires
 * timed clip events. Setting a controller fills the parameter values and resolves its names to
 * pointers and index lists, so testing a transition compares no strings. Each step first takes at
 * most one transition, then moves the state's time on and fires the events passed. A changed
 * parameter or state clears settled_; while it is set, only transitions with an exit time are
 * tested. The links point into both the controller and the value map, so they are rebuilt when the
 * controller is replaced.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Matches the exact spelling, case included. An unknown name gives nullopt, which ReadController
// turns into an exception that refuses the whole controller; ModeOf works the same way.
std::optional<AnimatorParameterType> TypeOf(const std::string& s) {
  if (s == "Bool") return AnimatorParameterType::Bool;
  if (s == "Int") return AnimatorParameterType::Int;
  if (s == "Float") return AnimatorParameterType::Float;
  if (s == "Trigger") return AnimatorParameterType::Trigger;
  return std::nullopt;
}

std::optional<AnimatorCondition::Mode> ModeOf(const std::string& s) {
  using M = AnimatorCondition::Mode;
  if (s == "If") return M::If;
  if (s == "IfNot") return M::IfNot;
  if (s == "Greater") return M::Greater;
  if (s == "Less") return M::Less;
  if (s == "Equals") return M::Equals;
  if (s == "NotEqual") return M::NotEqual;
  return std::nullopt;
}

}  // namespace

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

namespace {

// A controller from its parsed value, either kind of JSON value; throws on a malformed one.
template <class Json>
void ReadController(const Json& j, AnimatorController& c) {
  using State = AnimatorController::State;
  // A missing "parameters" reads as an empty list, while a missing "states" throws: value() has a
  // fallback, at() has none.
  for (const auto& p : j.value("parameters", Json::array())) {
    auto type = TypeOf(p.at("type").template get<std::string>());
    if (!type) throw std::runtime_error("unknown parameter type");
    c.parameters.push_back({p.at("name").template get<std::string>(), *type, p.value("default", 0.0f)});
  }
  for (const auto& s : j.at("states")) {
    State state;
    state.name = s.at("name").template get<std::string>();
    state.speed = s.value("speed", 1.0f);
    const auto& clip = s.at("clip");
    // An unnamed clip takes its state's name, which is then the name ApplyOverrides matches.
    state.clip.name = clip.value("name", state.name);
    state.clip.length = clip.value("length", 1.0f);
    state.clip.loop = clip.value("loop", false);
    // normalizedTime and Fire divide by the length. Written as a negated test so that NaN is
    // refused along with zero and negatives.
    if (!(state.clip.length > 0) || !std::isfinite(state.clip.length))
      throw std::runtime_error("clip length");
    for (const auto& e : clip.value("events", Json::array())) {
      state.clip.events.push_back(
          {e.at("time").template get<float>(), e.at("function").template get<std::string>(),
           e.value("string", std::string()), e.value("float", 0.0f), e.value("int", 0)});
    }
    // Fire stops at the first event past its step, so it needs time order. The stable sort keeps
    // events of equal time in the order they were written.
    std::stable_sort(state.clip.events.begin(), state.clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    c.states.push_back(std::move(state));
  }
  // Without a "default" the first state is used. With no states the name is empty, and Linked
  // refuses the controller.
  c.defaultState = j.value("default", c.states.empty() ? std::string() : c.states.front().name);
  for (const auto& t : j.value("transitions", Json::array())) {
    AnimatorTransition tr;
    tr.from = t.value("from", std::string());
    tr.to = t.at("to").template get<std::string>();
    if (t.contains("exitTime")) tr.exitTime = t.at("exitTime").template get<float>();
    for (const auto& k : t.value("conditions", Json::array())) {
      auto mode = ModeOf(k.value("mode", std::string("If")));
      if (!mode) throw std::runtime_error("unknown condition mode");
      tr.conditions.push_back(
          {k.at("parameter").template get<std::string>(), *mode, k.value("threshold", 0.0f)});
    }
    c.transitions.push_back(std::move(tr));
  }
}

// The links the controller's states and transitions need; nullopt (logged) when one is missing.
std::optional<AnimatorController> Linked(AnimatorController c) {
  if (!c.FindState(c.defaultState)) {
    WriteLog(LogLevel::Error, "Animator controller refused: no default state '" + c.defaultState + "'");
    return std::nullopt;
  }
  for (const auto& t : c.transitions) {
    // An empty source means any state and passes. Condition parameters are not checked here: one
    // the controller lacks loads, but its transition never holds.
    if (!c.FindState(t.to) || (!t.from.empty() && !c.FindState(t.from))) {
      WriteLog(LogLevel::Error, "Animator controller refused: a transition to '" + t.to + "' joins no state");
      return std::nullopt;
    }
  }
  return c;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(std::string_view text) {
  AnimatorController c;
  try {
    // An exception can leave c half filled; it is local and dropped, so callers get a whole
    // controller or nullopt.
    ReadController(nlohmann::json::parse(text), c);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Animator controller refused: ") + e.what());
    return std::nullopt;
  }
  return Linked(std::move(c));
}

std::optional<AnimatorController> AnimatorController::FromValue(const nlohmann::ordered_json& value) {
  AnimatorController c;
  try {
    ReadController(value, c);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Animator controller refused: ") + e.what());
    return std::nullopt;
  }
  return Linked(std::move(c));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  current_ = nullptr;
  state_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) values_[p.name] = {p.type, p.defaultValue};
  // Must follow the filling of values_: the links store the addresses of its entries, and a
  // parameter not there yet would leave its condition without a value.
  LinkTransitions();
  Play(controller_->defaultState);
}

void Animator::LinkTransitions() {
  links_.clear();
  conditionValues_.clear();
  leaving_.clear();
  leavingFirst_.clear();
  timed_.clear();
  timedFirst_.clear();
  settled_ = false;
  if (!controller_) return;
  links_.reserve(controller_->transitions.size());
  for (const auto& t : controller_->transitions) {
    Link link;
    link.fromAny = t.from.empty();
    link.from = link.fromAny ? nullptr : controller_->FindState(t.from);
    link.to = controller_->FindState(t.to);
    link.first = static_cast<uint32_t>(conditionValues_.size());
    for (const auto& c : t.conditions) {
      auto it = values_.find(c.parameter);
      // A null entry is stored for an unknown parameter rather than skipped, so that condition i
      // of a transition stays at first + i.
      conditionValues_.push_back(it == values_.end() ? nullptr : &it->second);
    }
    links_.push_back(link);
  }
  const auto& states = controller_->states;
  leavingFirst_.reserve(states.size() + 1);
  timedFirst_.reserve(states.size() + 1);
  for (const auto& state : states) {
    leavingFirst_.push_back(static_cast<uint32_t>(leaving_.size()));
    timedFirst_.push_back(static_cast<uint32_t>(timed_.size()));
    for (size_t k = 0; k < links_.size(); ++k) {
      const Link& link = links_[k];
      // An any-state transition is left out of the list of the state it leads to, as Holds would
      // refuse it there.
      if (!(link.fromAny ? link.to != &state : link.from == &state)) continue;
      leaving_.push_back(static_cast<uint32_t>(k));
      if (controller_->transitions[k].exitTime) timed_.push_back(static_cast<uint32_t>(k));
    }
  }
  // A closing entry, so the last state's range has an end too. With states Idle and Run and
  // transitions Idle to Run (0) and any to Idle (1), leaving_ is {0, 1} and leavingFirst_ is {0,
  // 1, 2}: Idle tests 0, Run tests 1.
  leavingFirst_.push_back(static_cast<uint32_t>(leaving_.size()));
  timedFirst_.push_back(static_cast<uint32_t>(timed_.size()));
}

int32_t Animator::ApplyOverrides(const std::vector<std::pair<std::string, AnimationClip>>& overrides) {
  if (!controller_) return 0;
  // The controller is shared and const, so the clips are changed in a copy and other holders keep
  // theirs.
  auto copy = std::make_shared<AnimatorController>(*controller_);
  int32_t changed = 0;
  for (auto& state : copy->states) {
    for (const auto& [from, to] : overrides) {
      // The first override that matches settles a state. Pairs do not chain: with A to B and B to
      // C, a state playing A ends up with B.
      if (state.clip.name != from) continue;
      if (!(to.length > 0) || !std::isfinite(to.length)) {
        WriteLog(LogLevel::Warning, "Animator: override clip '" + to.name + "' has no length");
        break;
      }
      // The new clip's events must already be in time order, as they are not sorted here as they
      // are on loading.
      state.clip = to;
      ++changed;
      break;
    }
  }
  if (changed == 0) return 0;
  // The copy replaces the controller in place: the current state is found again by name so its
  // time and the parameters carry on.
  controller_ = std::move(copy);
  // current_ points into the controller just replaced, which may be gone, so the lookup goes by
  // the name kept in state_. time_ stays in seconds: one second in is 0.5 of a 2 second clip but
  // 0.25 of a 4 second one.
  if (current_) current_ = controller_->FindState(state_);
  LinkTransitions();
  return changed;
}

// A name of the wrong type counts as missing. This overload serves the setters and logs; the const
// one serves the getters, which quietly fall back to false or 0.
Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) {
  auto it = values_.find(name);
  if (it == values_.end() || it->second.type != type) {
    WriteLog(LogLevel::Warning, "Animator: no parameter '" + std::string(name) + "' of that type");
    return nullptr;
  }
  return &it->second;
}

const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) const {
  auto it = values_.find(name);
  return it == values_.end() || it->second.type != type ? nullptr : &it->second;
}

void Animator::Write(Value& p, float value) {
  // The same value written again changes no transition's test.
  if (p.value == value) return;
  // Any real change may make a transition hold that failed before, so the next step must test the
  // full list again.
  p.value = value;
  settled_ = false;
}

void Animator::SetBool(std::string_view n, bool v) {
  if (auto* p = Find(n, AnimatorParameterType::Bool)) Write(*p, v ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view n) const {
  auto* p = Find(n, AnimatorParameterType::Bool);
  return p && p->value != 0;
}
void Animator::SetInteger(std::string_view n, int32_t v) {
  // Values are kept as floats, which hold whole numbers exactly up to 16777216; beyond that
  // neighbouring integers can read back as the same number.
  if (auto* p = Find(n, AnimatorParameterType::Int)) Write(*p, static_cast<float>(v));
}
int32_t Animator::GetInteger(std::string_view n) const {
  auto* p = Find(n, AnimatorParameterType::Int);
  return p ? static_cast<int32_t>(p->value) : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (auto* p = Find(n, AnimatorParameterType::Float)) Write(*p, v);
}
float Animator::GetFloat(std::string_view n) const {
  auto* p = Find(n, AnimatorParameterType::Float);
  return p ? p->value : 0;
}
void Animator::SetTrigger(std::string_view n) {
  // Stays set across frames until a transition that tests it is taken or ResetTrigger clears it.
  if (auto* p = Find(n, AnimatorParameterType::Trigger)) Write(*p, 1);
}
void Animator::ResetTrigger(std::string_view n) {
  if (auto* p = Find(n, AnimatorParameterType::Trigger)) Write(*p, 0);
}
bool Animator::HasParameter(std::string_view n) const { return values_.find(n) != values_.end(); }

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimatorController::State* s = controller_ ? controller_->FindState(state) : nullptr;
  // An unknown state leaves the current one playing, with its time untouched.
  if (!s) {
    WriteLog(LogLevel::Warning, "Animator.Play: no state '" + std::string(state) + "'");
    return;
  }
  current_ = s;
  state_ = s->name;
  settled_ = false;
  // Whole loops count: 1.5 on a 2 second clip starts at 3 seconds. Negative, infinite or NaN input
  // starts at 0.
  time_ = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime * s->clip.length : 0;
  // Counts up even when the same state is played again, so Fire can tell a restart that a
  // comparison of states would miss.
  ++playId_;
}

float Animator::normalizedTime() const {
  return current_ ? static_cast<float>(time_ / current_->clip.length) : 0;
}

// The current state is always the first of its name (Play and ApplyOverrides find it by name), so
// comparing it with a transition's first state of a name is comparing the names.
bool Animator::Holds(const AnimatorTransition& t, const Link& link) const {
  if (link.fromAny) {
    if (link.to == current_) return false;  // an any-state transition does not restart its target
  } else if (link.from != current_) {
    return false;
  }
  // Normalised time does not wrap at a loop, so an exit time of 0.5 holds from the middle of the
  // first loop onwards, not just in the middle of each.
  if (t.exitTime && normalizedTime() < *t.exitTime) return false;
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimatorCondition& c = t.conditions[i];
    const Value* value = conditionValues_[link.first + i];
    // An unknown parameter fails its condition whatever the mode, IfNot and NotEqual included.
    if (!value) return false;
    const float v = value->value;
    using M = AnimatorCondition::Mode;
    bool ok = false;
    switch (c.mode) {
      case M::If:
        ok = v != 0;
        break;
      case M::IfNot:
        ok = v == 0;
        break;
      case M::Greater:
        ok = v > c.threshold;
        break;
      case M::Less:
        ok = v < c.threshold;
        break;
      case M::Equals:
        ok = v == c.threshold;
        break;
      case M::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  // Also reached with no conditions and no exit time: such a transition is taken on the first step
  // that tests it.
  return true;
}

// Fires the events after `from` and up to and including `to`. On a looping 1 second clip with an
// event at 0.25, a step from 0.9 to 2.3 covers loops 0 to 2 and fires at 1.25 and 2.25.
void Animator::Fire(const AnimationClip& clip, double from, double to) {
  if (clip.events.empty()) return;
  const double len = clip.length;
  const int64_t lastLoop = clip.loop ? static_cast<int64_t>(std::floor(to / len)) : 0;
  const int64_t firstLoop = clip.loop ? static_cast<int64_t>(std::floor(from / len)) : 0;
  // Otherwise an event exactly at `from` is skipped, because the step that ended there has already
  // fired it.
  const bool fresh = from <= 0;  // an event at 0 fires as the state starts
  const auto due = [&](int64_t k, const AnimationEvent& e, bool& past) {
    const double at = static_cast<double>(k) * len + e.time;
    // Sets `past` when this event, and so the later ones of the same loop, cannot be due, which
    // lets both passes stop early. A clip that does not loop never fires an event placed beyond
    // its length.
    past = at > to || (!clip.loop && e.time > len);
    return !past && !(at < from || (at == from && !(fresh && k == 0)));
  };
  // Most steps pass no event: the receivers are gathered only for a step that fires one.
  bool any = false;
  for (int64_t k = firstLoop; k <= lastLoop && !any; ++k) {
    for (const AnimationEvent& e : clip.events) {
      bool past = false;
      if (due(k, e, past)) {
        any = true;
        break;
      }
      if (past) break;
    }
  }
  if (!any) return;
  // Handlers may play another state or destroy this object, so the play's number and a Ref to the
  // animator are taken before the first call.
  const uint64_t play = playId_;
  Ref<Animator> self(this);
  std::vector<AnimationEventReceiver*> receivers = gameObject()->GetComponents<AnimationEventReceiver>();
  std::vector<Ref<AnimationEventReceiver>> refs(receivers.begin(), receivers.end());
  for (int64_t k = firstLoop; k <= lastLoop; ++k) {
    for (const AnimationEvent& e : clip.events) {
      bool past = false;
      if (!due(k, e, past)) {
        if (past) break;
        continue;
      }
      for (auto& r : refs) {
        // Checked again before each call, as an earlier handler may have destroyed or disabled
        // this receiver.
        if (!r || !r->isActiveAndEnabled()) continue;
        // A handler's exception is logged and goes no further, so the remaining receivers still
        // hear the event.
        try {
          r->OnAnimationEvent(e);
        } catch (const std::exception& ex) {
          WriteLog(LogLevel::Error, std::string("Exception in an animation event: ") + ex.what());
        }
        // A handler that left the state, froze or destroyed the animator ends the list.
        if (!self || playId_ != play || speed == 0) return;
      }
    }
  }
}

// Transitions are tested before the speed is looked at, so a frozen animator can still change
// state.
void Animator::Advance(float dt) {
  if (!current_ || !controller_) return;
  const auto& transitions = controller_->transitions;
  // The first transition that holds is taken; only those that can leave the current state are
  // tested, in the controller's order.
  const auto take = [&](size_t k) {
    if (k >= transitions.size() || k >= links_.size()) return false;
    const AnimatorTransition& t = transitions[k];
    const Link& link = links_[k];
    if (!Holds(t, link)) return false;
    for (size_t i = 0; i < t.conditions.size(); ++i) {
      Value* value = conditionValues_[link.first + i];
      // Resets just the triggers this transition tested; others stay set. It bypasses Write, and
      // the Play below clears settled_ anyway.
      if (value && value->type == AnimatorParameterType::Trigger) value->value = 0;
    }
    Play(t.to);
    return true;
  };
  const auto& states = controller_->states;
  // std::less orders any two pointers, where a plain < between pointers into different arrays has
  // no defined result. The test guards the subtraction below, which needs current_ to lie inside
  // the states array.
  const std::less<const AnimatorController::State*> below;
  const bool listed = !below(current_, states.data()) && below(current_, states.data() + states.size()) &&
                      leavingFirst_.size() == states.size() + 1;
  if (listed) {
    const auto state = static_cast<size_t>(current_ - states.data());
    const std::vector<uint32_t>& tested = settled_ ? timed_ : leaving_;
    const std::vector<uint32_t>& first = settled_ ? timedFirst_ : leavingFirst_;
    bool taken = false;
    // Stops at the first one taken: take changes current_, while `state` still indexes the lists
    // of the state just left.
    for (uint32_t i = first[state]; i < first[state + 1] && !taken; ++i) taken = take(tested[i]);
    // Play unsettles it again when one was taken.
    if (!taken) settled_ = true;
  } else {
    // Without usable lists every transition is tried in order; Holds compares the source state
    // itself, so the choice is the same, only slower.
    for (size_t k = 0; k < transitions.size(); ++k)
      if (take(k)) break;
  }
  // Read after the transition, so a newly entered state moves on at its own speed in this same
  // step. With dt 0.5, speed 2 and state speed 1.5 it is 1.5 seconds.
  const double step = static_cast<double>(dt) * speed * current_->speed;
  // A negative speed stops here as well, so time never runs backwards.
  if (!(step > 0) || !std::isfinite(step)) return;  // frozen
  const double from = time_;
  // Moved on before Fire so that handlers read the new time, and so that a Play from a handler
  // keeps the start time it set.
  time_ += step;
  Fire(current_->clip, from, time_);
}

void Animator::Update() {
  Engine& e = Engine::Get();
  Advance(static_cast<float>(updateMode == UpdateMode::UnscaledTime ? e.unscaledDeltaTime() : e.deltaTime()));
}

}  // namespace engine

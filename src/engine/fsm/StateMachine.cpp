#include "engine/fsm/StateMachine.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine::fsm {

namespace {
void Refuse(const std::string& why) { WriteLog(LogLevel::Error, "State machine graph refused: " + why); }

template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a state machine ") + what + ": " + e.what());
  } catch (...) {
    WriteLog(LogLevel::Error, std::string("Exception in a state machine ") + what);
  }
}
}  // namespace

NodeRegistry& NodeRegistry::Global() {
  static NodeRegistry registry;
  return registry;
}

std::unique_ptr<StateNode> NodeRegistry::MakeState(std::string_view className) const {
  auto it = states_.find(className);
  return it == states_.end() ? nullptr : it->second();
}

std::unique_ptr<ConditionTask> NodeRegistry::MakeCondition(std::string_view className) const {
  auto it = conditions_.find(className);
  return it == conditions_.end() ? nullptr : it->second();
}

bool GraphData::Validate(const NodeRegistry& registry, std::string* why) const {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  auto has = [&](const std::string& name) {
    for (const auto& n : nodes)
      if (n.name == name) return true;
    return false;
  };
  if (nodes.empty()) return fail("it has no nodes");
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!registry.HasState(nodes[i].className))
      return fail("unknown state class '" + nodes[i].className + "'");
    for (size_t j = 0; j < i; ++j)
      if (nodes[j].name == nodes[i].name) return fail("two nodes are named '" + nodes[i].name + "'");
  }
  if (start.empty() || !has(start)) return fail("no start node");
  for (const auto& t : transitions) {
    if (!has(t.from) || !has(t.to))
      return fail("a transition from '" + t.from + "' to '" + t.to + "' joins no node");
    if (!t.onFinish && !registry.HasCondition(t.condition))
      return fail("unknown condition class '" + t.condition + "'");
  }
  return true;
}

std::optional<GraphData> GraphData::Parse(std::string_view json, const NodeRegistry& registry) {
  GraphData graph;
  try {
    const nlohmann::json j = nlohmann::json::parse(json);
    graph.start = j.value("start", std::string());
    for (const auto& n : j.value("nodes", nlohmann::json::array()))
      graph.nodes.push_back({n.at("name").get<std::string>(), n.at("class").get<std::string>()});
    for (const auto& t : j.value("transitions", nlohmann::json::array())) {
      Transition tr;
      tr.from = t.at("from").get<std::string>();
      tr.to = t.at("to").get<std::string>();
      tr.condition = t.value("condition", std::string());
      tr.negate = t.value("negate", false);
      tr.onFinish = t.value("onFinish", false);
      graph.transitions.push_back(std::move(tr));
    }
  } catch (const std::exception& e) {
    Refuse(std::string("malformed: ") + e.what());
    return std::nullopt;
  }
  std::string why;
  if (!graph.Validate(registry, &why)) {
    Refuse(why);
    return std::nullopt;
  }
  return graph;
}

bool StateMachineOwner::SetGraph(const GraphData& graph, const NodeRegistry& registry) {
  std::string why;
  if (!graph.Validate(registry, &why)) {
    Refuse(why);
    return false;
  }
  Leave();
  nodes_.clear();
  start_ = -1;
  auto indexOf = [&](const std::string& name) {
    for (size_t i = 0; i < graph.nodes.size(); ++i)
      if (graph.nodes[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  for (const auto& n : graph.nodes) {
    Slot slot;
    slot.node = registry.MakeState(n.className);
    slot.node->owner_ = this;
    slot.node->name_ = n.name;
    nodes_.push_back(std::move(slot));
  }
  for (const auto& t : graph.transitions) {
    Edge edge;
    edge.to = indexOf(t.to);
    edge.negate = t.negate;
    edge.onFinish = t.onFinish;
    if (!t.onFinish) {
      edge.condition = registry.MakeCondition(t.condition);
      edge.condition->owner_ = this;
    }
    nodes_[indexOf(t.from)].edges.push_back(std::move(edge));
  }
  start_ = indexOf(graph.start);
  return true;
}

bool StateMachineOwner::SetGraphJson(std::string_view json, const NodeRegistry& registry) {
  auto graph = GraphData::Parse(json, registry);
  return graph && SetGraph(*graph, registry);
}

std::string StateMachineOwner::activeNodeName() const {
  return active_ < 0 ? std::string() : nodes_[active_].node->name();
}

void StateMachineOwner::Enter(int32_t index) {
  active_ = index;
  StateNode* node = nodes_[index].node.get();
  node->finished_ = false;
  Guarded("OnEnter", [node] { node->OnEnter(); });
}

void StateMachineOwner::Leave() {
  if (active_ < 0) return;
  StateNode* node = nodes_[active_].node.get();
  active_ = -1;
  Guarded("OnExit", [node] { node->OnExit(); });
}

void StateMachineOwner::Update() {
  if (nodes_.empty() || start_ < 0) return;
  if (active_ < 0) {
    Enter(start_);
    return;
  }
  const int32_t from = active_;
  for (Edge& edge : nodes_[from].edges) {
    bool holds = false;
    if (edge.onFinish) {
      holds = nodes_[from].node->finished();
    } else {
      Guarded("condition", [&] { holds = edge.condition->Check() != edge.negate; });
    }
    if (!holds) continue;
    // A condition may have switched the owner off or replaced the graph meanwhile.
    if (active_ != from || !enabled()) return;
    Leave();
    ++transitionsTaken_;
    Enter(edge.to);
    return;
  }
  if (active_ == from) Guarded("OnUpdate", [&] { nodes_[from].node->OnUpdate(); });
}

void StateMachineOwner::OnDisable() { Leave(); }

}  // namespace engine::fsm

#pragma once

// An actor for the AI tests whose kind, finish answers and start hooks are scripted: each
// finish hook counts its calls and answers what the test set (StandBy by default); each
// start hook records its state's name and writes the actor's state, as the kinds' hooks do.
#include <map>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"

namespace halvane::testing {

class ScriptedAIActor : public AIActor {
 public:
  AIActorKind kind = AIActorKind::Monster;
  std::map<State, State> answers;
  std::map<State, int> asked;
  std::vector<std::string> started;
  int startAI = 0;

  AIActorKind AgentKind() const override { return kind; }
  State StandByFinish() override { return Answer(State::StandBy); }
  State FollowFinish() override { return Answer(State::Follow); }
  State FollowEnemyFinish() override { return Answer(State::FollowEnemy); }
  State AttackFinish() override { return Answer(State::Attack); }
  State KitingFinish() override { return Answer(State::Kiting); }
  State RunAwayFinish() override { return Answer(State::RunAway); }
  void StandByStart() override { Enter("StandBy", State::StandBy); }
  void FollowStart() override { Enter("Follow", State::Follow); }
  void FollowEnemyStart() override { Enter("FollowEnemy", State::FollowEnemy); }
  void AttackStart() override { Enter("Attack", State::Attack); }
  void KitingStart() override { Enter("Kiting", State::Kiting); }
  void RunAwayStart() override { Enter("RunAway", State::RunAway); }
  void StartAI() override { ++startAI; }

 private:
  State Answer(State s) {
    ++asked[s];
    auto it = answers.find(s);
    return it == answers.end() ? State::StandBy : it->second;
  }
  void Enter(const char* name, State s) {
    started.emplace_back(name);
    state = s;
  }
};

// An actor of a kind with the base hooks only.
class KindOnlyActor : public AIActor {
 public:
  AIActorKind kind = AIActorKind::Player;
  AIActorKind AgentKind() const override { return kind; }
};

}  // namespace halvane::testing

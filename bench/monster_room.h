#pragma once

// A room of real monsters for the benches: Chapter1_Stage1 entered by the program's own code in
// this process (`--test-stage` on a fresh data folder, a new account against the in-process
// server), and, once its fight is under way, `count` monsters of the room's own kind spawned into
// it as the debug panel spawns them (random places clear of obstacles, their AI started). Every
// monster and the hero are kept invincible, so the crowd stays whole: the monsters close in on the
// hero with their paths and avoidance while the hero fights. After `settleFrames` the caller's
// `frame` is called once a frame, after each stage-run frame, until it answers false or the play
// limit ends the run.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "battle/actors/AIActor.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane::bench {

struct MonsterRoom {
  int count = 50;
  int settleFrames = 120;
  // Simulated seconds the run may last: the spawn, the settling and the measured frames.
  double playLimitSeconds = 20;
  // Once a frame after the settling, with the monsters alive; false ends the measuring.
  std::function<bool(int alive)> frame;
  // Once, after the spawn; may be empty.
  std::function<void()> spawned;
  // A stage run needs a program around it: the caller's hooks (its output, a window's drawing).
  app::ProgramHooks hooks;
};

inline int LiveMonsters(MonsterManager& monsters) {
  int alive = 0;
  for (const engine::Ref<AIActor>& m : monsters.monsterList())
    if (const AIActor* actor = m.Get();
        actor && actor->gameObject() && actor->gameObject()->activeInHierarchy())
      ++alive;
  return alive;
}

// The program's exit code (the play limit ends the run unfinished); `error` says what kept the
// room from filling.
inline int RunMonsterRoom(const std::filesystem::path& data, MonsterRoom room, std::string& error) {
  std::vector<std::string> args = {"halvane", "--data-dir",   data.string(),    "--seed",
                                   "1",       "--test-stage", "Chapter1_Stage1"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  app::ProgramHooks hooks = room.hooks;
  hooks.stagePlayLimit = room.playLimitSeconds;
  bool spawned = false, measuring = true;
  int settled = 0;
  const auto before = hooks.onStageFrame;
  hooks.onStageFrame = [&](double simulated) {
    if (before) before(simulated);
    if (!measuring) return;
    MonsterManager* monsters = MonsterManager::Current();
    StageManager* stage = StageManager::Current();
    AIActor* hero = InGame::player();
    if (!monsters || !stage || !hero ||
        stage->StageProgressCondition != GameDefine::StageProgressCondition::Progress)
      return;
    if (!spawned) {
      // The room's own kind: a monster the stage's balance data holds.
      std::string key;
      for (const engine::Ref<AIActor>& m : monsters->monsterList())
        if (const auto* monster = dynamic_cast<const Monster*>(m.Get()); monster && !monster->Key.empty()) {
          key = monster->Key;
          break;
        }
      if (key.empty()) return;  // the room's monsters are still coming
      for (int i = 0; i < room.count; ++i) monsters->SpawnMonster(GameDefine::MonsterGrade::Normal, key, 1);
      monsters->StartMonsterAI();
      spawned = true;
      if (room.spawned) room.spawned();
    }
    monsters->SetInvincible(true);
    hero->isInvincible = true;
    if (settled < room.settleFrames) {
      ++settled;
      return;
    }
    if (room.frame && !room.frame(LiveMonsters(*monsters))) measuring = false;
  };
  const int code = app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  if (!spawned) error = "the room's fight never got under way with a monster to copy";
  return code;
}

}  // namespace halvane::bench

#pragma once

// A stage for the buff tests: two actors of 1000 HP on a hand-moved clock, the stat catalogue
// of the game's getters, scripted chance draws, and the buff link's recording stand-in.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "battle/actors/AIActor.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/GameBaseKey.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {

// Chance draws handed out in order; a draw nobody scripted fails the test, so a test also
// proves which draws were made.
class ChanceDraws final : public RandomSource {
 public:
  void Push(std::initializer_list<double> draws) { draws_.insert(draws_.end(), draws); }
  double NextDouble() override {
    if (draws_.empty()) {
      ADD_FAILURE() << "unscripted chance draw";
      return 0;
    }
    const double d = draws_.front();
    draws_.pop_front();
    return d;
  }
  size_t Left() const { return draws_.size(); }

 private:
  std::deque<double> draws_;
};

class BuffFixture : public ::testing::Test {
 protected:
  BuffFixture() : scopedRandom(&draws) {
    catalogue.AddGameStats();
    actor = Make("Target");
    caster = Make("Caster");
    start = host.engine().time();
  }

  AIActor* Make(const char* name) {
    auto* a = engine::GameObject::Create(name)->AddComponent<AIActor>();
    // The actor's own stats, as a hero's stored status is, under the deltas.
    auto own = std::make_shared<MSP_Status>();
    own->SetValue("Status_Type_HP", 1000);
    a->status().AddStatus(own);
    a->status().ForceUpdate();
    a->UpdateHPSlider();
    a->hp = a->maxHp;
    return a;
  }

  // A StatusEffect row of the store (chance 1, 10 s, one stack restarts).
  std::shared_ptr<MSP_StatusEffect> Row(const std::string& key, int32_t group, int32_t level = 1) {
    auto row = std::make_shared<MSP_StatusEffect>();
    row->Key = key;
    row->Group = group;
    row->Level = level;
    row->ApplyChance = 1;
    row->Duration = 10;
    row->StackCountForLevelUp = 0;
    row->NextLevelDataKey = "0";
    row->PvP_Damage_Correction = 1;
    row->PvP_Duration_Correction = 1;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_StatusEffect>(), key, RecordPtr<MSP_StatusEffect>(row));
    return row;
  }

  void SetRecoveryTic(float seconds) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = std::string(GameBaseKey::HPRecoveryTic);
    row->Var_1 = seconds;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Game_Base>(), std::string(GameBaseKey::HPRecoveryTic),
                          RecordPtr<MSP_Game_Base>(row));
  }

  // Frames of 50 ms until `seconds` after the fixture's start.
  void RunTo(double seconds) {
    while (host.engine().time() - start < seconds) host.Step(0.05);
  }
  double Now() { return host.engine().time() - start; }

  float MoveRate(AIActor* a) { return a->status().StoredValue("Status_Type_MoveSpeed_Rate"); }

  engine::TestHost host;
  StatusCatalogue catalogue;
  ActorLinksScope links;
  RecordingBuffLink buff;
  ChanceDraws draws;
  GameUtils::ScopedRandom scopedRandom;
  AIActor* actor = nullptr;
  AIActor* caster = nullptr;
  double start = 0;
};

}  // namespace halvane::testing

// The hero side of what the skill casters ask of the subsystems above them, and the hero caster's
// installation on every hero object.
#include <optional>
#include <string>

#include "battle/actors/ActorTestLinks.h"
#include "battle/heroes/InGameRootLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/heroes/PlayerTemplate.h"
#include "battle/heroes/SkillManager.h"
#include "battle/skills/SkillSummons.h"
#include "battle/stats/CoreCards.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// The costume row the casters' cool-down tables are built from.
class HeroCostumes final : public SkillHeroLink {
 public:
  // The cast gives null for a null hero as well as for an actor that is not a Player, so a
  // monster's caster gets no costume row from here.
  RecordPtr<MSP_Costume> CostumeData(const AIActor* hero) const override {
    const auto* player = dynamic_cast<const Player*>(hero);
    return player ? player->CostumeData() : nullptr;
  }
};

// What an active-skill use shows: the special-skill icon of the hero's party slot, the skill's
// close-up by the stage's effects manager, the running result's count and the HP bar's
// cool-down ring.
class HeroSkillHud final : public SkillHudLink {
 public:
  std::optional<int32_t> ActiveSkillIndex(const AIActor* hero) const override {
    const auto* player = dynamic_cast<const Player*>(hero);
    // An index is given only while the hero holds an active skill record; a non-hero actor and a
    // hero without such a skill both answer none.
    if (!player || !player->Data_ActiveSkill) return std::nullopt;
    return player->Data_ActiveSkill->index;
  }
  bool StartSpecialSkillIcon(int32_t actorIndex, const Data_HeroSkill& /*skill*/) override {
    // The icon is looked up before the timer is touched, so a slot without one answers false and
    // no cool-down starts for it.
    if (!HeroLinks::battle || !HeroLinks::battle->HasSpecialSkillIcon(actorIndex)) return false;
    HeroLinks::battle->StartCooldownTimer(actorIndex);
    return true;
  }
  void StartSkillDirecting(AIActor* hero, const Data_HeroSkill& skill) override {
    InGameRootLink* root = InGameRootLink::Running();
    GameEffectManagerLink* effects = root ? root->GameEffectManagerSlot().Get() : nullptr;
    if (!hero || !effects) return;
    // The caller passes only a reference, while the close-up takes a shared record. It therefore
    // gets its own copy, which can outlive the caller's skill and does not follow later changes to
    // it.
    effects->StartSkillDirecting(hero, std::make_shared<Data_HeroSkill>(skill));
  }
  void CountHeroSkill(const std::string& key) override {
    UserSecureDataManager* store = PlayerSources::Current().store;
    if (!store) return;
    // This is a read, change and write-back on a local copy: without the final set call the new
    // count would be lost. A key used for the first time starts at zero, so its first cast stores
    // 1 and its second 2.
    Data_InGameResult result = store->GetGameResultData();
    result.useHeroSkill[key] += 1;
    store->SetGameResultData(result);
  }
  bool StartHpBarSkillCoolTime(AIActor* hero, std::function<std::pair<double, double>()> coolTime) override {
    HPSliderLink* bar = hero ? hero->hpSlider.Get() : nullptr;
    // False tells the caller that no ring was started, either because the hero is null or because
    // it holds no bar at the moment.
    if (!bar) return false;
    bar->StartSkillCooltimer(std::move(coolTime));
    return true;
  }
};

// The actors' debug hooks that need the caster: test charges, teleport and skill casts.
class HeroTestSkills final : public ActorTestSkillLink {
 public:
  void Test_UseBehaviourSkill(AIActor& actor) override {
    // The caster is only a condition here: the push itself goes through the actor, but an actor
    // without a caster is logged and left where it stands.
    if (!Caster(actor)) return;
    // The force is seconds times speed, so 0.5 seconds at speed 8 pushes with 4 along the facing
    // direction.
    actor.BeAppliedPushForce(actor.Test_ChargeSec * static_cast<float>(actor.Test_ChargeSpeed),
                             Facing(actor));
  }
  void Test_UseBehaviourSkill_Dotween(AIActor& actor, float distance, float duration) override {
    if (!Caster(actor)) return;
    actor.TryActionCharge(distance, Facing(actor), duration, nullptr);
  }
  void Test_UseBehaviourSkill_Astar(AIActor& actor, float distance, float duration) override {
    if (!Caster(actor)) return;
    // The check comes before the charge, so a refused distance leaves the actor unmoved. It is the
    // one difference from the Dotween hook above, which charges without asking about the grid.
    if (actor.IsOutOfAstar(distance)) {
      GameUtils::Error("Test_ChargeToAstar: the charge of " + actor.gameObject()->name() +
                       " leaves the path grid");
      return;
    }
    actor.TryActionCharge(distance, Facing(actor), duration, nullptr);
  }
  void Test_Teleport(AIActor& actor, const std::vector<std::string>& values) override {
    SkillController* caster = Caster(actor);
    if (!caster) return;
    // The record carries just the gimmick type and its values and keeps the defaults elsewhere. It
    // goes straight to the caster's behaviour step, so no balance row is needed for this test.
    auto skill = std::make_shared<Data_HeroSkill>();
    skill->skillGimmick_Type = GameDefine::SkillGimmickType::Teleport;
    skill->skillGimmick_Var = values;
    caster->GetBehaviourAction(skill, nullptr);
  }
  void Test_UseSkillTarget(AIActor& actor, const std::string& key, bool overHead) override {
    SkillController* caster = Caster(actor);
    IBalanceRows* rows = CurrentBalanceRows();
    if (!caster || !rows) return;
    const auto& table = rows->Rows<MSP_Monster_Skill>();
    const auto row = table.find(key);
    // A key can be present with an empty row pointer; both cases are reported the same way, before
    // the row is dereferenced below.
    if (row == table.end() || !row->second) {
      GameUtils::Error("Test_UseSkillTarget: no Monster_Skill row " + key);
      return;
    }
    // The cast works on a copy of the row, so the property, index and appear type set below do not
    // reach the loaded table.
    auto skill = std::make_shared<Data_MonsterSkill>(*row->second);
    skill->skillProperty = GameDefine::SkillProperty::Attack;
    if (!overHead) {
      skill->index = 100;
      skill->skillAppearType = GameDefine::SkillAppearType::TargetCenterWorld;
    } else {
      skill->index = 200;
      skill->skillLaunchType = GameDefine::SkillLaunchType::Launch;
      skill->skillAppearType = GameDefine::SkillAppearType::TargetOverHead;
      // Entry 0 names the shot type and entry 1 the flight, so both must exist. Testing this
      // before either row is written means that a skill with too few entries changes nothing.
      if (skill->ShotCollection.size() < 2) {
        GameUtils::Error("Test_UseSkillTargetOverHead: " + key + " has no shot type and flight");
        return;
      }
      // Written into the loaded rows: later casts of skills with these shots fly this way too,
      // until the balance data is loaded again.
      const CurrentShotData noRun;
      const CoreCards cards(*rows, noRun);
      if (auto type = cards.GetShotTypeData(skill->ShotCollection[0])) type->AppearType = 5;
      if (auto flight = cards.GetShotFlightData(skill->ShotCollection[1])) {
        flight->FlightType = 2;
        flight->Trajectory_BaseDistance = 0;
        flight->Trajectory_Angle = 90;
      }
    }
    // The forced cast is given the same index the record carries: 100 for the target-centre
    // variant, 200 for the overhead one.
    caster->UseSkill_Force(SkillController::MonsterSkillPtr(skill), skill->index);
  }

 private:
  // Logs the missing caster itself, so the hooks above simply return on null. An empty controller
  // slot and a controller of another class end the same way.
  static SkillController* Caster(AIActor& actor) {
    auto* caster = dynamic_cast<SkillController*>(actor.skillController.Get());
    if (!caster)
      GameUtils::Error("AIActor " + actor.gameObject()->name() + ": no skill caster for the test hook");
    return caster;
  }
  static base::Vector3 Facing(AIActor& actor) {
    // The separate turning transform wins when the actor has one, since the actor's own transform
    // need not turn with it; otherwise the actor's own forward is used.
    engine::Transform* turn = actor.rotationPos ? actor.rotationPos.Get() : actor.transform();
    return turn->forward();
  }
};

}  // namespace

// The three links are function statics, so they live to the end of the program and the raw
// pointers stored in the class-wide slots stay valid. Another call stores the same addresses
// again.
void InstallHeroSkills() {
  static HeroCostumes costumes;
  static HeroSkillHud hud;
  static HeroTestSkills testSkills;
  ActorTestSkillLink::registered = &testSkills;
  SkillLinks::hero = &costumes;
  SkillLinks::hud = &hud;
  SkillSummons::Install();
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    // The AI heroes' templates bring their own caster.
    if (!root.GetComponent<PlayerSkillController>()) root.AddComponent<PlayerSkillController>();
    root.AddComponent<PlayerSkillCasterView>();
  });
  engine::TemplateRegistry::Global().Register(
      std::string(SkillManager::TemplatePath),
      [](engine::GameObject& root) { root.AddComponent<SkillManager>(); });
  // Every in-game root gets its stage-start manager unless its template brought one.
  InGameRootLink::AddRootPart([](InGameRootLink& root) {
    engine::GameObject* object = root.RootObject();
    if (root.SkillManagerSlot() || !object) return;
    // A manager component already sitting on the object is reused, so the slot can be filled
    // without adding a second one.
    root.SkillManagerSlot() = object->GetOrAddComponent<SkillManager>();
  });
}

}  // namespace halvane

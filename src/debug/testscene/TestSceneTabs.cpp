/*
 * Builds debug panel tabs that edit a component's members and call its methods directly. Over ties
 * one component and one category to a tab, and each Field, Choice or Action call stores a lambda
 * in the tab that finds the component again whenever it runs. The buttons pass no input from the
 * panel: the fields write into the component, and the method called reads its settings there. The
 * lobby tab has no component behind its number, so its lambdas share a counter instead.
 */
#include "debug/testscene/TestSceneTabs.h"

#include <string>
#include <utility>
#include <vector>

#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/StatusTest.h"
#include "engine/GameObject.h"
#include "ui/lobby/MainMenu.h"

namespace halvane {

namespace {

using Value = DebugPanelContainer::Value;

// Adds fields and actions over one component found through a weak handle: an absent component
// shows its fields as absent and its buttons do nothing.
template <class C>
class Over {
 public:
  // The component may be null, as when GetComponent finds none; the rows are still added. The tab
  // is held by reference and has to outlive this helper, but not the other way round.
  Over(DebugPanelContainer& tab, C* component, std::string category)
      : tab_(tab), ref_(component), category_(std::move(category)) {}

  template <class T>
  Over& Field(std::string name, T C::*member) {
    // The lambda captures this copy and not the helper, which is often a temporary that ends with
    // its statement, long before the panel calls the lambda.
    engine::Ref<C> ref = ref_;
    tab_.AddField(std::move(name), DebugPanelContainer::Locator([ref, member]() -> Value {
                    // The address is worked out anew on each call, so none is kept past the
                    // component's life. The typed null gives both branches the type T*, so an
                    // absent field still carries its type.
                    return ref ? &(ref.Get()->*member) : static_cast<T*>(nullptr);
                  }),
                  category_);
    return *this;
  }
  template <ReflectedEnum E>
  Over& Choice(std::string name, E C::*member) {
    engine::Ref<C> ref = ref_;
    std::vector<std::pair<std::string, int32_t>> choices;
    // The names and numbers are copied once, when the tab is built; just the member's address is
    // looked up later.
    for (const EnumInfo::Member& m : EnumInfoOf(E{}).Members())
      choices.emplace_back(std::string(m.name), m.value);
    tab_.AddChoice(
        std::move(name),
        [ref, member]() -> int32_t* {
          // The panel reads and writes the member as an int32_t, so E has to be 32 bits wide; with
          // a narrower enum a write would reach into the neighbouring member.
          return ref ? reinterpret_cast<int32_t*>(&(ref.Get()->*member)) : nullptr;
        },
        std::move(choices), category_);
    return *this;
  }
  template <class F>
  Over& Action(std::string name, F run) {
    // The action holds its own copies of the handle and of run, so a press after the component is
    // gone finds an empty handle and does nothing.
    engine::Ref<C> ref = ref_;
    tab_.AddAction(
        std::move(name),
        [ref, run] {
          if (ref) run(*ref.Get());
        },
        category_);
    return *this;
  }

 private:
  DebugPanelContainer& tab_;
  engine::Ref<C> ref_;
  std::string category_;
};

}  // namespace

// The panels are looked up once, here, and then held by weak handles, so the tab does not keep
// them alive. A panel added to the object after this call does not appear in its section.
std::shared_ptr<DebugPanelContainer> MakeTestSceneTab(engine::GameObject& panels) {
  auto tab = std::make_shared<DebugPanelContainer>(TestSceneTabName);
  using M = InGameTestButton_Monster;
  // The helper is a temporary that lives to the end of the chained statement, which is as long as
  // the returned references are used. SpawnMonster returns a task; the button lets it run on with
  // Forget and does not wait for it.
  Over<M>(*tab, panels.GetComponent<M>(), "Monster")
      .Field("id", &M::id)
      .Field("level", &M::level)
      .Choice("ElementalType", &M::ElementalType)
      .Choice("monsterGrade", &M::monsterGrade)
      .Choice("monsterType", &M::monsterType)
      .Field("monsterIndex", &M::monsterIndex)
      .Choice("monsterAttackType", &M::monsterAttackType)
      .Field("TestBaseRange", &M::TestBaseRange)
      .Field("monsterPush", &M::monsterPush)
      .Field("monsterPushResist", &M::monsterPushResist)
      .Field("monsterHorizontal", &M::monsterHorizontal)
      .Field("monsterHorizontalResist", &M::monsterHorizontalResist)
      .Field("monsterVertical", &M::monsterVertical)
      .Field("monsterVerticalResist", &M::monsterVerticalResist)
      .Field("spawnCnt", &M::spawnCnt)
      .Action("SpawnMonster", [](M& m) { m.SpawnMonster().Forget(); })
      .Action("SpawnMonsters", [](M& m) { m.SpawnMonsters(); })
      .Action("SpawnChampionMonster", [](M& m) { m.SpawnChampionMonster(); })
      .Action("SpawnRareMonster", [](M& m) { m.SpawnRareMonster(); })
      .Action("SpawnMiddleBossMonster", [](M& m) { m.SpawnMiddleBossMonster(); })
      .Action("SpawnBossMonster", [](M& m) { m.SpawnBossMonster(); })
      .Action("KillAll", [](M& m) { m.KillAll(); })
      .Action("AIOff", [](M& m) { m.AIOff(); })
      .Action("AIOn", [](M& m) { m.AIOn(); })
      .Action("SetMonsterID", [](M& m) { m.SetMonsterID(); })
      .Action("SetAttackRange", [](M& m) { m.SetAttackRange(); });

  using K = InGameTestButton_Skill;
  // Named, unlike the other helpers, because the loop below adds buttons to it over several
  // statements.
  Over<K> skill(*tab, panels.GetComponent<K>(), "Skill");
  skill.Field("SkillCoolTimeAutoReset", &K::SkillCoolTimeAutoReset)
      .Field("SkillLevel", &K::SkillLevel)
      .Field("PotionCoolTimeAutoReset", &K::PotionCoolTimeAutoReset)
      .Field("PotionIndex", &K::PotionIndex)
      .Choice("potionDetail", &K::potionDetail);
  // Makes one button per hero skill key, with the key as its label. Each lambda owns a std::string
  // copy of its key, so a press does not depend on the loop variable.
  for (const char* key : K::HeroSkillKeys)
    skill.Action(key, [k = std::string(key)](K& s) { s.UseHeroSkill(k); });
  skill.Action("Monster_NormalAttack", [](K& s) { s.Monster_NormalAttack(); })
      .Action("Monster_Skill", [](K& s) { s.Monster_Skill(); })
      .Action("MonsterSkillCoolTimeReset", [](K& s) { s.MonsterSkillCoolTimeReset(); })
      .Action("AllSkillCoolTimeReset", [](K& s) { s.AllSkillCoolTimeReset(); })
      .Action("UsePotion", [](K& s) { s.UsePotion(); })
      .Action("SetPotionKey", [](K& s) { s.SetPotionKey(); })
      .Action("AllPotionCoolTimeReset", [](K& s) { s.AllPotionCoolTimeReset(); });

  using S = InGameTestButton_Shot;
  Over<S>(*tab, panels.GetComponent<S>(), "Shot")
      .Field("ResetToIndex", &S::ResetToIndex)
      .Field("ShotTypeIndex", &S::ShotTypeIndex)
      .Field("ShotFlightIndex", &S::ShotFlightIndex)
      .Field("ShotBulletIndex", &S::ShotBulletIndex)
      .Field("HasGuideLines", &S::HasGuideLines)
      .Field("ATKRate", &S::ATKRate)
      .Field("ShotCount", &S::ShotCount)
      .Field("BulletCount", &S::BulletCount)
      .Field("BulletSpeed", &S::BulletSpeed)
      .Field("EaseType", &S::EaseType)
      .Action("Test_SettingShot", [](S& s) { s.Test_SettingShot(); })
      .Action("Test_IndexShot", [](S& s) { s.Test_IndexShot(); })
      .Action("Test_ResetShot", [](S& s) { s.Test_ResetShot(); })
      .Action("SetBaseShot", [](S& s) { s.SetBaseShot(); });

  using G = InGameTestButton_Stage;
  // DungeonType is offered as a list of its enum's names, while chapter and level are plain
  // values.
  Over<G>(*tab, panels.GetComponent<G>(), "Stage")
      .Field("chapter", &G::chapter)
      .Field("level", &G::level)
      .Choice("DungeonType", &G::DungeonType)
      .Action("SetCompletelyTest", [](G& s) { s.SetCompletelyTest(); })
      .Action("LoadStage", [](G& s) { s.LoadStage(); })
      .Action("LoadDungeon", [](G& s) { s.LoadDungeon(); });

  using T = InGameTestButton_Status;
  // StatusType is added through Field and so comes without a list of names, unlike the enum
  // members added through Choice.
  Over<T>(*tab, panels.GetComponent<T>(), "Status")
      .Field("TestHeroSpeed", &T::TestHeroSpeed)
      .Field("StatusType", &T::StatusType)
      .Field("StatusValue", &T::StatusValue)
      .Field("StatusValue_0", &T::StatusValue_0)
      .Field("StatusValue_1", &T::StatusValue_1)
      .Action("UpdateHeroStatus", [](T& s) { s.UpdateHeroStatus(); })
      .Action("AddStatus_Hero", [](T& s) { s.AddStatus_Hero(); })
      .Action("ResetStatus_Hero", [](T& s) { s.ResetStatus_Hero(); });
  return tab;
}

// The reference is turned into a weak handle, so rows still on screen after the inspector is gone
// show as absent.
std::shared_ptr<DebugPanelContainer> MakeStatusTab(StatusTest& inspector) {
  auto tab = std::make_shared<DebugPanelContainer>(StatusTabName);
  using T = StatusTest;
  // statusIndex takes whatever number is entered; StatusTest::Selected checks the range when a
  // command runs. A choice in targetOwnerType changes nothing on the opposing status until
  // SetTargetOwnerType copies it there.
  Over<T>(*tab, &inspector, "StatusTest")
      .Field("statusIndex", &T::statusIndex)
      .Field("PropertyString", &T::PropertyString)
      .Choice("targetOwnerType", &T::targetOwnerType)
      .Action("SetStatus", [](T& s) { s.SetStatus(); })
      .Action("SetTargetStatus", [](T& s) { s.SetTargetStatus(); })
      .Action("SetTargetOwnerType", [](T& s) { s.SetTargetOwnerType(); })
      .Action("ShowSelectedStatus", [](T& s) { s.ShowSelectedStatus(); })
      .Action("ShowCalculatedStatus", [](T& s) { s.ShowCalculatedStatus(); });
  return tab;
}

}  // namespace halvane

namespace halvane {

std::shared_ptr<DebugPanelContainer> MakeLobbyCheatsTab() {
  auto tab = std::make_shared<DebugPanelContainer>(LobbyCheatsTabName);
  // Both lambdas own the counter together, so it outlives this function and goes away with the
  // last of them. The field edits the same number the button passes on.
  auto stars = std::make_shared<int32_t>(0);
  tab->AddField("StarCount",
                DebugPanelContainer::Locator([stars]() -> DebugPanelContainer::Value { return stars.get(); }),
                "Stars");
  tab->AddAction(
      "Cheat_GetStar",
      [stars] {
        // The lobby is looked up at each press, so the tab may be built before a lobby exists and
        // keeps working when another one takes its place.
        if (MainMenu* lobby = MainMenu::Instance())
          lobby->Cheat_GetStar(*stars);
        else
          GameUtils::Log("Lobby tab / Cheat_GetStar() / no lobby");
      },
      "Stars");
  return tab;
}

}  // namespace halvane

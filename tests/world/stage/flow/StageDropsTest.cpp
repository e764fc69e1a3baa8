// The stage owner's drops: a kill's list taken once by its drop id and counted at the kill, the
// pooled drop objects hopping out one after another, and their flight into the HUD's hero
// portrait once the room is cleared, with the item-effect switch and the grade effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/BalanceRows.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "world/stage/flow/StageDropLinks.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;

// The drop template's view: it counts its shadow switches and keeps its label.
struct RecordingDropView final : DropItemViewLink {
  std::vector<bool> shadow;
  std::string label;
  void OnOffShadow(bool onOff) override { shadow.push_back(onOff); }
  void SetDropItem(const MSP_ItemData* item) override { label = item ? item->Key.str() : ""; }
};

struct RecordingHud final : OutGameLink {
  std::vector<std::string> notices;
  engine::Transform* view = nullptr;
  void Awake() override { SetInstance(this); }
  void OnDestroy() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  void StageInfo_ResetTimer() override {}
  void StageInfo_KillTweeners() override {}
  void StageInfo_InitDPSCheck() override {}
  void LeftArea_ClearInitIngame() override {}
  void LeftArea_FlipDropNoticeList() override {}
  void SetTopActive(bool) override {}
  void SetLeftAreaActive(bool) override {}
  void OnOffBottomView(bool) override {}
  bool SetPotionAlignLeft(bool) override { return false; }
  engine::Transform* HeroInfoView() override { return view; }
  base::Vector3 HeroInfo_GetCharacterPosRect() override { return {100, 50, 0}; }
  void LeftArea_AddDropNotice(const MSP_ItemData& item) override { notices.push_back(item.Key.str()); }
};

struct RecordingResult final : GameResultManagerLink {
  Data_InGameResult result;
  Data_InGameResult* Result() override { return &result; }
};

struct EffectsOff final : DropEffectsSwitchLink {
  EffectsOff() { StageDropLinks::effects = this; }
  ~EffectsOff() override { StageDropLinks::effects = nullptr; }
  bool CantShowItemEffect() const override { return true; }
};

MSP_ItemData Item(const std::string& key, const std::string& schema, double count, int32_t grade = 0) {
  MSP_ItemData item;
  item.Key = key;
  item.Schema = schema;
  item.Count = count;
  item.Grade = grade;
  return item;
}

class StageDropsTest : public stageflow::StageFixture {
 protected:
  StageDropsTest() : scopedRows_(balance) {
    // The drops are collected by the stage owner itself here, not by the fixture's stand-in.
    StageOwnerLinks::drops = nullptr;
    core->mspManager = &balance;
    auto fx = testing::Row<MSP_Drop_Base>("Drop_Base_ItemGrade_FX");
    fx->Var_0 = std::vector<base::Text>{"0", "0", "FX_Grade2"};
    balance.SetRow(fx->Key.str(), fx);
    for (const char* key : {"Drop_Base_EXP_FXCount_Min", "Drop_Base_EXP_FXCount_Max"}) {
      auto row = testing::Row<MSP_Drop_Base>(key);
      row->Var_0 = std::vector<base::Text>{"2", "2"};
      balance.SetRow(row->Key.str(), row);
    }
    auto gold = testing::Row<MSP_Item_ETC>("Item_ETC_Gold");
    balance.SetRow(gold->Key.str(), gold);
    for (const char* key : {"Sword", "Shield"}) {
      auto row = testing::Row<MSP_Item_Weapon_Pistol>(key);
      row->DropItemPrefab = "Drop_Weapon";
      balance.SetRow(row->Key.str(), row);
    }
    auto& templates = engine::TemplateRegistry::Global();
    for (const char* name : {"Prefab_Drop_Item_Gold", "Prefab_Drop_EXP", "Drop_Weapon", "FX_Grade2"})
      templates.Register(std::string(InGamePools::ResourceFolder) + name,
                         [](engine::GameObject& root) { root.AddComponent<RecordingDropView>(); });
    results = root->gameObject()->AddComponent<RecordingResult>();
    root->gameResultManager = results;
    owner->DropItemPos = engine::GameObject::Create("DropItemPos")->transform();
    hud = engine::GameObject::Create("OutGame")->AddComponent<RecordingHud>();
    hud->view = engine::GameObject::Create("HeroInfoView")->transform();
    running->stageLevel = "Chapter1_Stage1";
    running->CurrentMapData = "Room_A";
    monster = AddMonster(GameDefine::MonsterGrade::Normal);
    monster->SetUniqueMonsterIndex("7");
    monster->transform()->SetPosition({1, 2, 3});
  }
  ~StageDropsTest() override {
    auto& templates = engine::TemplateRegistry::Global();
    for (const char* name : {"Prefab_Drop_Item_Gold", "Prefab_Drop_EXP", "Drop_Weapon", "FX_Grade2"})
      templates.Unregister(std::string(InGamePools::ResourceFolder) + name);
  }

  void ListFor(const std::string& id) {
    owner->CurrentMapDrop[id] = {Item("Item_ETC_Gold", "Item_ETC", 30),
                                 Item("Sword", "Item_Weapon_Pistol", 1, 2),
                                 Item("Shield", "Item_Weapon_Pistol", 2)};
  }
  std::vector<engine::GameObject*> Landed() const {
    std::vector<engine::GameObject*> out;
    engine::Transform* parent = owner->DropItemPos.Get();
    for (int32_t i = 0; i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->activeSelf()) out.push_back(parent->GetChild(i)->gameObject());
    return out;
  }
  static engine::GameObject* Labelled(const std::vector<engine::GameObject*>& objects,
                                      const std::string& label) {
    for (engine::GameObject* object : objects)
      if (object->GetComponent<RecordingDropView>()->label == label) return object;
    return nullptr;
  }
  int32_t Flying() const { return hud->view->childCount(); }
  static std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  ScopedBalanceRows scopedRows_;
  // The drops' shuffle and landing points draw from a seeded generator: the tests do not depend
  // on the order or the spot.
  EngineRandomSource seeded_{7};
  GameUtils::ScopedRandom scopedEngine_{nullptr, &seeded_};
  RecordingResult* results = nullptr;
  RecordingHud* hud = nullptr;
  Monster* monster = nullptr;
};

TEST_F(StageDropsTest, AKillsDropIdTakesItsListOnceAndIsRecordedOnce) {
  struct Case {
    StageType type;
    const char* id;
  };
  for (const Case& c : {Case{StageType::Normal, "Chapter1_Stage1_Monster7"},
                        Case{StageType::Dungeon, "MapData_Chapter1_Stage1_Floor_1_Room_A_Monster7"}}) {
    SCOPED_TRACE(c.id);
    SetType(c.type);
    owner->DropMonsterIDs.clear();
    EXPECT_EQ(c.id, owner->DropId(*monster));
    ListFor(c.id);
    owner->ItemsDropped(*monster);
    EXPECT_FALSE(owner->CurrentMapDrop.contains(c.id));
    // The second kill under the same id finds nothing, shows nothing and is not listed again.
    const size_t listed = owner->dropItemPrefabList.size();
    owner->ItemsDropped(*monster);
    EXPECT_EQ(listed, owner->dropItemPrefabList.size());
    EXPECT_EQ(std::vector<std::string>{c.id}, owner->DropMonsterIDs);
    EXPECT_TRUE(log.Contains("has no drop items"));
  }
  // A demo stage records no id.
  SetType(StageType::DemoPlay);
  owner->DropMonsterIDs.clear();
  owner->ItemsDropped(*monster);
  EXPECT_TRUE(owner->DropMonsterIDs.empty());
}

TEST_F(StageDropsTest, ADropsOneAfterAnotherGrowingToItsKindsScaleCountedAtTheKill) {
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  // Counted at the kill, before anything shows.
  EXPECT_DOUBLE_EQ(30, results->result.totalItemTemp["Item_ETC_Gold"]);
  EXPECT_DOUBLE_EQ(2, results->result.totalItemTemp["Shield"]);
  EXPECT_EQ(3u, owner->dropItemPrefabList.size());
  EXPECT_TRUE(Landed().empty());
  // Three timers 0.03 s apart.
  Step(0.01);
  EXPECT_EQ(1u, Landed().size());
  Step(0.025);
  EXPECT_EQ(2u, Landed().size());
  Step(0.03);
  ASSERT_EQ(3u, Landed().size());
  for (engine::GameObject* drop : Landed()) {
    EXPECT_LT(drop->transform()->localScale().x, 0.004f);  // still growing
    EXPECT_EQ(std::vector<bool>{false}, drop->GetComponent<RecordingDropView>()->shadow);
  }
  Step(0.6);
  const std::vector<engine::GameObject*> drops = Landed();
  EXPECT_NEAR(0.004f, Labelled(drops, "Item_ETC_Gold")->transform()->localScale().x, 1e-6);
  EXPECT_NEAR(0.0064f, Labelled(drops, "Sword")->transform()->localScale().x, 1e-6);
  EXPECT_NEAR(0.0064f, Labelled(drops, "Shield")->transform()->localScale().x, 1e-6);
  // Landed: shadows on, and the grade-2 sword carries its grade effect.
  Step(0.5);
  for (engine::GameObject* drop : Landed())
    EXPECT_EQ((std::vector<bool>{false, true}), drop->GetComponent<RecordingDropView>()->shadow);
  for (const auto& [item, object] : owner->dropItemPrefabList) EXPECT_TRUE(object);
  EXPECT_TRUE(owner->HaveSpawnEffect(owner->dropItemPrefabList[1].first.get()) ||
              owner->HaveSpawnEffect(owner->dropItemPrefabList[0].first.get()));
  // Nothing flies while the room is fought in.
  EXPECT_EQ(0, Flying());
}

TEST_F(StageDropsTest, EndlessTowerDropsShowAndFlyWithoutTheResultTotals) {
  SetType(StageType::EndlessTower);
  owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;
  running->floorLevel = 1;
  ListFor(owner->DropId(*monster));
  owner->ItemsDropped(*monster);
  EXPECT_TRUE(results->result.totalItemTemp.empty());
  EXPECT_EQ(3u, owner->dropItemPrefabList.size());
  Step(1.2);
  EXPECT_EQ(3u, Landed().size());
  owner->StartGetItems();
  host.RunFor(2);
  EXPECT_EQ(3u, hud->notices.size());
  EXPECT_TRUE(owner->dropItemPrefabList.empty());
  EXPECT_TRUE(Landed().empty());
}

TEST_F(StageDropsTest, ADropSpawnedAfterTheClearFliesAtOnceDuringItsHop) {
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  owner->StageProgressCondition = GameDefine::StageProgressCondition::Clear;
  Step(0.01);
  // dropMoveSecond 0: the first drop is already on its way to the portrait while it hops.
  EXPECT_EQ(1, Flying());
  host.RunFor(2);
  EXPECT_EQ(0, Flying());
  EXPECT_EQ(3u, hud->notices.size());
  EXPECT_TRUE(owner->dropItemPrefabList.empty());
  EXPECT_TRUE(owner->tweenerList.size() == 3u);
}

TEST_F(StageDropsTest, WithItemEffectsOffEveryNoticeComesAtOnceWithoutAFlight) {
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  owner->DropEXPSpawn({0, 0, 0}, {1, 0, 0});
  Step(1.2);
  ASSERT_EQ(4u, Landed().size());
  EffectsOff off;
  owner->StartGetItems();
  EXPECT_EQ(3u, hud->notices.size());  // the EXP drop gives none
  EXPECT_TRUE(Landed().empty());
  EXPECT_EQ(0, Flying());
  EXPECT_TRUE(owner->dropItemPrefabList.empty());
  EXPECT_TRUE(owner->dropFakePrefabList.empty());
  // Nothing left on the ground: a second collection does nothing.
  owner->StartGetItems();
  EXPECT_EQ(3u, hud->notices.size());
}

TEST_F(StageDropsTest, AGradeEffectDoublesTheWaitBeforeTheFlightAndGoldNeverWaitsTwice) {
  owner->dropMoveSecond = 0.5f;
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  Step(1.2);
  owner->StageProgressCondition = GameDefine::StageProgressCondition::Clear;
  owner->StartGetItems();
  host.RunFor(0.7);
  // Gold and the plain shield have arrived; the grade-2 sword waits 1 s on the ground.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold", "Shield"}), Sorted(hud->notices));
  EXPECT_NE(nullptr, Labelled(Landed(), "Sword"));
  host.RunFor(0.5);
  EXPECT_EQ(nullptr, Labelled(Landed(), "Sword"));
  EXPECT_EQ(3u, hud->notices.size());
  // A drop whose item left the list before its wait ended does not fly.
  ListFor("Chapter1_Stage1_Monster8");
  monster->SetUniqueMonsterIndex("8");
  owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;
  owner->ItemsDropped(*monster);
  Step(1.2);
  engine::GameObject* shield = Labelled(Landed(), "Shield");
  ASSERT_NE(nullptr, shield);
  const auto entry = std::find_if(owner->dropItemPrefabList.begin(), owner->dropItemPrefabList.end(),
                                  [shield](const auto& e) { return e.second.Get() == shield; });
  ASSERT_NE(owner->dropItemPrefabList.end(), entry);
  const StageManager::DropItemPtr item = entry->first;
  owner->GetItemEffect(shield, item);
  owner->RemoveDropItem(item);
  Step(0.6);
  EXPECT_EQ(owner->DropItemPos.Get(), shield->transform()->parent());
}

// The stage's drop record is the running root's stage manager's.
TEST_F(StageDropsTest, TheDropRecordIsTheRunningStageManagers) {
  EXPECT_EQ(&owner->_itemDrop, StageManager::GetItemDrop());
  StageManager::SetItemDrop(ItemDrop{});
  root->stageManager = nullptr;
  EXPECT_EQ(nullptr, StageManager::GetItemDrop());
  StageManager::SetItemDrop(ItemDrop{});  // no stage: ignored
  root->stageManager = owner;
}

// A test scene has no lobby to carry a drop to: the drop goes back at once and nothing is got.
TEST_F(StageDropsTest, InATestSceneADropOnlyGoesBackToThePool) {
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  Step(1.2);
  engine::GameObject* shield = Labelled(Landed(), "Shield");
  ASSERT_NE(nullptr, shield);
  const auto entry = std::find_if(owner->dropItemPrefabList.begin(), owner->dropItemPrefabList.end(),
                                  [shield](const auto& e) { return e.second.Get() == shield; });
  ASSERT_NE(owner->dropItemPrefabList.end(), entry);
  root->_IsTest = true;
  owner->GetItemEffect(shield, entry->first);
  EXPECT_FALSE(pools->IsSpawned(shield->transform()));
  Step(1.5);
  EXPECT_TRUE(hud->notices.empty());
  root->_IsTest = false;
}

TEST_F(StageDropsTest, AGradeBeyondTheDropBaseListsGivesNoEXPDropsOrEffect) {
  monster->monsterGrade = GameDefine::MonsterGrade::Boss;
  EXPECT_EQ(0, owner->GetDropEXPCount(*monster));
  EXPECT_TRUE(log.Contains("Drop_Base_EXP_FXCount_Min has no entry for grade"));
  monster->monsterGrade = GameDefine::MonsterGrade::Normal;
  EXPECT_EQ(2, owner->GetDropEXPCount(*monster));
  owner->CurrentMapDrop["Chapter1_Stage1_Monster7"] = {Item("Sword", "Item_Weapon_Pistol", 1, 9)};
  owner->ItemsDropped(*monster);
  host.RunFor(1.2);
  EXPECT_EQ(1u, Landed().size());
  EXPECT_TRUE(log.Contains("Drop_Base_ItemGrade_FX has no entry for grade 9"));
}

TEST_F(StageDropsTest, InitDropNoticesEveryListedItemAndStopsPendingDrops) {
  ListFor("Chapter1_Stage1_Monster7");
  owner->ItemsDropped(*monster);
  Step(0.01);
  owner->InitDrop();
  EXPECT_EQ(3u, hud->notices.size());
  host.RunFor(1);
  // The pending spawns were disposed with the timers.
  EXPECT_TRUE(Landed().empty());
  EXPECT_TRUE(owner->dropItemPrefabList.empty());
}

}  // namespace
}  // namespace halvane

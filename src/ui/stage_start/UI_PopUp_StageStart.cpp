/*
 * Fills and runs the card shown before a stage starts, then hands the stage to the line-up.
 * SetViewAsync stores the stage and the lobby's completion, then Protocol_StageStart lays out
 * title, rewards and missions from local balance rows. LoadStageData also launches a package fetch
 * that nobody awaits; its return goes through OnStagePackage, which lays out the enemies and opens
 * the start button. _key, rebuilt from _chapter and _stage on each fill, names the rows, while
 * BalanceData marks whether the package is in. Cells come from pools and must go back through
 * ReturnChildren before a row is filled again.
 */
#include "ui/stage_start/UI_PopUp_StageStart.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "base/Format.h"
#include "base/LinkStandIns.h"
#include "battle/stats/CoreStats.h"
#include "common/EnumInfo.h"
#include "common/GameDefine.h"
#include "core/GameUtils.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/ingame/UI_Top_StageInfo.h"

namespace halvane {

// ---- the line-up's link ----

StageLineUpLink& StageLineUpLink::Current() {
  return registered ? *registered
                    : base::StandInOf<StageLineUpLink>("StageLineUpLink", StageLineUpStandIn::Instance());
}

StageLineUpStandIn& StageLineUpStandIn::Instance() {
  // Built on the first call and shared from then on, so a completion kept by SetViewAsync is the
  // one a later Start() finds.
  static StageLineUpStandIn standIn;
  return standIn;
}

engine::Task<void> StageLineUpStandIn::SetViewAsync(int32_t chapter, int32_t stage,
                                                    std::function<void()> onStart) {
  Record("SetViewAsync(" + std::to_string(chapter) + ", " + std::to_string(stage) + ")");
  // Only the latest completion is kept: a second SetViewAsync before Start() replaces the first.
  completion = std::move(onStart);
  co_return;
}

bool StageLineUpStandIn::Start() {
  if (!completion) return false;
  // The completion is taken out of the member before it runs, so it may itself call SetViewAsync
  // and leave a new one behind. The explicit nullptr matters because a moved-from std::function is
  // not guaranteed to be empty, and a second Start() must return false.
  std::function<void()> run = std::move(completion);
  completion = nullptr;
  run();
  return true;
}

namespace {

UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* Balance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

template <class Row>
RecordPtr<Row> FindRow(const SchemaDictionary<Row>& rows, const std::string& key) {
  // A missing key yields null through find, so callers can log it; no lookup adds an entry to the
  // table.
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : nullptr;
}

// Scale and size are separate: the scale applies to any piece, the square size only to one that
// has a RectTransform. A reward hero gets scale 0.9 on a 100 by 100 rect.
void SetSize(engine::Transform* piece, float scale, float size) {
  if (!piece) return;
  piece->SetLocalScale(base::Vector3(scale, scale, scale));
  if (auto* rect = piece->gameObject()->GetComponent<engine::RectTransform>())
    rect->SetSizeDelta({size, size});
}

RecordPtr<MSP_ItemData> RewardRecord(const std::string& key, const std::string& schema, double count) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = base::Text(key);
  item->Schema = base::Text(schema);
  item->Count = count;
  return item;
}

// The possible counts of a repeat-clear reward, written as a JSON list of whole numbers; none
// (logged) for any other text.
std::optional<std::vector<float>> CountChoices(const std::string& text) {
  // With exceptions turned off, malformed text parses to a discarded value, which is no array and
  // so takes the logged path below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  bool whole = doc.is_array();
  // One bad element refuses the whole list: [1, 3] passes, [1, 2.5] does not. An empty list []
  // passes and gives an empty vector, which differs from nullopt for the caller.
  if (whole)
    for (const auto& v : doc) whole = whole && v.is_number_integer();
  if (!whole) {
    GameUtils::Error("UI_PopUp_StageStart / RetryClearReward_Count is no list of whole numbers: " + text);
    return std::nullopt;
  }
  std::vector<float> counts;
  for (const auto& v : doc) counts.push_back(static_cast<float>(v.get<int64_t>()));
  return counts;
}

void ShowConsumableDetail(const MSP_ItemData& item, std::vector<double> counts) {
  UIPopUpManagerLink* popUps = PopUps();
  auto* detail =
      popUps ? popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true) : nullptr;
  if (!detail) return;
  // The popup gets its own copy, because the item arrives as a reference from the cell's tap
  // handler and SetView wants a shared record.
  auto shown = std::make_shared<MSP_ItemData>(item);
  detail->SetView(std::move(shown), counts);
}

}  // namespace

// ---- the card ----

void UI_PopUp_StageStart::Awake() {}

void UI_PopUp_StageStart::OnEnable() {
  if (unmaskTr) unmaskTr->gameObject()->SetActive(false);
  // Pooled or reopened, the card starts with a pressable button; whether a press does anything is
  // decided separately by BalanceData.
  if (obj_StartButton) obj_StartButton->interactable = true;
  _watching = true;
}

void UI_PopUp_StageStart::OnDisable() { _watching = false; }

// The star-mission panel follows the hold of the star-info button, frame by frame.
void UI_PopUp_StageStart::Update() {
  // The flag stops the polling while the card is disabled; the panel then stays as it last was.
  // SetActive below is called only on a change, not on each frame.
  if (!_watching || !button_StarInfo || !panel_StarInfo) return;
  if (auto* trigger = button_StarInfo->GetComponent<Button_PressEventTrigger>())
    if (panel_StarInfo->activeSelf() != trigger->buttonPressed)
      panel_StarInfo->SetActive(trigger->buttonPressed);
}

engine::Task<void> UI_PopUp_StageStart::SetViewAsync(int32_t chapter, int32_t stage,
                                                     std::function<void()> onComplete) {
  GameUtils::Log(base::Format("SetViewAsync {0} / {1}", chapter, stage));
  // Kept for HandOver, which passes it to the line-up. It is stored before the fill starts, so a
  // start during the fill already has the right completion.
  _onComplete = std::move(onComplete);
  _chapter = chapter;
  _stage = stage;
  _key = base::Format("Chapter{0}_Stage{1}", chapter, stage);
  // A first title, such as "Stage 2_5", which LoadStageData then binds again with its own format
  // key.
  UiText::SetLocalizeText(text_Chapter.Get(), base::Format("Stage {0}_{1}", chapter, stage));
  auto filling = Protocol_StageStart();
  // The bool result is dropped: a stage without a row ends this task the same way as a filled
  // card.
  co_await std::move(filling);
}

engine::Task<bool> UI_PopUp_StageStart::Protocol_StageStart() {
  // Without the stage's row the missions are skipped too, so the star images and texts keep what
  // they showed before.
  if (!LoadStageData()) co_return false;
  LoadStarData(base::Format("Chapter{0}_Stage{1}", _chapter, _stage));
  co_return true;
}

engine::Transform* UI_PopUp_StageStart::Spawn(std::string_view name, engine::Transform* parent) {
  Core* core = Core::Instance();
  // The in-game pools are asked first, then the out-game pool. Building from the template happens
  // only when no out-game pool is found, not when that pool yields nothing, so callers must test
  // for null.
  engine::Transform* piece =
      core && core->inGamePools ? core->inGamePools->OutGameSpawn(name, true, parent) : nullptr;
  if (!piece) {
    if (OutGamePools* pool = OutGamePools::Find()) {
      piece = pool->Spawn(name, true, parent);
    } else if (engine::GameObject* made = engine::Instantiate("PopUpPools/" + std::string(name), parent)) {
      piece = made->transform();  // a card built alone, without a pool
    }
  }
  // Pieces can be reused, so any position left from earlier use is cleared.
  if (piece) piece->SetLocalPosition(base::Vector3::zero());
  return piece;
}

void UI_PopUp_StageStart::ReturnChildren(engine::Transform* parent) {
  if (!parent) return;
  Core* core = Core::Instance();
  OutGamePools* outGame = OutGamePools::Find();
  // Cells are taken from the end until the row is empty. The count limit ends the loop even if a
  // cell cannot be removed, which would otherwise keep childCount above zero forever.
  for (int32_t returned = 0; parent->childCount() > 0 && returned < MaxCellsReturned; ++returned) {
    engine::Transform* cell = parent->GetChild(parent->childCount() - 1);
    // A cell must go back to the pool that spawned it, so each pool is asked before it is given
    // the cell.
    if (core && core->inGamePools && core->inGamePools->IsSpawned(cell)) {
      core->inGamePools->Despawn(cell);
    } else if (outGame && outGame->IsSpawned(cell)) {
      outGame->Despawn(cell);
    }
    if (cell->parent() == parent) {
      // Made without a pool: nothing else holds it.
      cell->SetParent(nullptr, false);
      // The cell is detached first so that childCount drops at once and the next pass reaches
      // another cell, whenever the destruction itself takes effect.
      engine::Destroy(cell->gameObject());
    }
  }
}

bool UI_PopUp_StageStart::LoadStageData() {
  ReturnChildren(itemPrefabParnet.Get());
  ReturnChildren(monsterPrefabParnet.Get());
  // Dropping the old package closes the start button until the new one arrives. Together with the
  // two emptied rows this happens before the row test, so an unknown stage does not show or start
  // the previous one.
  BalanceData.reset();
  _key = base::Format("Chapter{0}_Stage{1}", _chapter, _stage);
  UiText::I2Format(text_Chapter.Get(), "UI_PopUp_StageStart_Title", {_chapter, _stage});
  MSPManager* balance = Balance();
  const RecordPtr<MSP_NormalStage> row = balance ? FindRow(balance->NormalStage(), _key) : nullptr;
  if (!row) {
    GameUtils::Error("UI_PopUp_StageStart / mspManager.NormalStage " + _key + " is null");
    return false;
  }
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  const Data_StageStar star = store ? store->GetStageStarData(_key) : Data_StageStar{};
  // One earned star of the three is enough to leave out the first-clear rewards; the repeat-clear
  // ones are laid out either way.
  LayOutRewards(*row, !star.star_A && !star.star_B && !star.star_C);
  // Not awaited, so true here means the title and rewards are in place, not that the package has
  // come. The key is copied into the task, which can outlast this call.
  FetchPackage(_key).Forget();
  return true;
}

void UI_PopUp_StageStart::LayOutRewards(const MSP_NormalStage& row, bool firstClear) {
  engine::Transform* parent = itemPrefabParnet.Get();
  if (firstClear && row.ClearReward_ItemID) {
    const auto& ids = *row.ClearReward_ItemID;
    struct Entry {
      std::string key, schema;
      int32_t count;
    };
    // Cells appear by group, heroes, then equipment, then consumables, in the row's order within
    // each. Types Item_ETC, Costume, Item_ETC therefore show the second entry first, then the
    // first and third.
    std::vector<Entry> heroes, equipment, consumables;
    for (size_t i = 0; i < ids.size(); ++i) {
      // The three lists are matched by index, and the id list sets the length. A missing type
      // becomes an empty string, which sorts the entry under equipment; a missing count becomes 0.
      Entry entry{ids[i].str(),
                  row.ClearReward_ItemID_Type && i < row.ClearReward_ItemID_Type->size()
                      ? (*row.ClearReward_ItemID_Type)[i].str()
                      : std::string(),
                  row.ClearReward_ItemCount && i < row.ClearReward_ItemCount->size()
                      ? (*row.ClearReward_ItemCount)[i]
                      : 0};
      (entry.schema == "Item_ETC"  ? consumables
       : entry.schema == "Costume" ? heroes
                                   : equipment)
          .push_back(std::move(entry));
    }
    // The tap handler reaches the card through this Ref and tests it, as a cell's handler can be
    // called long after this layout has finished.
    engine::Ref<UI_PopUp_StageStart> self(this);
    for (const Entry& entry : heroes) {
      engine::Transform* piece = Spawn(Item_Hero::TemplateName, parent);
      auto* cell = piece ? piece->GetComponent<Item_Hero>() : nullptr;
      if (!cell) continue;
      SetSize(piece, 0.9f, 100);
      // The reward is not a hero the player owns, so a level 1 record is made up for display, with
      // a "dummy_" id built from the costume key. Without a costume row the grade keeps its
      // default, and without stats Status stays unset.
      auto hero = std::make_shared<MSP_HeroData>();
      hero->UniqueID = base::Text("dummy_" + entry.key);
      hero->Key = base::Text(entry.key);
      if (const RecordPtr<MSP_Costume> costume = FindCostume(entry.key)) hero->Grade = costume->Grade;
      hero->Level = 1;
      Core* core = Core::Instance();
      if (std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt)
        hero->Status = std::make_shared<MSP_Status>(stats->GetLocalHeroStatus(entry.key, 1, 1));
      cell->SetView(hero, true, false, false, [self](const RecordPtr<MSP_HeroData>& tapped) {
        if (UI_PopUp_StageStart* card = self.Get()) card->ShowHeroDetail(tapped).Forget();
        return true;
      });
      cell->SetView_isFirstReward(true);
    }
    for (const Entry& entry : equipment) {
      engine::Transform* piece = Spawn(Item_Item::TemplateName, parent);
      auto* cell = piece ? piece->GetComponent<Item_Item>() : nullptr;
      if (!cell) continue;
      SetSize(piece, 0.85f, 95);
      auto item = RewardRecord(entry.key, entry.schema, entry.count);
      // The grade is not in the stage row; it comes from the item's common data, and stays at the
      // record's default when there is none.
      if (const auto common = item->ItemCommonData()) item->Grade = common->SpecialType_Grade;
      cell->SetView(item, false, [](const MSP_ItemData&) { return true; });
      cell->SetView_isFirstReward(true);
    }
    for (const Entry& entry : consumables) {
      engine::Transform* piece = Spawn(Item_Item::TemplateName, parent);
      auto* cell = piece ? piece->GetComponent<Item_Item>() : nullptr;
      if (!cell) continue;
      SetSize(piece, 0.85f, 95);
      // Copied out because the handler runs after entry and its vector are gone; capturing the
      // entry by reference would dangle.
      const double count = entry.count;
      cell->SetView(RewardRecord(entry.key, "Item_ETC", count), true, [count](const MSP_ItemData& item) {
        ShowConsumableDetail(item, {count});
        return true;
      });
      cell->SetView_isFirstReward(true);
    }
  }
  // Repeat-clear cells follow whatever first-clear cells were laid out above, in the same row of
  // the card.
  if (!row.RetryClearReward_ItemID) return;
  const auto& ids = *row.RetryClearReward_ItemID;
  for (size_t i = 0; i < ids.size(); ++i) {
    engine::Transform* piece = Spawn(Item_Item::TemplateName, parent);
    auto* cell = piece ? piece->GetComponent<Item_Item>() : nullptr;
    if (!cell) continue;
    SetSize(piece, 0.85f, 95);
    // Stays empty when the count list is shorter than the id list or its text is refused. The cell
    // is still shown, only without a count preview, and its detail popup gets an empty list.
    std::optional<std::vector<float>> counts;
    if (row.RetryClearReward_Count && i < row.RetryClearReward_Count->size())
      counts = CountChoices((*row.RetryClearReward_Count)[i].str());
    std::vector<double> preview;
    if (counts)
      for (float c : *counts) preview.push_back(c);
    // The record's count is 0 because the amount is one of several choices; those travel in
    // preview, which the handler owns as a copy. Text [1, 3] gives the popup the values 1 and 3.
    cell->SetView(RewardRecord(ids[i].str(), "Item_ETC", 0), false, [preview](const MSP_ItemData& item) {
      ShowConsumableDetail(item, preview);
      return true;
    });
    cell->SetView_isFirstReward(false);
    if (counts) cell->SetView_isCountPreview(*counts, "~");
  }
}

engine::Task<void> UI_PopUp_StageStart::ShowHeroDetail(RecordPtr<MSP_HeroData> hero) {
  // The record is taken by value so that it stays alive in the coroutine across the fetch below.
  if (!hero) co_return;
  Core* core = Core::Instance();
  // With no server, or a connection of another type, the fetch is skipped and the detail opens
  // straight away.
  if (auto* server = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    auto fetching = server->GetPackageData_IngameHeroDataAsync({hero->Key.str()});
    co_await std::move(fetching);  // the detail opens whatever the fetch returned
  }
  UIPopUpManagerLink* popUps = PopUps();
  if (auto* detail =
          popUps ? popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true) : nullptr)
    detail->SetView(hero, true, 0);
}

engine::Task<void> UI_PopUp_StageStart::FetchPackage(std::string key) {
  // The card may be gone when the fetch returns, so after the await it is reached only through
  // this Ref and not through this.
  engine::Ref<UI_PopUp_StageStart> self(this);
  Core* core = Core::Instance();
  std::optional<MSP_PackageData_StageBalanceData> package;
  if (auto* server = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    auto fetching = server->GetPackageData_StageBalanceDataAsync(std::move(key), false);
    package = co_await std::move(fetching);
  }
  // An empty package is delivered as well: with no server or no data the card still clears its
  // enemies and keeps the start button closed.
  if (UI_PopUp_StageStart* card = self.Get()) card->OnStagePackage(std::move(package));
}

// Whichever fill asked, the row shows the enemies of the stage on show now, and the last fetch
// to return decides the package.
void UI_PopUp_StageStart::OnStagePackage(std::optional<MSP_PackageData_StageBalanceData> package) {
  BalanceData = std::move(package);
  // Two fills can leave two fetches running, and each return lands here. Emptying the row first
  // keeps the enemies from being laid out twice.
  ReturnChildren(monsterPrefabParnet.Get());
  if (BalanceData) LayOutEnemies();
}

void UI_PopUp_StageStart::LayOutEnemies() {
  MSPManager* balance = Balance();
  // The enemy row's key extends the stage's, for example Chapter2_Stage5_MapTool_Mob. A missing
  // row leaves the enemies empty without a log, and the start button still works.
  const RecordPtr<MSP_MapTool_Mob> mob =
      balance ? FindRow(balance->MapTool_Mob(), _key + "_MapTool_Mob") : nullptr;
  engine::Transform* parent = monsterPrefabParnet.Get();
  if (!mob || !parent) return;
  const MSP_MapTool_Mob& m = *mob;
  // Both "0" and an empty text mean that the position is unused.
  auto none = [](const base::Text& id) { return id.str() == "0" || id.IsNullOrEmpty(); };
  bool boss = false;
  // At most one boss is shown, and a boss hero wins over a boss monster. The level passed on is
  // one below the row's LvMax, here and in the slots: 11 gives 10.
  if (!none(m.Floor_1_BossHero_ID)) {
    SpawnEnemyHero(parent, m.Floor_1_BossHero_ID.str(), m.Floor_1_BossHero_Grade,
                   m.Floor_1_BossHero_LvMax - 1);
    boss = true;
  } else if (!none(m.Floor_1_BossMob_ID)) {
    SpawnEnemyMonster(parent, m.Floor_1_BossMob_ID.str(), m.Floor_1_BossMob_LvMax - 1);
    boss = true;
  }
  // The texts are references into the row, which mob keeps alive until this method returns; a Slot
  // must not be kept longer.
  struct Slot {
    const base::Text& heroId;
    int32_t heroGrade, heroLvMax;
    const base::Text& mobId;
    int32_t mobLvMax;
  };
  const Slot slots[] = {
      {m.Floor_1_Hero0_ID, m.Floor_1_Hero0_Grade, m.Floor_1_Hero0_LvMax, m.Floor_1_Mob0_ID,
       m.Floor_1_Mob0_LvMax},
      {m.Floor_1_Hero1_ID, m.Floor_1_Hero1_Grade, m.Floor_1_Hero1_LvMax, m.Floor_1_Mob1_ID,
       m.Floor_1_Mob1_LvMax},
      {m.Floor_1_Hero2_ID, m.Floor_1_Hero2_Grade, m.Floor_1_Hero2_LvMax, m.Floor_1_Mob2_ID,
       m.Floor_1_Mob2_LvMax},
      {m.Floor_1_Hero3_ID, m.Floor_1_Hero3_Grade, m.Floor_1_Hero3_LvMax, m.Floor_1_Mob3_ID,
       m.Floor_1_Mob3_LvMax},
      {m.Floor_1_Hero4_ID, m.Floor_1_Hero4_Grade, m.Floor_1_Hero4_LvMax, m.Floor_1_Mob4_ID,
       m.Floor_1_Mob4_LvMax},
  };
  // Within a slot a hero wins over a monster, and a slot with neither adds no cell. With a boss
  // and the other four slots filled the row holds 1 + 4 = 5 cells, the same as five slots without
  // a boss.
  for (int32_t i = 0; i < 5; ++i) {
    if (i == 3 && boss) continue;  // the boss takes slot 3's place
    const Slot& slot = slots[i];
    if (!none(slot.heroId)) {
      SpawnEnemyHero(parent, slot.heroId.str(), slot.heroGrade, slot.heroLvMax - 1);
    } else if (!none(slot.mobId)) {
      SpawnEnemyMonster(parent, slot.mobId.str(), slot.mobLvMax - 1);
    }
  }
}

void UI_PopUp_StageStart::SpawnEnemyMonster(engine::Transform* parent, const std::string& key,
                                            int32_t level) {
  MSPManager* balance = Balance();
  const RecordPtr<MSP_Monster> monster = balance ? FindRow(balance->Monster(), key) : nullptr;
  // Tested before Spawn, so an unknown key leaves no blank cell in the row.
  if (!monster) {
    GameUtils::Error("UI_PopUp_StageStart / mspManager.Monster " + key + " is null");
    return;
  }
  engine::Transform* piece = Spawn("Item_Monster", parent);
  if (auto* cell = piece ? piece->GetComponent<Item_Monster>() : nullptr) {
    piece->SetLocalScale(base::Vector3::one());
    cell->SetView(*monster, level);
  }
}

void UI_PopUp_StageStart::SpawnEnemyHero(engine::Transform* parent, const std::string& key, int32_t grade,
                                         int32_t level) {
  // The costume row is only a check that the key exists; the grade shown is the stage row's,
  // unlike a reward hero, which takes the costume's.
  if (!FindCostume(key)) {
    GameUtils::Error("UI_PopUp_StageStart / mspManager.Costume " + key + " is null");
    return;
  }
  engine::Transform* piece = Spawn(Item_Hero::TemplateName, parent);
  auto* cell = piece ? piece->GetComponent<Item_Hero>() : nullptr;
  if (!cell) return;
  SetSize(piece, 1, 80);
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Key = base::Text(key);
  hero->Grade = grade;
  hero->Level = level;
  hero->IsLocked = false;
  // Enemy heroes get no tap handler, so only the reward heroes lead to ShowHeroDetail.
  cell->SetView(hero, false, false, false, nullptr);
}

void UI_PopUp_StageStart::LoadStarData(const std::string& key) {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  const Data_StageStar star = store ? store->GetStageStarData(key) : Data_StageStar{};
  const bool earned[] = {star.star_A, star.star_B, star.star_C};
  // Images 0, 1 and 2 stand for stars A, B and C. They are set before the row test below, so they
  // follow the store even when the missions cannot be read.
  for (size_t i = 0; i < image_Star.size() && i < 3; ++i)
    if (image_Star[i]) image_Star[i]->gameObject()->SetActive(earned[i]);
  MSPManager* balance = Balance();
  const RecordPtr<MSP_NormalStage> row = balance ? FindRow(balance->NormalStage(), key) : nullptr;
  // A row can only come from a present balance manager, so the loop below may use balance without
  // testing it again.
  if (!row || !row->MissionType) return;
  for (size_t i = 0; i < text_Star.size(); ++i) {
    engine::TextMeshText* text = text_Star[i].Get();
    // Text i describes mission i. A text beyond the mission list, or one whose mission has no row,
    // keeps its earlier content while the others are still filled.
    if (!text || i >= row->MissionType->size()) continue;
    const RecordPtr<MSP_StarGet> mission = FindRow(balance->StarGet(), (*row->MissionType)[i].str());
    if (!mission) {
      GameUtils::Error("UI_PopUp_StageStart / mspManager.StarGet " + (*row->MissionType)[i].str() +
                       " is null");
      continue;
    }
    const MSP_StarGet& m = *mission;
    const std::string& descriptionKey = m.DescriptionText_Key.str();
    // Falls back to 0 when the list is absent or empty, so the two-value formats below still get
    // both arguments.
    const int32_t first = m.Var_1 && !m.Var_1->empty() ? (*m.Var_1)[0] : 0;
    switch (static_cast<GameDefine::MissionType>(m.Type)) {
      case GameDefine::MissionType::StageClear:
        UiText::I2Format(text, descriptionKey);
        break;
      case GameDefine::MissionType::Hero_DeadCnt:
        // Zero takes the text without an argument; any other value is passed as the number to
        // show.
        if (m.Var_2 != 0) {
          UiText::I2Format(text, descriptionKey, {m.Var_2});
        } else {
          UiText::I2Format(text, descriptionKey);
        }
        break;
      case GameDefine::MissionType::TimeAttack:
        // Integer division drops the remainder: 180 gives 3, and 150 gives 2.
        UiText::I2Format(text, descriptionKey, {m.Var_2 / 60});  // seconds shown as whole minutes
        break;
      case GameDefine::MissionType::Hero_UseSkill:
        UiText::I2Format(text, descriptionKey, {m.Var_2});
        break;
      case GameDefine::MissionType::Hero_Elemental:
      case GameDefine::MissionType::Monster_Kill:
      case GameDefine::MissionType::Hero_GetItem:
        UiText::I2Format(text, descriptionKey, {first, m.Var_2});
        break;
      default:
        break;  // a kind the card does not know keeps its text
    }
  }
}

void UI_PopUp_StageStart::OnStartButtonClicked_() {
  // Presses before the package arrives are ignored without a message; OnStagePackage is what lets
  // them through.
  if (!BalanceData) return;
  HandOver().Forget();
}

engine::Task<void> UI_PopUp_StageStart::OnStartButtonClickedAsync() {
  // Awaited, unlike the button's path, so the caller resumes only after the line-up's SetViewAsync
  // has finished.
  auto handing = HandOver();
  co_await std::move(handing);
}

// The line-up takes the stage on; the preview scene and the lobby's hiding are the line-up's.
engine::Task<void> UI_PopUp_StageStart::HandOver() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
  // The completion is copied, not moved, so the card still has it if the same stage is started
  // again without a new fill. The card is hidden before this call, so the line-up sets itself up
  // with the card already closed.
  auto setting = StageLineUpLink::Current().SetViewAsync(_chapter, _stage, _onComplete);
  co_await std::move(setting);
}

void UI_PopUp_StageStart::OnEnergyButtonClicked() {
  GameUtils::Log("UI_Top OnDiamondButtonClicked");
  UIPopUpManagerLink* popUps = PopUps();
  if (auto* shop = popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(
                                UI_Popup_MiniShop_HalvaneLink::Name, true)
                          : nullptr)
    shop->SetView_HeartShop(true);
}

void UI_PopUp_StageStart::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
}

// ---- the two small popups ----

void UI_PopUp_StageStart_Property::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
}

// The text is bound again each time the notice is enabled, so a reused popup shows the current
// difficulty.
void UI_PopUp_NextDifficultyNotice::OnEnable() { Refresh(); }

void UI_PopUp_NextDifficultyNotice::Refresh() {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  // Without the store or the text field nothing is bound, and the notice keeps the text it had.
  if (!store || !Text_DifficultyType) return;
  const GameDefine::DifficultyType difficulty = store->GetStageDifficulty(GameDefine::StageType::Normal);
  UiText::I2Format(Text_DifficultyType.Get(), "DifficultyType_" + EnumToString(difficulty));
}

}  // namespace halvane

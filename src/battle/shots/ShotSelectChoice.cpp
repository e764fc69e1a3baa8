// The card manager's choices, their effect on the hero and its supporters, the expiry and the
// resets.
#include <algorithm>
#include <optional>
#include <string>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ShotCardRows.h"
#include "battle/shots/ShotSelectManager.h"
#include "battle/skills/SelectionBuffSkill.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/CoreCards.h"
#include "common/GameUtilsLog.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using shotcards::RemainTime;

// Keeps the chosen cards of four kinds in the run state and carries each change over to the hero
// in play. Each kind has a list of card indexes and a list of remaining times, paired by position,
// so both change together. A choice removes the owned card of the same group, appends the new one,
// stores the state and then updates the hero's live shot set or buffs. Expiry ticks the times down
// and drops cards through the same lists, and the resets clear a kind and choose its cards again
// through SelectCard.
struct KindLists {
  std::vector<int32_t>* indexes;
  std::vector<float>* times;
};

// Hands out pointers into the run state, so a change made through them changes the state itself.
// Kinds other than 0, 1 and 2 all lead to the buff lists.
KindLists Lists(CurrentShotData& d, int32_t kind) {
  switch (kind) {
    case 0:
      return {&d.currentShotType, &d.shotTypeRemainTime};
    case 1:
      return {&d.currentShotFlight, &d.shotFlightRemainTime};
    case 2:
      return {&d.currentShotBullet, &d.shotBulletRemainTime};
    default:
      return {&d.currentBuffChoice, &d.buffChoiceRemainTime};
  }
}

// Each list is checked by itself, so a position that only one of them has is still removed there.
// Later entries move down by one in both, which keeps index and time paired.
void EraseAt(KindLists lists, size_t p) {
  if (p < lists.indexes->size())
    lists.indexes->erase(lists.indexes->begin() + static_cast<std::ptrdiff_t>(p));
  if (p < lists.times->size()) lists.times->erase(lists.times->begin() + static_cast<std::ptrdiff_t>(p));
}

bool Active(const Player* hero) { return hero && hero->gameObject()->activeInHierarchy(); }

SkillController* CasterOf(Player* hero) {
  // Gives null when the hero's controller is of another type; callers then turn to
  // playerSkillController.
  return dynamic_cast<SkillController*>(hero->skillController.Get());
}

void CastBuffObject(Player* hero, const std::shared_ptr<const Data_HeroSkill>& skill, float duration) {
  if (!hero || !skill) return;
  if (SkillController* caster = CasterOf(hero)) {
    caster->UseSkillBuff_Force(skill, duration);
  } else if (hero->playerSkillController) {
    hero->playerSkillController->UseSkillBuff_Force(*skill, duration);
  }
}

std::shared_ptr<const Data_HeroSkill> HeroSkill(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_Hero_Skill>();
  const auto it = table.find(key);
  // Builds a new object on each call, so two lookups of one key give different pointers. Ending a
  // skill buff therefore goes by the skill's key.
  return it == table.end() || !it->second ? nullptr : std::make_shared<Data_HeroSkill>(*it->second);
}

// The hub's base cards of the current costume.
CoreCards BaseCards(const CurrentShotData& shots, IBalanceRows& rows) {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  CoreCards::CostumeSource costumes;
  if (store) {
    // The two callbacks hold a checked reference to the store and answer with an empty string once
    // it is gone. Without a store they stay unset.
    engine::Ref<UserSecureDataManager> held(store);
    costumes.currentSelectedCostume = [held] {
      return held ? held->GetCurrentSelectedCostumeData() : std::string();
    };
    costumes.currentCostume = [held] { return held ? held->GetCurrentCostumeData() : std::string(); };
  }
  return CoreCards(rows, shots, costumes, core ? core->PlusAlphaCardDraw() : CoreCards::PlusAlphaDraw());
}

template <class Row>
std::vector<int32_t> IndexesOf(const std::vector<RecordPtr<Row>>& rows) {
  std::vector<int32_t> out;
  for (const auto& row : rows)
    if (row) out.push_back(row->Index);
  return out;
}

// Chooses the card of a kind (0 shot type, 1 flight, 2 bullet, 3 buff choice) by its index; an
// index without a row, or another kind, chooses nothing.
void SelectCardOfKind(ShotSelectManager& manager, int32_t kind, int32_t index) {
  switch (kind) {
    case 0:
      if (auto r = shotcards::ShotType(index)) manager.SelectCard(*r);
      break;
    case 1:
      if (auto r = shotcards::ShotFlight(index)) manager.SelectCard(*r);
      break;
    case 2:
      if (auto r = shotcards::ShotBullet(index)) manager.SelectCard(*r);
      break;
    case 3:
      if (auto r = shotcards::BuffChoice(index)) manager.SelectCard(*r);
      break;
    default:
      break;
  }
}

}  // namespace

// ---- choice ----------------------------------------------------------------------------------

void ShotSelectManager::SelectShotCard(int32_t kind, int32_t index, int32_t group, int32_t duration) {
  GameUtils::Log(base::Format("ShotSelectManager SelectCard ({0}, {1})", kind, index));
  // A group holds one card at a time. With indexes [3, 7] and times [40, 12], choosing 9 from the
  // group of 3 leaves [7, 9], with 12 kept for card 7 and the new card's time at the end.
  const KindLists lists = Lists(shotData(), kind);
  std::optional<int32_t> replaced;
  for (size_t p = 0; p < lists.indexes->size(); ++p) {
    const auto owned = shotcards::Card(kind, (*lists.indexes)[p]);
    // An owned index without a row has no group to compare, so it stays in the list.
    if (owned && owned->group == group) {
      replaced = (*lists.indexes)[p];
      EraseAt(lists, p);
      break;
    }
  }
  lists.indexes->push_back(index);
  lists.times->push_back(RemainTime(duration));
  Store();
  // The replaced card leaves the hero's live set too. Left in the set's record, it would come
  // back whenever the set is rebuilt from that record (the new card expiring or dropped, another
  // card taken out), and the live set would no longer be what the run state builds at the next
  // hero load. The new card is then merged over what remains.
  if (replaced) {
    Player* hero = ShotCardStage::Current().ControlledPlayer();
    if (hero && hero->playerShotManager) hero->playerShotManager->RemoveShotData(kind, *replaced);
  }
}

void ShotSelectManager::SelectCard(const MSP_Shot_Type& card) {
  // The record goes first, because SelectShotCard also takes the replaced card out of the live
  // set. The new card must be merged in after that removal.
  SelectShotCard(0, card.Index, card.Group, card.Duration);
  UpdateShotType(card);
}

void ShotSelectManager::SelectCard(const MSP_Shot_Flight& card) {
  SelectShotCard(1, card.Index, card.Group, card.Duration);
  UpdateShotFlight(card);
}

void ShotSelectManager::SelectCard(const MSP_Shot_Bullet& card) {
  SelectShotCard(2, card.Index, card.Group, card.Duration);
  UpdateShotBullet(card);
}

void ShotSelectManager::SelectCard(const MSP_Buff_Choice& card) {
  GameUtils::Log(base::Format("ShotSelectManager SelectCard (3, {0})", card.Index));
  const KindLists lists = Lists(shotData(), 3);
  for (size_t p = 0; p < lists.indexes->size(); ++p) {
    const auto owned = shotcards::BuffChoice((*lists.indexes)[p]);
    if (owned && owned->Group == card.Group) {
      // The row was looked up before this erase and is still needed to end the old buff. Choosing
      // the same card again also passes here, so its running buff ends before the new one starts.
      EraseAt(lists, p);
      RemoveBuffChoice_Status(*owned);
      break;
    }
  }
  // One value serves both the recorded time and the buff's duration, so the two start out equal.
  const float d = RemainTime(card.Duration);
  lists.indexes->push_back(card.Index);
  lists.times->push_back(d);
  Store();
  AddBuffChoice(card, d);
}

void ShotSelectManager::UpdateShotType(const MSP_Shot_Type& card) {
  Player* hero = ShotCardStage::Current().ControlledPlayer();
  // Without a hero only the record changes; UpdateShot brings the recorded cards to the hero once
  // one is there.
  if (hero && hero->playerShotManager) hero->playerShotManager->SetCurrentShotType(card.Index);
}

void ShotSelectManager::UpdateShotFlight(const MSP_Shot_Flight& card) {
  Player* hero = ShotCardStage::Current().ControlledPlayer();
  if (hero && hero->playerShotManager) hero->playerShotManager->SetCurrentShotFlight(card.Index);
}

void ShotSelectManager::UpdateShotBullet(const MSP_Shot_Bullet& card) {
  Player* hero = ShotCardStage::Current().ControlledPlayer();
  if (hero && hero->playerShotManager) hero->playerShotManager->SetCurrentShotBullet(card.Index);
}

// ---- buff cards ------------------------------------------------------------------------------

std::vector<int32_t> ShotSelectManager::SupporterSlots() const {
  // Lists the filled team slots other than the leader's. The leader is compared as a slot number,
  // not as a hero: team [5, -1, 8, 2] with leader 0 gives slots 2 and 3. Without a store the list
  // is empty.
  std::vector<int32_t> slots;
  UserSecureDataManager* store = UserData();
  if (!store) return slots;
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  const int32_t leader = store->GetCurrentTeamLeader();
  for (size_t slot = 0; slot < team.size(); ++slot)
    if (static_cast<int32_t>(slot) != leader && team[slot] != -1) slots.push_back(static_cast<int32_t>(slot));
  return slots;
}

// Gives one actor the buff and records the resulting status under the card's index, because
// ExpireRecorded needs both the actor and the status to end it later.
void ShotSelectManager::ApplyBuffTo(Player* target, Player* from, const MSP_Buff_Choice& card,
                                    float duration) {
  if (!target || !from) return;
  const std::shared_ptr<Data_SelectionBuffSkill> skill = SelectionBuffSkill::GetAlliesBuff(from, card);
  if (!skill) return;
  StatusPtr status = target->BuffStatus(from, *skill, duration, nullptr);
  auto entry = std::find_if(buffChoiceStatusList.begin(), buffChoiceStatusList.end(),
                            [&card](const auto& e) { return e.first == card.Index; });
  if (entry == buffChoiceStatusList.end()) {
    buffChoiceStatusList.emplace_back(card.Index, std::vector<std::pair<engine::Ref<AIActor>, StatusPtr>>{});
    // Appending can move the vector's storage, so the iterator from the search is replaced with
    // one to the new entry.
    entry = buffChoiceStatusList.end() - 1;
  }
  auto& records = entry->second;
  const auto same = std::find_if(records.begin(), records.end(),
                                 [target](const auto& r) { return r.first.Get() == target; });
  if (same != records.end()) {
    // An actor has one record per card. A repeated buff, such as a supporter update that runs
    // again, overwrites the old status instead of adding a second record.
    same->second = status;
  } else {
    records.emplace_back(engine::Ref<AIActor>(target), status);
  }
}

void ShotSelectManager::AddBuffChoice(const MSP_Buff_Choice& card, float duration) {
  ShotCardStage& stage = ShotCardStage::Current();
  // Buffs are given only on a running stage with a hero. Otherwise the card stays just recorded,
  // and Init_InGame applies it with its remaining time.
  Player* hero = stage.IsRunning() ? stage.ControlledPlayer() : nullptr;
  if (!hero) return;
  engine::Ref<ShotSelectManager> self(this);
  // Type 2 casts a hero skill as a buff, and type 1 applies a status that is recorded for its
  // later end. Other types do nothing.
  if (card.Buff_Type == 2) {
    const std::shared_ptr<const Data_HeroSkill> skill = HeroSkill(card.Skill_ID.str());
    if (!skill) {
      GameUtils::Error("ShotSelectManager: buff card " + std::to_string(card.Index) +
                       " names no hero skill " + card.Skill_ID.str());
      return;
    }
    if (!stage.IsRootActive()) return;
    if (Active(hero)) CastBuffObject(hero, skill, duration);
    // The callback holds the skill and duration by value, so it does not depend on this call's
    // locals when the stage runs it.
    for (int32_t slot : SupporterSlots())
      stage.SetPlayerSupporterUpdate(
          hero, slot, [skill, duration](Player* supporter) { CastBuffObject(supporter, skill, duration); });
    return;
  }
  if (card.Buff_Type != 1) return;
  ApplyBuffTo(hero, hero, card, duration);
  engine::Ref<Player> master(hero);
  // The card arrives by reference, so the callback gets its own copy. It also checks that the
  // manager and the hero still exist, as either can be gone by the time it runs.
  const MSP_Buff_Choice copy = card;
  for (int32_t slot : SupporterSlots())
    stage.SetPlayerSupporterUpdate(hero, slot, [self, master, copy, duration](Player* supporter) {
      if (self && master) self->ApplyBuffTo(supporter, master.Get(), copy, duration);
    });
}

void ShotSelectManager::ExpireRecorded(int32_t cardIndex) {
  const auto entry = std::find_if(buffChoiceStatusList.begin(), buffChoiceStatusList.end(),
                                  [cardIndex](const auto& e) { return e.first == cardIndex; });
  if (entry == buffChoiceStatusList.end()) return;
  // The records are moved out and the entry erased before any buff is ended, so a change to
  // buffChoiceStatusList during BuffExpired cannot disturb this loop.
  const auto records = std::move(entry->second);
  buffChoiceStatusList.erase(entry);
  for (const auto& [actor, status] : records)
    if (actor) actor->BuffExpired(status);
}

// Undoes AddBuffChoice by the same split: type 2 is taken off the hero by skill key, and type 1
// ends the recorded status of every actor that got it. Without a running stage or a hero nothing
// happens, and the records stay.
void ShotSelectManager::RemoveBuffChoice_Status(const MSP_Buff_Choice& card) {
  ShotCardStage& stage = ShotCardStage::Current();
  Player* hero = stage.IsRunning() ? stage.ControlledPlayer() : nullptr;
  if (!hero) return;
  if (card.Buff_Type == 2) {
    const std::shared_ptr<const Data_HeroSkill> skill = HeroSkill(card.Skill_ID.str());
    if (!skill) return;
    if (SkillController* caster = CasterOf(hero)) {
      caster->RemoveSkillBuff_Force(skill->key);
    } else if (hero->playerSkillController) {
      hero->playerSkillController->RemoveSkillBuff_Force(skill->key);
    }
    return;
  }
  if (card.Buff_Type == 1) ExpireRecorded(card.Index);
}

void ShotSelectManager::Init_InGame(Player* /*player*/) {
  // Brings the recorded cards to a hero entering play. Buffs go through AddBuffChoice and not
  // SelectCard, as choosing them again would give them their full time back instead of what
  // remains.
  UpdateShot();
  const CurrentShotData& d = shotData();
  // Works on copies, so the loop does not depend on the recorded lists staying unchanged while
  // buffs are added.
  const std::vector<int32_t> buffs = d.currentBuffChoice;
  const std::vector<float> times = d.buffChoiceRemainTime;
  for (size_t i = 0; i < buffs.size() && i < times.size(); ++i)
    if (auto row = shotcards::BuffChoice(buffs[i])) AddBuffChoice(*row, times[i]);
}

void ShotSelectManager::UpdateShot() {
  ShotCardStage& stage = ShotCardStage::Current();
  if (!stage.IsRunning()) return;
  Player* hero = stage.ControlledPlayer();
  if (!hero) {
    engine::Ref<ShotSelectManager> self(this);
    // With no hero yet, the update puts itself off until the load completes and then starts over
    // with all its checks. The reference turns the callback into a no-op if the manager is gone by
    // then.
    stage.AddPlayerLoadComplete([self] {
      if (self) self->UpdateShot();
    });
    return;
  }
  PlayerShotManagerLink* shots = hero->playerShotManager.Get();
  if (!shots) return;
  const CurrentShotData& d = shotData();
  // Cards are merged in the order they were recorded, the types first, then flights, then bullets.
  // Indexes that no longer have a row are passed over.
  for (int32_t i : d.currentShotType)
    if (shotcards::ShotType(i)) shots->SetCurrentShotType(i);
  for (int32_t i : d.currentShotFlight)
    if (shotcards::ShotFlight(i)) shots->SetCurrentShotFlight(i);
  for (int32_t i : d.currentShotBullet)
    if (shotcards::ShotBullet(i)) shots->SetCurrentShotBullet(i);
}

bool ShotSelectManager::SelectCardByIndex(int32_t kind, int32_t index) {
  // The row is checked first because SelectCardOfKind ignores an unknown card silently, and the
  // caller should learn that nothing was chosen.
  if (!shotcards::Card(kind, index)) return false;
  SelectCardOfKind(*this, kind, index);
  return true;
}

void ShotSelectManager::Test_SelectCard(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= test_selectedTypeList.size() ||
      static_cast<size_t>(i) >= test_selectedIndexList.size())
    return;
  const int32_t kind = test_selectedTypeList[static_cast<size_t>(i)];
  const int32_t index = test_selectedIndexList[static_cast<size_t>(i)];
  SelectCardOfKind(*this, kind, index);
}

void ShotSelectManager::Test_GetAllBuffChoice() {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  // The rows are gathered first, so the table is not being walked while the choices run. Cards of
  // one group replace each other, so only the last of each group remains.
  std::vector<RecordPtr<MSP_Buff_Choice>> all;
  for (const auto& [key, row] : rows->Rows<MSP_Buff_Choice>())
    if (row) all.push_back(row);
  for (const auto& row : all) SelectCard(*row);
}

// ---- expiry ----------------------------------------------------------------------------------

void ShotSelectManager::Init() {
  GameUtils::Log("ShotSelectManager Init: the card expiry starts");
  // Ends an earlier timer, so a second Init does not make the cards run down twice as fast. The
  // new timer stops when the component is disabled, and the expiry then needs another Init.
  timer.Dispose();
  engine::Ref<ShotSelectManager> self(this);
  timer = engine::Interval(1, [self](int64_t) {
    if (self) self->Expire();
  });
  timer.AddTo(this, engine::EndOn::Disable);
}

void ShotSelectManager::Expire() {
  for (int32_t kind = 0; kind < 4; ++kind) {
    std::vector<float>& times = *Lists(shotData(), kind).times;
    for (float& t : times) t -= 1;
    for (size_t p = 0; p < Lists(shotData(), kind).times->size();) {
      // A card goes below zero and not at it, so a time of 1 passes through 0 on the first tick
      // and is dropped on the second.
      if ((*Lists(shotData(), kind).times)[p] < 0) {
        // The position does not advance after a reset, because the next card has moved into it.
        // This relies on the index and time lists being equally long: a position past the end of
        // the index list is not erased by the resets.
        switch (kind) {
          case 0:
            ResetShotType(static_cast<int32_t>(p));
            break;
          case 1:
            ResetShotFlight(static_cast<int32_t>(p));
            break;
          case 2:
            ResetShotBullet(static_cast<int32_t>(p));
            break;
          default:
            ResetBuffChoice(static_cast<int32_t>(p));
            break;
        }
      } else {
        ++p;
      }
    }
  }
}

void ShotSelectManager::DropShotCard(int32_t kind, int32_t position) {
  const KindLists lists = Lists(shotData(), kind);
  if (position < 0 || static_cast<size_t>(position) >= lists.indexes->size()) return;
  // Read before the erase, since the live set is told which card to remove by index and not by
  // position.
  const int32_t index = (*lists.indexes)[static_cast<size_t>(position)];
  EraseAt(lists, static_cast<size_t>(position));
  Store();
  // A dropped card leaves the live shot set too, so it no longer shapes the next volley.
  Player* hero = ShotCardStage::Current().ControlledPlayer();
  if (hero && hero->playerShotManager) hero->playerShotManager->RemoveShotData(kind, index);
}

void ShotSelectManager::ResetShotType(int32_t position) { DropShotCard(0, position); }
void ShotSelectManager::ResetShotFlight(int32_t position) { DropShotCard(1, position); }
void ShotSelectManager::ResetShotBullet(int32_t position) { DropShotCard(2, position); }

// The row is fetched while the index is still in the list. The card leaves the record even when it
// has no row, but then there is no buff to end.
void ShotSelectManager::ResetBuffChoice(int32_t position) {
  const KindLists lists = Lists(shotData(), 3);
  if (position < 0 || static_cast<size_t>(position) >= lists.indexes->size()) return;
  const auto row = shotcards::BuffChoice((*lists.indexes)[static_cast<size_t>(position)]);
  EraseAt(lists, static_cast<size_t>(position));
  Store();
  if (row) RemoveBuffChoice_Status(*row);
}

// ---- resets ----------------------------------------------------------------------------------

void ShotSelectManager::RebuildShotKind(int32_t kind, const std::vector<int32_t>& indexes) {
  // Clears the record of one kind and chooses the given cards afresh, so they get full times and a
  // later card replaces an earlier one of its group. The cards being cleared are not taken out of
  // the live set here, which is why ResetAll calls ClearHero first.
  const KindLists lists = Lists(shotData(), kind);
  lists.indexes->clear();
  lists.times->clear();
  // Any kind past the flight rebuilds bullets, as the bullet list is the last of the shot kinds.
  for (int32_t index : indexes) SelectCardOfKind(*this, kind == 0 || kind == 1 ? kind : 2, index);
}

void ShotSelectManager::RebuildBuffChoice(const std::vector<int32_t>& indexes) {
  ShotCardStage& stage = ShotCardStage::Current();
  if (stage.IsRunning() && stage.ControlledPlayer()) {
    // Must run before the list is cleared, as it names the cards whose statuses are to end. Only
    // recorded statuses end here; skill buffs are removed by ClearHero during a full reset.
    for (int32_t index : shotData().currentBuffChoice) ExpireRecorded(index);
  }
  CurrentShotData& d = shotData();
  d.currentBuffChoice.clear();
  d.buffChoiceRemainTime.clear();
  buffChoiceStatusList.clear();
  for (int32_t index : indexes)
    if (auto r = shotcards::BuffChoice(index)) SelectCard(*r);
}

void ShotSelectManager::ResetShotType(const std::vector<int32_t>& indexes) { RebuildShotKind(0, indexes); }
void ShotSelectManager::ResetShotFlight(const std::vector<int32_t>& indexes) { RebuildShotKind(1, indexes); }
void ShotSelectManager::ResetShotBullet(const std::vector<int32_t>& indexes) { RebuildShotKind(2, indexes); }
void ShotSelectManager::ResetBuffChoice(const std::vector<int32_t>& indexes) { RebuildBuffChoice(indexes); }

void ShotSelectManager::ResetShotType() {
  IBalanceRows* rows = CurrentBalanceRows();
  RebuildShotKind(
      0, rows ? IndexesOf(BaseCards(shotData(), *rows).GetCurrentShotTypeDatas()) : std::vector<int32_t>{});
}
void ShotSelectManager::ResetShotFlight() {
  IBalanceRows* rows = CurrentBalanceRows();
  RebuildShotKind(
      1, rows ? IndexesOf(BaseCards(shotData(), *rows).GetCurrentShotFlightDatas()) : std::vector<int32_t>{});
}
void ShotSelectManager::ResetShotBullet() {
  IBalanceRows* rows = CurrentBalanceRows();
  RebuildShotKind(
      2, rows ? IndexesOf(BaseCards(shotData(), *rows).GetCurrentShotBulletDatas()) : std::vector<int32_t>{});
}
void ShotSelectManager::ResetBuffChoice() {
  IBalanceRows* rows = CurrentBalanceRows();
  RebuildBuffChoice(rows ? IndexesOf(BaseCards(shotData(), *rows).GetCurrentBuffChoiceDatas())
                         : std::vector<int32_t>{});
}

namespace {

void ClearHero() {
  // Empties the live shot set and removes all skill buffs, but leaves the recorded lists alone.
  // Without a running stage or a hero there is nothing to clear.
  ShotCardStage& stage = ShotCardStage::Current();
  Player* hero = stage.IsRunning() ? stage.ControlledPlayer() : nullptr;
  if (!hero) return;
  if (hero->playerShotManager) hero->playerShotManager->ResetAll();
  if (SkillController* caster = CasterOf(hero)) {
    caster->RemoveAllSkillBuff();
  } else if (hero->playerSkillController) {
    hero->playerSkillController->RemoveAllSkillBuff();
  }
}

// The base weights go back and the saved offer is dropped.
void ResetWeightsAndOffer(UserSecureDataManager* store) {
  if (!store) return;
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& table = rows->Rows<MSP_ChoiceBuff_Base>();
    const auto it = table.find("ChoiceBuff_Base_TypeAppearRate");
    // A missing row or an empty Var_0 leaves the stored rate as it is; the saved offer is dropped
    // in either case.
    if (it != table.end() && it->second && it->second->Var_0)
      store->SetShotTypeAppearRate(*it->second->Var_0);
  }
  store->SetShotSelectableList(std::nullopt, std::nullopt);
}

}  // namespace

void ShotSelectManager::ResetAll() {
  GameUtils::Log("ShotSelectManager ResetAll");
  // Comes before the resets, because they put the base cards into the live set as they choose
  // them. Clearing afterwards would take those off again.
  ClearHero();
  ResetShotType();
  ResetShotFlight();
  ResetShotBullet();
  ResetBuffChoice();
  ResetWeightsAndOffer(UserData());
  // Stores once more at the end, since a kind rebuilt from an empty list is cleared without a
  // store of its own.
  Store();
}

void ShotSelectManager::ResetAll(const HeroAbilityList& abilities) {
  std::string names;
  std::array<std::vector<int32_t>, 4> byKind;
  for (const auto& [kind, index] : abilities) {
    names += base::Format("({0}, {1}) ", kind, index);
    // Kinds outside 0 to 3 show up in the log but are not applied: (0, 5), (3, 2), (7, 1) gives
    // shot type 5 and buff choice 2. The order within a kind is kept, so of two cards in one group
    // the later one stays.
    if (kind >= 0 && kind < 4) byKind[static_cast<size_t>(kind)].push_back(index);
  }
  GameUtils::Log("ShotSelectManager ResetAll " + names);
  ClearHero();
  ResetShotType(byKind[0]);
  ResetShotFlight(byKind[1]);
  ResetShotBullet(byKind[2]);
  ResetBuffChoice(byKind[3]);
  ResetWeightsAndOffer(UserData());
  Store();
}

}  // namespace halvane

// The card manager's run state, level navigation, weighted draw and offers.
#include "battle/shots/ShotSelectManager.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "battle/heroes/InGameRootLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/shots/ShotCardRows.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using shotcards::Card;
using shotcards::CardInfo;
using StageType = GameDefine::StageType;
// Cards with another obtainType are kept out of the weighted draw and of the two-argument
// GetNextLevelCard. The other navigation methods do not test it.
constexpr int32_t kObtainNone = 0;

// Turns a null list into an empty one, so callers can loop over or compare the result without a
// null test.
std::vector<int32_t> Values(const base::List<int32_t>& list) { return list ? *list : std::vector<int32_t>{}; }

// A missing row is none; a present row gives its list (possibly empty).
std::optional<std::vector<int32_t>> Constant(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return std::nullopt;
  const auto& table = rows->Rows<MSP_ChoiceBuff_Base>();
  const auto it = table.find(key);
  // A key whose row pointer is null counts as missing too, which lets callers fall back to their
  // default key.
  if (it == table.end() || !it->second) return std::nullopt;
  return Values(it->second->Var_0);
}

InGameRootLink* Root() { return InGameRootLink::Running(); }

// Entry i of the indexes belongs to entry i of the times, so both lists must keep the same length.
// The surplus is cut from the end: five indexes with three times leave the first three of each.
template <class T>
void CutToShorter(std::vector<int32_t>& indexes, std::vector<float>& times, const char* kind) {
  if (indexes.size() == times.size()) return;
  GameUtils::Error(std::string("ShotSelectManager: the saved ") + kind +
                   " cards and their times differ in length; both are cut to the shorter");
  const size_t n = std::min(indexes.size(), times.size());
  indexes.resize(n);
  times.resize(n);
}

}  // namespace

// ---- the running stage -----------------------------------------------------------------------

bool ShotCardStage::IsRunning() const { return Root() != nullptr; }

// Stricter than IsRunning: a root that exists but whose object is inactive in the hierarchy gives
// false.
bool ShotCardStage::IsRootActive() const {
  InGameRootLink* root = Root();
  return root && root->RootObject()->activeInHierarchy();
}

// Gives null outside a running stage, even when a party still exists.
Player* ShotCardStage::ControlledPlayer() const {
  if (!Root()) return nullptr;
  PlayerManager* party = PlayerManager::Current();
  return party ? party->controlled() : nullptr;
}

std::optional<ShotCardStage::Stage> ShotCardStage::RunningStage() const {
  InGameRootLink* root = Root();
  if (!root) return std::nullopt;
  const InGameRootLink::RootStage running = root->RunningRootStage();
  Stage stage;
  stage.type = running.type;
  stage.dungeonType = running.dungeonType;
  stage.raidBossKey = running.raidBossKey;
  // Chapter and level are filled only when the root has stage data; otherwise they keep the
  // defaults of Stage.
  if (running.hasStageData) {
    stage.chapter = running.chapter;
    stage.level = running.level;
  }
  return stage;
}

// Without a current party the action is dropped, not kept for later.
void ShotCardStage::SetPlayerSupporterUpdate(Player* master, int32_t slot,
                                             std::function<void(Player*)> action) {
  if (PlayerManager* party = PlayerManager::Current())
    party->SetPlayerSupporterUpdate(master, slot, std::move(action));
}

// Chains onto the party's single callback instead of replacing it: what was there runs first, then
// the new action. Adding the same action twice makes it run twice. Without a party, or with an
// empty action, nothing changes.
void ShotCardStage::AddPlayerLoadComplete(std::function<void()> action) {
  PlayerManager* party = PlayerManager::Current();
  if (!party || !action) return;
  std::function<void()> before = std::move(party->PlayerLoadComplete);
  party->PlayerLoadComplete = [before, action] {
    if (before) before();
    action();
  };
}

// A registered stage takes precedence over the standard one. The pointer is tested on each call,
// so registering or clearing it takes effect at the next call.
ShotCardStage& ShotCardStage::Current() {
  static ShotCardStage standard;
  return registered ? *registered : standard;
}

// ---- life and run state ----------------------------------------------------------------------

void ShotSelectManager::Awake() { HeroLinks::cards = this; }

// The expiry runs from the hub's start: no lobby set-up starts it in this game.
void ShotSelectManager::Start() { Init(); }

void ShotSelectManager::OnDisable() { timer.Dispose(); }

void ShotSelectManager::OnDestroy() {
  timer.Dispose();
  // The link is cleared only while it still points here, so destroying this manager does not
  // unlink another one whose Awake has already taken the place.
  if (HeroLinks::cards == this) HeroLinks::cards = nullptr;
}

// Null while there is no hub; callers here test for it and go on without saved data.
UserSecureDataManager* ShotSelectManager::UserData() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// Loads the saved run on first use and then hands out the held copy. Changes made through the
// reference reach the save data only when Store is called. The four index lists are cut to match
// their times at loading, so code that walks a pair of lists can start from equal lengths.
CurrentShotData& ShotSelectManager::shotData() {
  if (!_shotData) {
    UserSecureDataManager* store = UserData();
    _shotData = store ? store->GetCurrentShotData() : CurrentShotData{};
    CurrentShotData& d = *_shotData;
    CutToShorter<int32_t>(d.currentShotType, d.shotTypeRemainTime, "shot type");
    CutToShorter<int32_t>(d.currentShotFlight, d.shotFlightRemainTime, "flight");
    CutToShorter<int32_t>(d.currentShotBullet, d.shotBulletRemainTime, "bullet");
    CutToShorter<int32_t>(d.currentBuffChoice, d.buffChoiceRemainTime, "buff");
  }
  return *_shotData;
}

void ShotSelectManager::Store() {
  if (UserSecureDataManager* store = UserData()) store->SetCurrentShotData(shotData());
}

// ---- level navigation ------------------------------------------------------------------------

ShotSelectManager::Pair ShotSelectManager::GetNextLevelCard(int32_t currentType, int32_t currentIndex) {
  // The levels of a group sit at consecutive indexes, so the next level is the row at index + 1,
  // provided it has the same group. If 12 and 13 share a group, 12 leads to 13; if 13 belongs to
  // another group, the answer is {-1, -1}, which callers test through first == -1.
  const auto current = Card(currentType, currentIndex);
  const auto next = Card(currentType, currentIndex + 1);
  if (current && next && next->group == current->group && next->obtainType == kObtainNone)
    return {currentType, currentIndex + 1};
  return {-1, -1};
}

// Mirrors GetNextLevelCard with index - 1, but accepts a previous card of any obtainType.
ShotSelectManager::Pair ShotSelectManager::GetPreviousLevelCard(int32_t currentType, int32_t currentIndex) {
  const auto current = Card(currentType, currentIndex);
  const auto previous = Card(currentType, currentIndex - 1);
  if (current && previous && previous->group == current->group) return {currentType, currentIndex - 1};
  return {-1, -1};
}

namespace {

// Shared by both multi-level forms; sign is 1 for up and -1 for down. The result is either a card
// of the same group or {-1, -1}.
ShotSelectManager::Pair Offset(int32_t kind, int32_t index, int32_t levels, int32_t sign) {
  int32_t k = levels;
  if (levels >= 0) {
    // Tries the full distance first and shortens it until a row exists. From index 10 with levels
    // 3 and rows ending at 12, step 3 finds nothing and step 2 finds 12. The search looks only for
    // an existing row: the group is compared afterwards, so a row of another group ends the search
    // and gives {-1, -1}. Step 0 is the current card itself.
    for (int32_t step = levels; step >= 0; --step) {
      if (Card(kind, index + sign * step)) {
        k = step;
        break;
      }
    }
  }
  const auto current = Card(kind, index);
  const auto found = Card(kind, index + sign * k);
  if (current && found && found->group == current->group) return {kind, found->index};
  return {-1, -1};
}

}  // namespace

// Unlike the two-argument form, this one does not look at obtainType, and near the end of the
// table it can settle for fewer levels than asked.
ShotSelectManager::Pair ShotSelectManager::GetNextLevelCard(int32_t currentType, int32_t currentIndex,
                                                            int32_t addLevel) {
  return Offset(currentType, currentIndex, addLevel, 1);
}

ShotSelectManager::Pair ShotSelectManager::GetPreviousLevelCard(int32_t currentType, int32_t currentIndex,
                                                                int32_t previousLevel) {
  return Offset(currentType, currentIndex, previousLevel, -1);
}

// ---- the draw --------------------------------------------------------------------------------

ShotSelectManager::AllowedGroups ShotSelectManager::GetAppearAbilityList() {
  // Builds the groups that may be drawn, one list for each kind. The general list is the starting
  // point and the running stage may put its own in its place; without a running stage the general
  // lists stand.
  AllowedGroups groups;
  const std::optional<ShotCardStage::Stage> stage = ShotCardStage::Current().RunningStage();
  for (int32_t kind = 0; kind < 4; ++kind) {
    const std::string text = KindTexts[kind];
    // A missing general row becomes an empty list, which allows no group of this kind.
    // LoadShotDatas checks for these rows beforehand so that the gap is reported.
    std::vector<int32_t> list =
        Constant("ChoiceBuff_Base_GroupRandom_" + text).value_or(std::vector<int32_t>{});
    std::string special;
    if (stage) {
      switch (stage->type) {
        case StageType::Normal:
          // In chapter 3 the key starts with ChoiceBuff_Base_GroupRandomChapter3_ and ends with
          // the kind's text.
          special = base::Format("ChoiceBuff_Base_GroupRandomChapter{0}_", stage->chapter) + text;
          break;
        case StageType::Dungeon:
        case StageType::EndlessTower:
          special = base::Format("ChoiceBuff_Base_GroupRandomDungeon{0}_", stage->dungeonType) + text;
          break;
        case StageType::Raid:
          special = "ChoiceBuff_Base_GroupRandomRaid_" + stage->raidBossKey + "_" + text;
          break;
        case StageType::BattleRoyal:
          special = base::Format("ChoiceBuff_Base_GroupRandomBattleRoyal_{0}_", stage->level) + text;
          break;
        default:
          break;
      }
    }
    // The stage's list replaces the general one as a whole; the two are not merged. Because a
    // present row counts even when its list is empty, a stage can shut out a kind. Only a missing
    // row keeps the general list.
    if (!special.empty())
      if (auto own = Constant(special)) list = *own;
    // A lone 0 means no group at all.
    if (list.size() == 1 && list[0] == 0) list.clear();
    groups[static_cast<size_t>(kind)] = std::move(list);
  }
  return groups;
}

std::optional<ShotSelectManager::ShotDatas> ShotSelectManager::LoadShotDatas(int32_t cardCount) {
  const CurrentShotData& d = shotData();
  PairList owned;
  // The position in this array is the kind number used throughout the draw: 0 shot type, 1 flight,
  // 2 bullet, 3 buff. It has to agree with the order of KindTexts and with the kinds that Card
  // accepts.
  const std::vector<int32_t>* lists[4] = {&d.currentShotType, &d.currentShotFlight, &d.currentShotBullet,
                                          &d.currentBuffChoice};
  for (int32_t kind = 0; kind < 4; ++kind)
    for (int32_t index : *lists[kind]) owned.emplace_back(kind, index);
  return LoadShotDatas(owned, cardCount);
}

// Gathers what a draw needs, treating the given pairs as the owned cards. Missing constants give
// no value, which callers turn into an empty offer. The card count has no influence here.
std::optional<ShotSelectManager::ShotDatas> ShotSelectManager::LoadShotDatas(const PairList& exceptAbilities,
                                                                             int32_t /*cardCount*/) {
  ShotDatas datas;
  const auto base = Constant("ChoiceBuff_Base_TypeAppearRate");
  const auto up = Constant("ChoiceBuff_Base_TypeAppearRateUp");
  // The draw reads entries 0 to 3 of both lists, so shorter ones are refused here; extra entries
  // are ignored.
  if (!base || !up || base->size() < 4 || up->size() < 4) {
    GameUtils::Error("ShotSelectManager: the draw needs four base weights and four raises; no offer");
    return std::nullopt;
  }
  for (const char* text : KindTexts) {
    if (!Constant(std::string("ChoiceBuff_Base_GroupRandom_") + text)) {
      GameUtils::Error(std::string("ShotSelectManager: no ChoiceBuff_Base_GroupRandom_") + text +
                       "; no offer");
      return std::nullopt;
    }
  }
  datas.typeAppearRate = *base;
  datas.typeAppearRateUp = *up;
  datas.groups = GetAppearAbilityList();
  for (const auto& [kind, index] : exceptAbilities) {
    // The kind is used as an index into a four-element array, so anything outside 0 to 3 must be
    // skipped first.
    if (kind < 0 || kind > 3) continue;
    if (const auto card = Card(kind, index))
      datas.owned[static_cast<size_t>(kind)].push_back({kind, card->group, card->groupIndex, card->index});
    // Each owned bullet with a row overwrites the one before, so the last such bullet in list
    // order is the one the overlap rule compares with.
    if (kind == 2)
      if (auto row = shotcards::ShotBullet(index)) datas.lastOwnedBullet = row;
  }
  return datas;
}

// Lists the cards that can be offered now: obtainable by the draw, in an allowed group, and
// exactly the next step for the hero.
std::vector<ShotSelectManager::Candidate> ShotSelectManager::SetAppearableShotItemList(
    const ShotDatas& datas) {
  std::vector<Candidate> list;
  for (int32_t kind = 0; kind < 4; ++kind) {
    const auto& allowed = datas.groups[static_cast<size_t>(kind)];
    const auto& owned = datas.owned[static_cast<size_t>(kind)];
    shotcards::ForEach(kind, [&](const CardInfo& card) {
      if (card.obtainType != kObtainNone) return;
      if (std::find(allowed.begin(), allowed.end(), card.group) == allowed.end()) return;
      // With nothing owned in the group, only groupIndex 0 qualifies. Otherwise the card must be
      // one above every owned entry of its group: owning level 1 admits level 2 alone. Entries at
      // two different levels of one group therefore leave that group without a candidate.
      bool any = false, keep = true;
      for (const Candidate& o : owned) {
        if (o.group != card.group) continue;
        any = true;
        if (card.groupIndex != o.groupIndex + 1) keep = false;
      }
      if (!any) keep = card.groupIndex == 0;
      if (keep) list.push_back({kind, card.group, card.groupIndex, card.index});
    });
  }
  return list;
}

// Narrows the normal candidates to bullets that react to crashes just as the last owned bullet
// does. Other kinds are untouched.
std::vector<ShotSelectManager::Candidate> ShotSelectManager::SetAppearableShotItemList_RemoveOverlapAbilities(
    const ShotDatas& datas) {
  std::vector<Candidate> list = SetAppearableShotItemList(datas);
  const RecordPtr<MSP_Shot_Bullet>& last = datas.lastOwnedBullet;
  // With no owned bullet there is nothing to compare with, so the full list stands.
  if (!last) return list;
  std::erase_if(list, [&last](const Candidate& c) {
    // Bullets of the owned group stay whatever their reactions are, so the owned bullet can still
    // rise in level.
    if (c.kind != 2 || c.group == last->Group) return false;
    const auto row = shotcards::ShotBullet(c.index);
    if (!row) return true;
    // One differing reaction is enough to remove the card. Values makes a null object list equal
    // to an empty one.
    return row->CrashReactionType_Mob != last->CrashReactionType_Mob ||
           Values(row->CrashReactionType_Obj) != Values(last->CrashReactionType_Obj) ||
           row->CrashReactionType_Ground != last->CrashReactionType_Ground;
  });
  return list;
}

// Zeroes the weight of each kind that has no candidate left. Weights 10, 20, 30, 40 with
// candidates only of kinds 1 and 3 become 0, 20, 0, 40. The input is not changed, so an absent
// kind keeps the weight it has built up.
std::array<int32_t, 4> ShotSelectManager::SetTypeAppearRateReal(const std::vector<Candidate>& itemList,
                                                                const std::array<int32_t, 4>& weights) {
  std::array<int32_t, 4> real{};
  for (int32_t j = 0; j < 4; ++j) {
    const bool left =
        std::any_of(itemList.begin(), itemList.end(), [j](const Candidate& c) { return c.kind == j; });
    real[static_cast<size_t>(j)] = left ? weights[static_cast<size_t>(j)] : 0;
  }
  return real;
}

// Returns the weights left by the previous draw, so raises carry over from one offer to the next.
// When none are stored, or their number is not four, the first four base weights are used and
// stored. The base must hold at least four entries.
std::vector<int32_t> ShotSelectManager::CurrentWeights(const std::vector<int32_t>& base) {
  UserSecureDataManager* store = UserData();
  if (store) {
    const base::List<int32_t> stored = store->GetShotTypeAppearRate();
    if (stored && stored->size() == 4) return *stored;
    if (stored)
      GameUtils::Error("ShotSelectManager: the stored draw weights are not four; the base weights are used");
  }
  std::vector<int32_t> weights(base.begin(), base.begin() + 4);
  if (store) store->SetShotTypeAppearRate(weights);
  return weights;
}

// Picks a kind by weight, then a card of that kind, up to count times. The itemList is the
// caller's and shrinks according to kind; the changed weights are written back to the save data at
// the end. The offer can be shorter than count.
ShotSelectManager::Draw ShotSelectManager::GetRandomShotItems(const std::vector<int32_t>& zf_TypeAppearRate,
                                                              int32_t count, std::vector<Candidate>& itemList,
                                                              const std::vector<int32_t>& zf_TypeAppearRateUp,
                                                              DrawKind kind) {
  Draw draw;
  if (zf_TypeAppearRate.size() < 4 || zf_TypeAppearRateUp.size() < 4) return draw;
  const std::vector<int32_t> stored = CurrentWeights(zf_TypeAppearRate);
  std::array<int32_t, 4> weights{stored[0], stored[1], stored[2], stored[3]};
  for (int32_t step = 0; step < count; ++step) {
    // Worked out anew at each step, since removing a card below may have emptied its kind.
    const std::array<int32_t, 4> real = SetTypeAppearRateReal(itemList, weights);
    if (real[0] + real[1] + real[2] + real[3] <= 0) {
      // No candidate of any kind is left: the offer ends here, shorter, rather than naming a
      // card nobody can hold.
      GameUtils::Log(base::Format("ShotSelectManager: no candidates left after {0} cards", step));
      break;
    }
    const int32_t chosen = GameUtils::RandomWeightedList(std::span<const int32_t>(real.data(), real.size()));
    draw.kinds.push_back(chosen);
    // The chosen kind falls back to its base weight, while each kind not yet drawn in this offer
    // gains its raise. With base 10 and raise 5 throughout, drawing kind 2 gives 15, 15, 10, 15;
    // drawing kind 0 next gives 10, 20, 10, 20. A kind drawn earlier in the offer gains nothing.
    weights[static_cast<size_t>(chosen)] = zf_TypeAppearRate[static_cast<size_t>(chosen)];
    for (int32_t j = 0; j < 4; ++j) {
      if (std::find(draw.kinds.begin(), draw.kinds.end(), j) == draw.kinds.end())
        weights[static_cast<size_t>(j)] += zf_TypeAppearRateUp[static_cast<size_t>(j)];
    }
    // The weights decide between kinds only; within the chosen kind the card comes from its own
    // pool.
    std::vector<Candidate> pool;
    for (const Candidate& c : itemList)
      if (c.kind == chosen) pool.push_back(c);
    const Candidate picked = GameUtils::RandomItem(pool);
    draw.indexes.push_back(picked.index);
    const auto it = std::find(itemList.begin(), itemList.end(), picked);
    // Plain removes the picked card, so an offer does not repeat it. OverlappedReach removes it
    // only when it has no next level. Any other kind leaves the list whole, and the same card may
    // come up again.
    if (kind == DrawKind::Plain) {
      if (it != itemList.end()) itemList.erase(it);
    } else if (kind == DrawKind::OverlappedReach) {
      if (GetNextLevelCard(picked.kind, picked.index).first == -1 && it != itemList.end()) {
        GameUtils::Log(
            base::Format("ShotSelectManager: card ({0}, {1}) has no next level; it leaves the draw",
                         picked.kind, picked.index));
        itemList.erase(it);
      }
    }
    GameUtils::Log(base::Format("ShotSelectManager draw {0}: kind {1} card {2}", step, chosen, picked.index));
  }
  // Saved after a shortened offer too, so the next draw starts from the weights reached here.
  if (UserSecureDataManager* store = UserData())
    store->SetShotTypeAppearRate(std::vector<int32_t>(weights.begin(), weights.end()));
  return draw;
}

// ---- offers ----------------------------------------------------------------------------------

ShotSelectManager::Draw ShotSelectManager::Offer(int32_t cardCount, bool overlapRule, DrawKind kind) {
  // Common path of the ordinary offers. When the constants are incomplete it returns an empty draw
  // before the stored weights are read or changed.
  const std::optional<ShotDatas> datas = LoadShotDatas(cardCount);
  if (!datas) return {};
  std::vector<Candidate> list = overlapRule ? SetAppearableShotItemList_RemoveOverlapAbilities(*datas)
                                            : SetAppearableShotItemList(*datas);
  return GetRandomShotItems(datas->typeAppearRate, cardCount, list, datas->typeAppearRateUp, kind);
}

ShotSelectManager::Draw ShotSelectManager::GetRandomCards_Three() {
  UserSecureDataManager* store = UserData();
  // The first selection is a fixed offer: kinds 0, 1 and 2 with the three indexes from the
  // constant. It bypasses the weights and only reads the flag, without clearing it. A row that
  // does not hold exactly three indexes leads to the ordinary draw.
  if (store && store->GetIsFirstShotSelect()) {
    const auto first = Constant("ChoiceBuff_Base_FirstChoiceIndex");
    if (first && first->size() == 3) return {{0, 1, 2}, *first};
  }
  return Offer(3, false, DrawKind::Plain);
}

ShotSelectManager::Draw ShotSelectManager::GetRandomCards(int32_t cardCount) {
  return Offer(cardCount, false, DrawKind::Plain);
}

ShotSelectManager::PairList ShotSelectManager::GetRandomCardPairs(int32_t cardCount) {
  const Draw draw = GetRandomCards(cardCount);
  PairList pairs;
  // Kinds and indexes are parallel lists, so entry i of both makes one card.
  for (size_t i = 0; i < draw.kinds.size() && i < draw.indexes.size(); ++i)
    pairs.emplace_back(draw.kinds[i], draw.indexes[i]);
  return pairs;
}

ShotSelectManager::PairList ShotSelectManager::GetRandomCardPairs_Three() {
  const Draw draw = GetRandomCards_Three();
  PairList pairs;
  for (size_t i = 0; i < draw.kinds.size() && i < draw.indexes.size(); ++i)
    pairs.emplace_back(draw.kinds[i], draw.indexes[i]);
  return pairs;
}

namespace {
ShotSelectManager::PairList DrawAsPairs(const ShotSelectManager::Draw& draw) {
  ShotSelectManager::PairList pairs;
  for (size_t i = 0; i < draw.kinds.size() && i < draw.indexes.size(); ++i)
    pairs.emplace_back(draw.kinds[i], draw.indexes[i]);
  return pairs;
}
}  // namespace

ShotSelectManager::PairList ShotSelectManager::GetRandomCardPairs_Overlapped(int32_t cardCount) {
  return DrawAsPairs(GetRandomCards_Overlapped(cardCount));
}

ShotSelectManager::PairList ShotSelectManager::GetRandomCardPairs_RemoveOverlap(int32_t cardCount) {
  return DrawAsPairs(GetRandomCards_RemoveOverlapAbilities(cardCount));
}

// Applies the crash reaction rule to the candidates before drawing.
ShotSelectManager::Draw ShotSelectManager::GetRandomCards_RemoveOverlapAbilities(int32_t cardCount) {
  return Offer(cardCount, true, DrawKind::Plain);
}

// A picked card stays in the list, so one offer may hold it several times.
ShotSelectManager::Draw ShotSelectManager::GetRandomCards_Overlapped(int32_t cardCount) {
  return Offer(cardCount, false, DrawKind::Overlapped);
}

// Takes the owned cards from the caller instead of the held run data, but still uses and updates
// the stored weights. A card can repeat as long as it has a next level.
ShotSelectManager::PairList ShotSelectManager::GetRandomCards_OverlappedReach(const PairList& exceptAbilities,
                                                                              int32_t cardCount) {
  const std::optional<ShotDatas> datas = LoadShotDatas(exceptAbilities, cardCount);
  if (!datas) return {};
  std::vector<Candidate> list = SetAppearableShotItemList(*datas);
  const Draw draw = GetRandomShotItems(datas->typeAppearRate, cardCount, list, datas->typeAppearRateUp,
                                       DrawKind::OverlappedReach);
  PairList pairs;
  for (size_t i = 0; i < draw.kinds.size(); ++i) pairs.emplace_back(draw.kinds[i], draw.indexes[i]);
  return pairs;
}

// The pair holds two card indexes, one from each group of the row, and not a kind with an index as
// elsewhere. Without a running stage chapter 1 is used.
ShotSelectManager::Pair ShotSelectManager::GetRandomCards_ClearBoss() {
  const std::optional<ShotCardStage::Stage> stage = ShotCardStage::Current().RunningStage();
  const int32_t chapter = stage ? stage->chapter : 1;
  auto groups = Constant(base::Format("ChoiceBuff_Base_Chapter{0}_MiddleBoss_Buff_Choice_Boss", chapter));
  // The default row steps in only when the chapter's row is missing. A chapter row with fewer than
  // two groups is reported as an error instead.
  if (!groups) groups = Constant("ChoiceBuff_Base_Default_MiddleBoss_Buff_Choice_Boss");
  if (!groups || groups->size() < 2) {
    GameUtils::Error("ShotSelectManager: the boss buff offer needs two groups");
    return {-1, -1};
  }
  std::vector<int32_t> a, b;
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    for (const auto& [key, row] : rows->Rows<MSP_Buff_Choice_Boss>()) {
      if (!row) continue;
      // A row goes into one pool only. If both groups are the same number, all its rows land in
      // the first pool and the second index is -1.
      if (row->Group == (*groups)[0]) {
        a.push_back(row->Index);
      } else if (row->Group == (*groups)[1]) {
        b.push_back(row->Index);
      }
    }
  }
  // An empty pool offers no card (-1) rather than index 0, which names none.
  const int32_t first = a.empty() ? -1 : GameUtils::RandomItem(a);
  const int32_t second = b.empty() ? -1 : GameUtils::RandomItem(b);
  return {first, second};
}

ShotSelectManager::PairList ShotSelectManager::GetAvailableCards_PubBonus_Free(int32_t count) {
  return PubOffer(count, false);
}

ShotSelectManager::PairList ShotSelectManager::GetAvailableCards_PubBonus_Ad(int32_t count) {
  return PubOffer(count, true);
}

// Here the first value of a pair is 0 for a buff card and 1 for a boss item, not one of the four
// draw kinds. Groups are picked first, then one row from each picked group. The draw weights play
// no part.
ShotSelectManager::PairList ShotSelectManager::PubOffer(int32_t count, bool ad) {
  const std::optional<ShotCardStage::Stage> stage = ShotCardStage::Current().RunningStage();
  int32_t chapter = 1;
  if (!ad) {
    // The free offer derives the chapter from the running level, or from level 1 without a stage.
    // The ad offer takes the chapter of an active stage directly and otherwise derives it from the
    // start level callback, again with 1 as the fallback.
    chapter = StageDataUtils::GetChapter(stage ? stage->level : 1);
  } else if (stage && ShotCardStage::Current().IsRootActive()) {
    chapter = stage->chapter;
  } else {
    const auto startLevel = ShotCardStage::currentStageStartLevel;
    chapter = StageDataUtils::GetChapter(startLevel ? startLevel() : 1);
  }
  const std::string kindName = ad ? "PubBonus_AD_Movie" : "PubBonusFree";
  // The buff row and the item row fall back to the default separately, so a chapter may define
  // just one of them.
  const auto groupsOf = [&](const std::string& card) {
    auto own = Constant(base::Format("ChoiceBuff_Base_Chapter{0}_", chapter) + kindName + "_" + card);
    if (!own) own = Constant("ChoiceBuff_Base_Default_" + kindName + "_" + card);
    return own;
  };
  const auto buffGroups = groupsOf("Buff_Choice");
  const auto itemGroups = groupsOf("Item_Choice_Boss");
  if (!buffGroups || !itemGroups) {
    GameUtils::Error("ShotSelectManager: no pub bonus rows; no offer");
    return {};
  }
  PairList groupList;
  // A 0 in the list stands for no group and is not put into the selection.
  for (int32_t g : *buffGroups)
    if (g != 0) groupList.emplace_back(0, g);
  for (int32_t g : *itemGroups)
    if (g != 0) groupList.emplace_back(1, g);
  if (groupList.empty()) return {};
  std::vector<int32_t> buffPicks, itemPicks;
  // Groups are drawn with replacement: one picked twice appears twice in the picks and can give
  // two prizes. The pools built below still hold each of its rows once.
  for (int32_t i = 0; i < count; ++i) {
    const Pair pick = GameUtils::RandomItem(groupList);
    (pick.first == 0 ? buffPicks : itemPicks).push_back(pick.second);
  }
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return {};
  const auto picked = [](const std::vector<int32_t>& picks, int32_t g) {
    return std::find(picks.begin(), picks.end(), g) != picks.end();
  };
  std::vector<CardInfo> buffPool;
  for (const auto& [key, row] : rows->Rows<MSP_Buff_Choice>())
    if (row && picked(buffPicks, row->Group)) buffPool.push_back(shotcards::Info(3, *row));
  std::vector<std::pair<int32_t, int32_t>> itemPool;  // (group, index)
  for (const auto& [key, row] : rows->Rows<MSP_Item_Choice_Boss>())
    if (row && picked(itemPicks, row->Group)) itemPool.emplace_back(row->Group, row->Index);
  // The target level of each group: level 0 when the hero owns none of it, else the next level
  // when there is one, else the owned level again.
  std::vector<CardInfo> owned;
  for (int32_t index : shotData().currentBuffChoice)
    if (auto card = Card(3, index)) owned.push_back(*card);
  std::vector<std::pair<int32_t, int32_t>> target;  // (group, level)
  for (const CardInfo& row : buffPool) {
    int32_t level = 0;
    const auto first =
        std::find_if(owned.begin(), owned.end(), [&row](const CardInfo& o) { return o.group == row.group; });
    // Each row proposes a level and the highest proposal wins. With level 1 owned and rows 0, 1
    // and 2, the proposals are 1, 1 and 2, so the target is 2. If the rows end at 1, the target
    // stays 1 and the owned level is offered again.
    if (first != owned.end()) level = first->groupIndex + (row.groupIndex == first->groupIndex + 1 ? 1 : 0);
    auto t =
        std::find_if(target.begin(), target.end(), [&row](const auto& e) { return e.first == row.group; });
    if (t == target.end()) {
      target.emplace_back(row.group, level);
    } else {
      t->second = std::max(t->second, level);
    }
  }
  // Leaves only the rows at their group's target level, so the picks below cannot offer a level
  // that is skipped or already passed.
  std::erase_if(buffPool, [&target](const CardInfo& row) {
    const auto t =
        std::find_if(target.begin(), target.end(), [&row](const auto& e) { return e.first == row.group; });
    return t != target.end() && row.groupIndex != t->second;
  });
  PairList offer;
  // Buff prizes come first and items after them, whatever order the groups were drawn in. Skipped
  // groups make the offer shorter than count.
  for (int32_t g : buffPicks) {
    std::vector<int32_t> pool;
    for (const CardInfo& row : buffPool)
      if (row.group == g) pool.push_back(row.index);
    // A group without a row at its level has no prize to give: it is skipped.
    if (!pool.empty()) offer.emplace_back(0, GameUtils::RandomItem(pool));
  }
  // Items have no level filter, so any row of the picked group can be the prize.
  for (int32_t g : itemPicks) {
    std::vector<int32_t> pool;
    for (const auto& [group, index] : itemPool)
      if (group == g) pool.push_back(index);
    if (!pool.empty()) offer.emplace_back(1, GameUtils::RandomItem(pool));
  }
  return offer;
}

// Goes through the real three-card offer, so unless the fixed first offer applies, running it also
// moves the stored draw weights.
void ShotSelectManager::Test_GetCards() {
  const Draw draw = GetRandomCards_Three();
  test_selectedTypeList = draw.kinds;
  test_selectedIndexList = draw.indexes;
  for (size_t i = 0; i < draw.kinds.size(); ++i)
    GameUtils::Log(
        base::Format("ShotSelectManager Test_GetCards: ({0}, {1})", draw.kinds[i], draw.indexes[i]));
}

// ---- installation ----------------------------------------------------------------------------

void InstallShotSelectManager() {
  // Only stores the factory. The component is added when the factory is called with a root object.
  CoreTemplateManagers().shotSelectManager = [](engine::GameObject& root) -> ShotSelectManagerLink* {
    return root.AddComponent<ShotSelectManager>();
  };
}

}  // namespace halvane

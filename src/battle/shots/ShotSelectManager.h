#pragma once

// The run's ability cards: which cards the controlled hero owns and for how long, the weighted
// draw behind the card-choice screens' offers, choosing a card and making it act on the hero's
// shot set or as party buffs, the once-a-second expiry and the resets between stages. The run
// state and the draw weights live in the user data store, so a restarted app resumes them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/heroes/HeroLinks.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "hub/HubLinks.h"
#include "save/CurrentShotData.h"

namespace halvane {

class Player;
class UserSecureDataManager;

// The running stage as the card manager sees it. The default answers from the stage root and
// the party manager; tests put their own in place.
class ShotCardStage {
 public:
  struct Stage {
    GameDefine::StageType type = GameDefine::StageType::None;
    int32_t chapter = 1;
    int32_t level = 1;
    int32_t dungeonType = 0;
    std::string raidBossKey;
  };
  virtual ~ShotCardStage() = default;
  // A stage root exists; its object is active.
  virtual bool IsRunning() const;
  virtual bool IsRootActive() const;
  // The running stage's controlled hero; none.
  virtual Player* ControlledPlayer() const;
  virtual std::optional<Stage> RunningStage() const;
  // Runs the action on the master's supporter of that slot now, or when it spawns.
  virtual void SetPlayerSupporterUpdate(Player* master, int32_t slot, std::function<void(Player*)> action);
  // Runs once when the party has loaded.
  virtual void AddPlayerLoadComplete(std::function<void()> action);

  static inline ShotCardStage* registered = nullptr;
  static ShotCardStage& Current();
  // The chapter start of the saved Normal stage, as the stage data's rules reckon it from the
  // saved progress; the stage flow fills the slot at start-up. Empty: the first chapter's start.
  static inline int32_t (*currentStageStartLevel)() = nullptr;
};

class ShotSelectManager : public ShotSelectManagerLink, public PlayerCardManagerLink {
 public:
  using Pair = std::pair<int32_t, int32_t>;  // (card kind, card index)
  using PairList = std::vector<Pair>;
  using StatusPtr = AIActor::StatusPtr;
  // A card that may be offered: (kind, Group, GroupIndex, Index).
  struct Candidate {
    int32_t kind = 0, group = 0, groupIndex = 0, index = 0;
    bool operator==(const Candidate&) const = default;
  };
  using AllowedGroups = std::array<std::vector<int32_t>, 4>;
  // What one offer needs: the base weights and raises, the allowed groups and the owned cards.
  struct ShotDatas {
    std::vector<int32_t> typeAppearRate, typeAppearRateUp;
    AllowedGroups groups;
    std::array<std::vector<Candidate>, 4> owned;
    RecordPtr<MSP_Shot_Bullet> lastOwnedBullet;
  };
  struct Draw {
    std::vector<int32_t> kinds, indexes;
  };
  enum class DrawKind { Plain, Overlapped, OverlappedReach };

  static constexpr float EndlessSeconds = 3000000;
  static constexpr const char* KindTexts[4] = {"Shot_Type", "Shot_Flight", "Shot_Bullet", "Buff_Choice"};

  // ---- run state ----
  // Read from the store on first use, then kept and changed in place. Lists of one kind whose
  // lengths differ are cut to the shorter (logged).
  CurrentShotData& shotData();
  // Stat buffs of the owned Buff_Type 1 cards: card index -> (actor, status) in recording order.
  std::vector<std::pair<int32_t, std::vector<std::pair<engine::Ref<AIActor>, StatusPtr>>>>
      buffChoiceStatusList;
  engine::Subscription timer;
  std::vector<int32_t> test_selectedTypeList, test_selectedIndexList;

  // ---- level navigation: (kind, index), (-1, -1) for none ----
  Pair GetNextLevelCard(int32_t currentType, int32_t currentIndex) override;
  Pair GetPreviousLevelCard(int32_t currentType, int32_t currentIndex) override;
  Pair GetNextLevelCard(int32_t currentType, int32_t currentIndex, int32_t addLevel);
  Pair GetPreviousLevelCard(int32_t currentType, int32_t currentIndex, int32_t previousLevel);

  // ---- the draw ----
  // None (logged) when a constant row is missing or short.
  std::optional<ShotDatas> LoadShotDatas(int32_t cardCount);
  std::optional<ShotDatas> LoadShotDatas(const PairList& exceptAbilities, int32_t cardCount);
  static AllowedGroups GetAppearAbilityList();
  std::vector<Candidate> SetAppearableShotItemList(const ShotDatas& datas);
  std::vector<Candidate> SetAppearableShotItemList_RemoveOverlapAbilities(const ShotDatas& datas);
  Draw GetRandomShotItems(const std::vector<int32_t>& zf_TypeAppearRate, int32_t count,
                          std::vector<Candidate>& itemList, const std::vector<int32_t>& zf_TypeAppearRateUp,
                          DrawKind kind = DrawKind::Plain);
  static std::array<int32_t, 4> SetTypeAppearRateReal(const std::vector<Candidate>& itemList,
                                                      const std::array<int32_t, 4>& weights);

  // ---- offers ----
  Draw GetRandomCards_Three();
  Draw GetRandomCards_Six() { return GetRandomCards(6); }
  Draw GetRandomCards(int32_t cardCount);
  Draw GetRandomCards_RemoveOverlapAbilities(int32_t cardCount);
  Draw GetRandomCards_Overlapped(int32_t cardCount);
  PairList GetRandomCards_OverlappedReach(const PairList& exceptAbilities, int32_t cardCount) override;
  // (first, second) boss buff card; -1 for a side whose pool is empty.
  Pair GetRandomCards_ClearBoss();
  PairList GetRandomCardPairs(int32_t cardCount) override;
  Pair GetRandomCardsClearBoss() override { return GetRandomCards_ClearBoss(); }
  PairList GetRandomCardPairs_Three() override;
  PairList GetRandomCardPairs_Overlapped(int32_t cardCount) override;
  PairList GetRandomCardPairs_RemoveOverlap(int32_t cardCount) override;
  std::array<std::vector<int32_t>, 4> AppearAbilityGroups() override { return GetAppearAbilityList(); }
  // (prize kind 0 buff card / 1 item card, card index).
  PairList GetAvailableCards_PubBonus_Free(int32_t count) override;
  PairList GetAvailableCards_PubBonus_Ad(int32_t count) override;
  void Test_GetCards();

  // ---- choice and application ----
  void SelectCard(const MSP_Shot_Type& card);
  void SelectCard(const MSP_Shot_Flight& card);
  void SelectCard(const MSP_Shot_Bullet& card);
  void SelectCard(const MSP_Buff_Choice& card);
  bool SelectCardByIndex(int32_t kind, int32_t index) override;
  void UpdateShotType(const MSP_Shot_Type& card);
  void UpdateShotFlight(const MSP_Shot_Flight& card);
  void UpdateShotBullet(const MSP_Shot_Bullet& card);
  void AddBuffChoice(const MSP_Buff_Choice& card, float duration);
  void RemoveBuffChoice_Status(const MSP_Buff_Choice& card);
  void Init_InGame(Player* player) override;
  void Init_InGame() { Init_InGame(nullptr); }
  void UpdateShot();
  void Test_SelectCard(int32_t i);
  void Test_GetAllBuffChoice();

  // ---- expiry and reset ----
  // Starts the 1 s expiry interval of scaled game time, replacing a running one.
  void Init();
  void Expire();
  void ResetShotType(int32_t position);
  void ResetShotFlight(int32_t position);
  void ResetShotBullet(int32_t position);
  void ResetBuffChoice(int32_t position);
  void ResetShotType();
  void ResetShotFlight();
  void ResetShotBullet();
  void ResetBuffChoice();
  void ResetShotType(const std::vector<int32_t>& indexes);
  void ResetShotFlight(const std::vector<int32_t>& indexes);
  void ResetShotBullet(const std::vector<int32_t>& indexes);
  void ResetBuffChoice(const std::vector<int32_t>& indexes);
  void ResetAll() override;
  void ResetAll(const HeroAbilityList& abilities) override;
  void Test_Reset() { ResetAll(); }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::optional<CurrentShotData> _shotData;
  void Store();
  static UserSecureDataManager* UserData();
  Draw Offer(int32_t cardCount, bool overlapRule, DrawKind kind);
  // The current weights: the stored four, else the base weights (stored at once).
  std::vector<int32_t> CurrentWeights(const std::vector<int32_t>& base);
  PairList PubOffer(int32_t count, bool ad);
  void SelectShotCard(int32_t kind, int32_t index, int32_t group, int32_t duration);
  void DropShotCard(int32_t kind, int32_t position);
  void RebuildShotKind(int32_t kind, const std::vector<int32_t>& indexes);
  void RebuildBuffChoice(const std::vector<int32_t>& indexes);
  void ApplyBuffTo(Player* target, Player* from, const MSP_Buff_Choice& card, float duration);
  void ExpireRecorded(int32_t cardIndex);
  std::vector<int32_t> SupporterSlots() const;
};

// Puts the card manager in the hub's template in place of its stand-in.
void InstallShotSelectManager();

}  // namespace halvane

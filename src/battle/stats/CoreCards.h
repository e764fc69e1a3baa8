#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "save/CurrentShotData.h"

namespace halvane {

// The rules of the ability cards a hero collects during a stage: looking card rows up, working
// out which row a taken card stands for given the cards already owned (families that reinforce
// each other), applying a card's column changes to the hero's current shot records, the
// starting card set of a costume with one family folded into one card, and the draw weights.
//
// The object keeps no state of its own: every call reads the balance store and the run's card
// record as they are at that moment. Balance rows are never changed; the records a caller
// passes in are changed in place where stated. Card kinds: 0 shot type, 1 flight, 2 bullet,
// 3 buff choice; index 10000 is every kind's base card.
class CoreCards {
 public:
  using ShotTypePtr = RecordPtr<MSP_Shot_Type>;
  using ShotFlightPtr = RecordPtr<MSP_Shot_Flight>;
  using ShotBulletPtr = RecordPtr<MSP_Shot_Bullet>;
  using BuffChoicePtr = RecordPtr<MSP_Buff_Choice>;
  // Kind -> card indexes; always the four kinds, created in the order 0, 1, 2, 3.
  using AbilitySet = base::OrderedMap<int32_t, std::vector<int32_t>>;
  using AbilityList = std::vector<std::pair<int32_t, int32_t>>;  // (kind, index)
  // MergingGroup key -> shot type record; several keys may hold one record object.
  using ShotTypeDic = base::OrderedMap<int32_t, ShotTypePtr>;

  static constexpr int32_t BaseCardIndex = 10000;
  static constexpr const char* BaseCostumeKey = "Costume_2_1000";

  // The costume whose cards the no-argument ability-set forms use: the selected costume when
  // it is not empty, else the team leader's.
  struct CostumeSource {
    std::function<std::string()> currentSelectedCostume;
    std::function<std::string()> currentCostume;
  };
  // The card manager's draw of extra cards not in the except list.
  using PlusAlphaDraw = std::function<AbilityList(const AbilityList& exceptList, int32_t addCount)>;

  CoreCards(IBalanceRows& rows, const CurrentShotData& shots, CostumeSource costumes = {},
            PlusAlphaDraw draw = {});

  // ---- look-ups ----
  ShotTypePtr GetShotTypeData(int32_t index) const;
  ShotFlightPtr GetShotFlightData(int32_t index) const;
  ShotBulletPtr GetShotBulletData(int32_t index) const;
  BuffChoicePtr GetBuffChoiceData(int32_t index) const;
  // Rows in list order; indexes without a row are left out.
  std::vector<ShotTypePtr> GetShotTypeData(const std::vector<int32_t>& indexes) const;
  std::vector<ShotFlightPtr> GetShotFlightData(const std::vector<int32_t>& indexes) const;
  std::vector<ShotBulletPtr> GetShotBulletData(const std::vector<int32_t>& indexes) const;
  std::vector<BuffChoicePtr> GetBuffChoiceData(const std::vector<int32_t>& indexes) const;
  // Both cards exist in the kind's table and share a Group; false for a kind outside 0 to 3.
  bool CheckAbilityGroup(int32_t type, int32_t index0, int32_t index1) const;

  // A new record with every column copied, Key and Modified_Date included.
  static ShotTypePtr CloneShot(const MSP_Shot_Type& shot);
  static ShotFlightPtr CloneShot(const MSP_Shot_Flight& shot);
  static ShotBulletPtr CloneShot(const MSP_Shot_Bullet& shot);

  // The row `levels` levels above card `index` of a kind: the nearest row at or below index +
  // levels, when it is of the same family as the row at index; none otherwise.
  ShotTypePtr GetNextLevelShotType(int32_t index, int32_t levels) const;
  ShotFlightPtr GetNextLevelShotFlight(int32_t index, int32_t levels) const;
  ShotBulletPtr GetNextLevelShotBullet(int32_t index, int32_t levels) const;
  BuffChoicePtr GetNextLevelBuffChoice(int32_t index, int32_t levels) const;

  // ---- resolution and merging ----
  // The row a taken card stands for, given the owned cards of its kind.
  ShotTypePtr SetMergeShotType(const ShotTypePtr& mergeType) const;
  ShotFlightPtr SetMergeShotFlight(const ShotFlightPtr& mergeType) const;
  ShotBulletPtr SetMergeShotBullet(const ShotBulletPtr& mergeType) const;
  BuffChoicePtr SetMergeBuffChoice(const BuffChoicePtr& mergeType) const;

  // Apply a card's column changes to the current record in place and return it. Shot types
  // resolve the card only on a first add; flights and bullets always resolve it.
  ShotTypePtr GetMergeShotType(const ShotTypePtr& currentType, const ShotTypePtr& mergeType,
                               bool firstAdd) const;
  ShotFlightPtr GetMergeShotFlight(const ShotFlightPtr& currentFlight,
                                   const ShotFlightPtr& mergeFlight) const;
  ShotBulletPtr GetMergeShotBullet(const ShotBulletPtr& currentBullet,
                                   const ShotBulletPtr& mergeBullet) const;
  // A copy of the base record (of row 10000 when baseShot is null) with the card applied.
  ShotTypePtr GetMergeBaseShotType(const ShotTypePtr& mergeType, const ShotTypePtr& baseShot) const;
  ShotFlightPtr GetMergeBaseShotFlight(const ShotFlightPtr& mergeType, const ShotFlightPtr& baseShot) const;
  ShotBulletPtr GetMergeBaseShotBullet(const ShotBulletPtr& mergeType, const ShotBulletPtr& baseShot) const;
  // The current shot types updated with one card: merged into the entries it names, new
  // entries started from the base record.
  ShotTypeDic& GetMergeShotTypeDic(ShotTypeDic& currentShot, const ShotTypePtr& mergeType,
                                   const ShotTypePtr& baseShot) const;

  // ---- ability sets ----
  AbilitySet GetCostumeAbilityDatas(const std::string& key) const;
  AbilitySet GetCostumeAbilityDatas() const;
  AbilitySet GetCurrentAbilityDatas() const;
  std::vector<ShotTypePtr> GetCurrentShotTypeDatas() const;
  std::vector<ShotFlightPtr> GetCurrentShotFlightDatas() const;
  std::vector<ShotBulletPtr> GetCurrentShotBulletDatas() const;
  std::vector<BuffChoicePtr> GetCurrentBuffChoiceDatas() const;
  AbilityList GetCurrentAbilityList() const;
  AbilityList GetCostumeAbilityDatasList(const std::string& key) const;
  static AbilityList Flatten(const AbilitySet& set);
  // One kind's list with each family folded into one card.
  std::vector<int32_t> GetMergeShotTypeDatas(const std::vector<int32_t>& list) const;
  std::vector<int32_t> GetMergeShotFlightDatas(const std::vector<int32_t>& list) const;
  std::vector<int32_t> GetMergeShotBulletDatas(const std::vector<int32_t>& list) const;
  std::vector<int32_t> GetMergeBuffChoiceDatas(const std::vector<int32_t>& list) const;
  // index1 raised by index2's level + 1 when both are of one family, else index1.
  int32_t GetMergeShotTypeData(int32_t index1, int32_t index2) const;
  int32_t GetMergeShotFlightData(int32_t index1, int32_t index2) const;
  int32_t GetMergeShotBulletData(int32_t index1, int32_t index2) const;
  int32_t GetMergeBuffChoiceData(int32_t index1, int32_t index2) const;
  // Items carry no cards: four empty kinds.
  static AbilitySet GetItemAbilityDatas();
  AbilityList GetPlusAlphaAbilityDatasList(const AbilityList& exceptList, int32_t addCount) const;

  // ---- control rates (32-bit integer arithmetic) ----
  static std::pair<float, float> GetShotAppearMinMaxReachRate(int32_t /*index*/) { return {0.0f, 0.0f}; }
  float GetMaxMultipleShotControlRate(int32_t index) const;
  static int32_t GetTotalShotTypesControlRate() { return 1; }
  static int32_t GetTotalShotFlightsControlRate() { return 1; }
  static int32_t GetTotalShotBulletsControlRate() { return 1; }
  int32_t GetSumShotTypesControlRate() const;
  static int32_t GetShotTypesControlRate(const std::vector<ShotTypePtr>& currentShot);
  static int32_t GetShotTypesControlRate(const std::vector<ShotTypePtr>& currentShot,
                                         const std::vector<ShotTypePtr>& addingList);
  static int32_t GetShotFlightsControlRate(const std::vector<ShotFlightPtr>& currentShot,
                                           const std::vector<ShotFlightPtr>& addingList);
  static int32_t GetShotBulletsControlRate(const std::vector<ShotBulletPtr>& currentShot,
                                           const std::vector<ShotBulletPtr>& addingList);

 private:
  template <class T>
  RecordPtr<T> Row(int32_t index) const;
  template <class T>
  RecordPtr<T> NextLevel(int32_t index, int32_t levels) const;
  template <class T>
  RecordPtr<T> Resolve(const RecordPtr<T>& card, const std::vector<int32_t>& owned) const;
  template <class T>
  std::vector<int32_t> Fold(const std::vector<int32_t>& list) const;
  template <class T>
  int32_t MergeData(int32_t index1, int32_t index2) const;

  IBalanceRows& rows_;
  const CurrentShotData& shots_;
  CostumeSource costumes_;
  PlusAlphaDraw draw_;
};

}  // namespace halvane

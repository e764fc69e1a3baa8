#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Color.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSP_ItemData.h"
#include "save/CharacterSkinData.h"
#include "save/IAnalyticsEvents.h"

namespace halvane {

// Small services around the hero's costumes (skins) and item texts that screens and the stage
// flow share: skin ownership and ordering, costume draws, the numbers read from balance rows
// (inventory size, feature unlocks), drop and world-notice tests and the grade colours. Every
// function reads the balance store it is given at the moment of the call. A row that is
// missing gives the neutral answer (false, 0, empty, white) with an error line.
class CoreSkins {
 public:
  using HowGetType = IAnalyticsEvents::HowGetType;

  static constexpr const char* BaseCostumeKey = "Costume_2_1000";

  explicit CoreSkins(IBalanceRows& rows) : rows_(rows) {}

  // ---- skins ----
  // At least one copy, or a costume owned from the start (IsDefault 1).
  bool IsSkinOwned(const CharacterSkinData& data) const;
  // The stored lock of an owned skin; a skin not owned is never locked.
  bool IsSkinLocked(const CharacterSkinData& data) const;
  static bool IsSkinEquipped(const CharacterSkinData& data, const std::string& currentCostumeKey) {
    return data.Key == currentCostumeKey;
  }
  bool CheckSkinGradeFromAll(int32_t grade) const;
  // A new list, stably sorted: Owned by Count descending; by grade ascending or descending,
  // ties by Count descending; any other sort type gives the list unchanged.
  std::vector<CharacterSkinData> CharacterSkinSort(const std::vector<CharacterSkinData>& list,
                                                   GameDefine::SkinDataSortType sortType) const;
  static int32_t GetSkinCount(const std::vector<CharacterSkinData>& datas);
  // A uniformly drawn costume key (-1: of every row), from the shared random source; the base
  // costume when no row has that grade.
  std::string GetRandomCostumeKey(int32_t grade) const;
  // (item key, amount) of the two change materials for the costume's grade.
  std::vector<std::pair<std::string, float>> GetSkinChangeMaterialList(const std::string& key) const;

  // ---- balance numbers ----
  // (chapter, stage) at which automatic skills and assemble play open.
  std::pair<int32_t, int32_t> GetSystemOpenLevel_AutoSkill() const;
  std::pair<int32_t, int32_t> GetSystemOpenLevel_Assemble() const;
  // BaseInventoryCount + expansions x BuyInventoryCount of the tab's row.
  int32_t GetInventorySlotCount(int32_t tab, int32_t expandCount) const;
  // (type text key, detail text key) of an equipment item; empty for other schemas.
  std::pair<std::string, std::string> GetItemI2Key_ItemType_N_DetailType(const MSP_ItemData& item) const;

  // ---- drops and notices ----
  // The drop id at the stage's difficulty index is present and not "0".
  static bool IsDropData(int32_t difficultyIndex, const MSP_NormalStage& data);
  static bool IsDropData(int32_t difficultyIndex, const MSP_Monster& monsterData);
  // The same at the running stage's difficulty, whose number is the index.
  static bool IsDropData(GameDefine::DifficultyType difficulty, const MSP_NormalStage& data) {
    return IsDropData(static_cast<int32_t>(difficulty), data);
  }
  static bool IsDropData(GameDefine::DifficultyType difficulty, const MSP_Monster& monsterData) {
    return IsDropData(static_cast<int32_t>(difficulty), monsterData);
  }
  // Obtained by a way that is announced, at a grade of at least Game_Base_Grade.
  bool IsWorldNotice(const MSP_ItemData& itemData, HowGetType getType) const;

  // ---- item texts ----
  // The consumable's localised description with its numbers put in: {[0]} the making count,
  // {[1]} the potion duration, {[2]} and {[2:P0]} the first potion value (plain and as a
  // whole percentage), {[3]} and {[3:P0]} the second when there is one. Placeholders without a
  // value stay as they are.
  static std::string InventoryGetEtcItemDescription(const MSP_Item_ETC& item);
  // The rich-text name of a dropped or announced item: its grade's colour tag, "+N " for a
  // reinforced item, the localised name, a white colour tag, and " count" above one (the
  // short cost text for a consumable, the whole part otherwise). Definitions come from the
  // current balance store, as the item's own lookups do.
  std::string GetItemExpressionName(const MSP_ItemData& itemData) const;

  // ---- colours ----
  // The grade's colour (grades below 1 take grade 1's), channels on the 0 to 255 scale.
  base::Color GetInGameTextColorFromGrade(int32_t grade) const;
  // "<color=#RRGGBB>" of a colour on the 0 to 255 scale.
  static std::string GetTextMeshProColor(const base::Color& color);

 private:
  RecordPtr<MSP_Costume> Costume(const std::string& key) const;
  std::pair<int32_t, int32_t> SystemOpen(const std::string& key) const;

  IBalanceRows& rows_;
};

}  // namespace halvane

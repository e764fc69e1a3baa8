#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/ingame/UI_HeroInfoView.h"

namespace halvane {

// The hero window's dictionary tab: every costume this app version knows, under a heading per
// highest grade, four portraits to a line, darkened until the player first acquires it. A tap
// previews the costume's hero at its highest grade and level in the hero detail.
class UI_PopUp_Heroes_Dictionary final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view BoundaryTemplate = "PopUpPools/Item_HeroDictionaryBoundary";
  static constexpr std::string_view RowTemplate = "PopUpPools/Item_HeroDictionaryRow";
  static constexpr float BoundaryHeight = 60;
  static constexpr float LineHeight = 240;
  static constexpr int32_t PerLine = 4;

  enum class Type : int32_t { Boundary = 0, ItemList = 1 };
  struct ScrollCellData {
    Type type = Type::Boundary;
    int32_t grade = 0;
    std::vector<RecordPtr<MSP_Costume>> heroList;
    std::vector<RecordPtr<MSP_HeroData>> heroDataList;
    float height = 0;
  };

  void Awake() override;
  // Rebuilds the list from the balance and user data; a costume grade without a growth row
  // stops it (logged).
  void SetView();
  // The previewed record after (isNext) or before this one, by identity, wrapping at both ends.
  RecordPtr<MSP_HeroData> ReturnHeroDataItem(const RecordPtr<MSP_HeroData>& nowData, bool isNext) const;

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // The rules, on their own. The highest grade of a base grade (the grade itself when it does
  // not advance); none when the growth row does not list it.
  static std::optional<int32_t> MaxGrade(const MSP_Hero_Base& maxUpgrade, int32_t grade);
  static std::optional<int32_t> MaxLevel(const MSP_Hero_Base& maxLevel, int32_t grade);
  static float BlockHeight(size_t costumes);
  // The shown costumes (MinVersion at most appVersion) by base grade descending, stably, and their
  // cells; false (logged) when a grade has no growth row.
  static bool Build(const std::vector<RecordPtr<MSP_Costume>>& costumes, const MSP_Hero_Base& maxUpgrade,
                    const MSP_Hero_Base& maxLevel, int32_t appVersion, std::vector<ScrollCellData>& cells,
                    std::vector<RecordPtr<MSP_HeroData>>& records);

  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::vector<ScrollCellData> CellDataSet;
  std::vector<RecordPtr<MSP_Costume>> dataList;
  std::vector<RecordPtr<MSP_HeroData>> mspheroDataList;
};

// A grade heading of the dictionary.
class Item_HeroDictionaryBoundary final : public engine::RecyclingCellView {
 public:
  void SetView(int32_t grade);
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::TextMeshText> text;
};

// One block of portraits, four to a line.
class Item_HeroDictionaryRow final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view ViewTemplate = "Item_HeroDictionaryView";
  void SetView(const std::vector<RecordPtr<MSP_Costume>>& costumes,
               const std::vector<RecordPtr<MSP_HeroData>>& records);
  engine::Ref<engine::Transform> itemParent;
  std::vector<engine::Ref<engine::GameObject>> itemList;
};

// One portrait: the party bar's hero slot, at the costume's highest grade, darkened until the
// costume is first acquired.
class Item_HeroDictionaryView final : public Item_HeroInfoView {
 public:
  void SetHeroData(const MSP_Costume& data) override;
  void SetMSPData(RecordPtr<MSP_HeroData> data) { heroData = std::move(data); }
  engine::Task<void> OnClickItem();

  RecordPtr<MSP_HeroData> heroData;
  int32_t maxGrade = 1;
};

}  // namespace halvane

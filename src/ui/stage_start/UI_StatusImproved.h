#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "battle/stats/StatusPresentation.h"
#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "ui/heroes/UI_Inventory_ItemStatRow_CellView.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// One line of the stat-change popup: shown at its default colours, faded to its fade-out
// colours after a while, then hidden. Its timer and tween run on real time.
class UI_StatusImproved_Item final : public engine::Component {
 public:
  void SetContent(const std::string& content, float timeUntilFadeOut, float fadeOutDuration);
  void SetColors(base::Color defaultBg, base::Color fadeOutBg, base::Color defaultText, base::Color fadeOutText);
  // Drops a pending or running fade.
  void Dispose();
  void OnDestroy() override { Dispose(); }

  engine::Ref<engine::Image> image_bg;
  engine::Ref<engine::TextMeshText> text;
  engine::Subscription fadeoutTimer;
  engine::Tween fadeoutTweener;
  base::Color _defaultBgColor, _fadeOutBgColor, _defaultTextColor, _fadeOutTextColor;
};

// "UI_StatusImproved": the short lines that tell how a hero's stats rose, one after another in
// a ring of line views; it hides itself once the queue is empty and the last line has faded.
// It neither pauses a stage nor holds back its resumption, and its waits run on real time.
class UI_StatusImproved final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_StatusImproved";

  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  // Every line view hidden, with the popup's colours.
  void PrepareLines();
  void OnDisable() override;
  void HideCallback() override {}

  void AddItem(const std::vector<std::string>& contents);
  void ShowItems();
  void ShowItem(const std::string& line);
  void Test_ShowItems() { AddItem(Test_contents); }
  void Test_SetColors();

  // Shows the popup with the lines of the stats that rose from before to after (a level-up, an
  // equip); none when nothing rose.
  static void ShowStatusChanges(const StatusValueLists& before, const StatusValueLists& after);

  engine::Ref<engine::Transform> container;
  float timeUntilFadeOut = 1.2f;
  float fadeOutDuration = 0.6f;
  float deltaTimeForAddItem = 0.25f;
  base::Color defaultBgColor{0.05f, 0.2f, 0.05f, 0.85f}, fadeOutBgColor{0.05f, 0.2f, 0.05f, 0};
  base::Color defaultTextColor{1, 1, 1, 1}, fadeOutTextColor{1, 1, 1, 0};
  std::vector<std::string> Test_contents;
  std::deque<std::string> itemQueue;

 private:
  std::vector<UI_StatusImproved_Item*> Lines() const;
  engine::Task<void> ShowRoutine(engine::CancellationToken token);
  std::optional<engine::CancellationTokenSource> routine_;
};

// A small stat list: a heading, then one row per stat type with its two values in the highlight
// colour, scaled by the type's UIMultiplicationRatio. Rows are laid out in two passes like the
// item stat list.
class UI_Scroll_StatusView final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr float HeadingHeight = 23, LineHeight = 15, MeasureHeight = 99999;
  struct ScrollCellData {
    enum class Type : int32_t { Type = 0, Line = 1, Text = 2, Icon = 3, Icon_Clickable = 4 };
    Type type = Type::Text;
    std::string text;
    std::string iconPrefab;
    float cellSize = 0;
    std::optional<UI_Popup_SelectShot::SlotData> abilitySlotData;
    std::string skillKey;
  };
  class ScrollCellDataSet {
   public:
    int32_t Count() const { return static_cast<int32_t>(_datas.size()); }
    ScrollCellData& operator[](int32_t index) { return _datas.at(static_cast<size_t>(index)); }
    void Clear() { _datas.clear(); }
    void Add(ScrollCellData row) { _datas.push_back(std::move(row)); }
    std::vector<ScrollCellData> _datas;
  };

  // One value pair per key; a key without a stat type row scales by 1. Lists shorter than the
  // keys give 0 for the missing values.
  void SetStatus(const std::vector<std::string>& statusTypes, const std::vector<float>& statusVar0,
                 const std::vector<float>& statusVar1);
  void ReloadScroller(engine::RecyclingScroller* list);

  int32_t GetNumberOfCells(engine::RecyclingScroller&) override { return CellDataSet.Count(); }
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::RecyclingScroller> scroller;
  std::string text_LineObj;  // the row template's path
  ScrollCellDataSet CellDataSet;
  bool _calculateLayout = false;

 private:
  std::vector<ItemStatRowData> drawn_;  // what the rows' views are filled from, one per row
};

}  // namespace halvane

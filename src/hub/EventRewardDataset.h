#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/Nullable.h"
#include "common/MemberEnum.h"

namespace halvane {

class RewardProgress;

// The missions of one event period: mission i is met by the condition ClearType[i] with the
// parameters ClearValue[i] and gives the reward at index i of the three item lists.
class EventRewardDataset {
 public:
  HALVANE_MEMBER_ENUM(EventClearType, None = 0, NormalStageClear = 1)

  // A sample schedule entry for the event popup's debug hook: two stage-clear missions,
  // chapter 1 stage 5 for one hero and chapter 1 stage 10 for 3000 diamonds.
  static constexpr std::string_view DummyStr =
      R"({"EventPeriodType":"Base","NameKey":"UI_PopUp_Event_Title_01",)"
      R"("DescriptionKey":"UI_PopUp_Event_Description_01","BG":"",)"
      R"("ItemIds":["Costume_4_1070","Item_ETC_Diamond"],"ItemSchema":["Costume","Item_ETC"],)"
      R"("ItemCounts":[1.0,3000.0],"ClearType":[1,1],"ClearValue":[["1","5"],["1","10"]],)"
      R"("RewardGetType":[0,0]})";

  // Set by the hub when it picks the entry: the row key, the entry's position in the row's list
  // and the rewarded-ad key of the event (the row's first Var_list_string value).
  base::Text EventKey;
  int32_t EventPeriodIndex = 0;
  base::Text ADKey;
  base::Text BG;
  // "Base" for the default entry, else the "yyMMdd" Sunday of the week it replaces.
  base::Text EventPeriodType;
  base::Text NameKey;
  base::Text DescriptionKey;
  base::List<base::Text> ItemIds;
  base::List<base::Text> ItemSchema;
  base::List<float> ItemCounts;
  base::List<int32_t> ClearType;
  base::List<base::List<base::Text>> ClearValue;
  // 1: the reward is taken after watching the event's rewarded ad; otherwise by a plain claim.
  base::List<int32_t> RewardGetType;

  // Whether mission `index` is met; false for a mission the schedule does not have or whose
  // parameters are not a chapter and a stage.
  bool CheckClear(RewardProgress& progress, int32_t index) const;
  // Whether some met mission's reward is not yet taken; false without a saved record.
  bool CheckCanGet(RewardProgress& progress) const;
  // (cleared, total) over the stages the stage-clear missions span, from chapter 1 of the
  // first mission's chapter to the last mission's stage.
  std::pair<float, float> GetClearRate(RewardProgress& progress) const;
  // The condition kind the event popup lays its missions out by.
  int32_t GetMainClearType() const { return ClearType && !ClearType->empty() ? ClearType->front() : 0; }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("EventKey", s.EventKey);
    v("EventPeriodIndex", s.EventPeriodIndex);
    v("ADKey", s.ADKey);
    v("BG", s.BG);
    v("EventPeriodType", s.EventPeriodType);
    v("NameKey", s.NameKey);
    v("DescriptionKey", s.DescriptionKey);
    v("ItemIds", s.ItemIds);
    v("ItemSchema", s.ItemSchema);
    v("ItemCounts", s.ItemCounts);
    v("ClearType", s.ClearType);
    v("ClearValue", s.ClearValue);
    v("RewardGetType", s.RewardGetType);
  }

 private:
  // The (chapter, stage) of mission `index`; none when its parameters are not two integers.
  std::optional<std::pair<int32_t, int32_t>> StageOf(size_t index) const;
};

}  // namespace halvane

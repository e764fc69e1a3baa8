/*
 * Lets a test run the stage owner without real screens, drops or floor data, by answering its
 * links from fields and writing the requests down as short strings or counts. The registering
 * types fill their StageOwnerLinks slot when built and set it to null when destroyed, without
 * restoring a former occupant, so keep one of each kind alive at a time. Callbacks given to the
 * screens are stored, and the test runs them when it wants the flow to go on. FixedWaveManager
 * takes no slot and has to be passed on by the test.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/stage/flow/StageOwnerLinks.h"

// Recording stand-ins of what the stage owner asks of the screens, the drops, the clear
// follow-up, the room NPCs and the waves; each registers itself for its own life.
namespace halvane::testing {

struct RecordingStageScreens final : StageScreensLink {
  std::vector<std::string> calls;
  // The three popups that take a callback share action, so a later popup replaces the one before
  // it; run it before the next opens if it matters.
  std::function<void()> giveUp, action, bubbleEnd;
  bool showsBubble = true;
  RecordingStageScreens() { StageOwnerLinks::screens = this; }
  ~RecordingStageScreens() override { StageOwnerLinks::screens = nullptr; }
  void PauseStageTimer(bool pause) override {
    calls.push_back(pause ? "PauseStageTimer(true)" : "PauseStageTimer(false)");
  }
  void ShowResurrectionRequest(std::function<void()> up, bool flag) override {
    giveUp = std::move(up);
    calls.push_back(std::string("ShowResurrectionRequest(") + (flag ? "true" : "false") + ")");
  }
  void ShowDefeatResult() override { calls.push_back("ShowDefeatResult"); }
  void ShowSelectShot(std::function<void()> a) override {
    action = std::move(a);
    calls.push_back("UI_Popup_SelectShot");
  }
  void ShowSelectShotClearFinalBoss(std::function<void()> a) override {
    action = std::move(a);
    calls.push_back("UI_Popup_SelectShot_ClearFinalBoss");
  }
  void ShowAbilityPopup(int32_t count, bool canSelect, int32_t bless, bool ad,
                        std::function<void()> a) override {
    // With count 3, canSelect true, bless 0 and ad false, the entry reads "UI_AbilityPopup 3 true
    // 0 false".
    action = std::move(a);
    calls.push_back("UI_AbilityPopup " + std::to_string(count) + " " + (canSelect ? "true" : "false") + " " +
                    std::to_string(bless) + " " + (ad ? "true" : "false"));
  }
  bool AddRetreatBubble(AIActor*, float seconds, std::function<void()> onEnd) override {
    // Kept even when showsBubble makes the call answer false, so a test can still see what was
    // handed over.
    bubbleEnd = std::move(onEnd);
    // std::to_string writes six decimals, so 1.5 becomes "1.500000" and is recorded as "Retreat
    // 1.5". Three characters hold one decimal only for values from 0 to below 10.
    calls.push_back("Retreat " + std::to_string(seconds).substr(0, 3));
    return showsBubble;
  }
  void ShowInformation(const std::string& key, float) override { calls.push_back("UI_Information " + key); }
};

struct RecordingStageDrops final : StageDropsLink {
  int collected = 0;
  std::vector<std::string> notices;
  RecordingStageDrops() { StageOwnerLinks::drops = this; }
  ~RecordingStageDrops() override { StageOwnerLinks::drops = nullptr; }
  void StartGetItems() override { ++collected; }
  void GetItem(const MSP_ItemData& item) override { notices.push_back(item.Key.str()); }
};

// Floor records answered from a queue (none once it is empty); room drops from a fixed map.
struct RecordingFloorSource final : StageFloorSourceLink {
  std::deque<RecordPtr<MSP_PackageData_FloorMapData>> records;
  std::map<std::string, std::vector<MSP_ItemData>> roomDrops;
  std::vector<std::string> asked;
  RecordingFloorSource() { StageOwnerLinks::floors = this; }
  ~RecordingFloorSource() override { StageOwnerLinks::floors = nullptr; }
  // The key is only recorded; it does not choose the answer. Queue the records in the order the
  // owner will ask for them. The string is taken by value, so the coroutine's frame holds its own
  // copy.
  engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> GetFloorMapData(std::string floorKey) override {
    asked.push_back("floor " + floorKey);
    RecordPtr<MSP_PackageData_FloorMapData> record;
    if (!records.empty()) {
      record = records.front();
      records.pop_front();
    }
    co_return record;
  }
  engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> GetRoomDropLists(
      int32_t chapter, int32_t stage, int32_t floor, base::Text roomKey) override {
    asked.push_back("drops " + std::to_string(chapter) + "-" + std::to_string(stage) + "-" +
                    std::to_string(floor) + " " + roomKey.str());
    // The same map answers whatever chapter, stage, floor or room was asked for.
    co_return roomDrops;
  }
  engine::Task<void> ConfirmFloorDrops(std::vector<std::string> ids) override {
    // Ids "a" and "b" are recorded as "confirm a b", and an empty list as plain "confirm".
    std::string text = "confirm";
    for (const std::string& id : ids) text += " " + id;
    asked.push_back(text);
    co_return;
  }
};

struct RecordingClearFlow final : StageClearFlowLink {
  std::vector<std::string> calls;
  RecordingClearFlow() { StageOwnerLinks::clearFlow = this; }
  ~RecordingClearFlow() override { StageOwnerLinks::clearFlow = nullptr; }
  void CheckLoadNextStageMap(int32_t type, int32_t stage) override {
    calls.push_back("CheckLoadNextStageMap " + std::to_string(type) + " " + std::to_string(stage));
  }
};

struct RecordingStageNpcs final : StageNpcLink {
  bool shown = false;
  RecordingStageNpcs() { StageOwnerLinks::npcs = this; }
  ~RecordingStageNpcs() override { StageOwnerLinks::npcs = nullptr; }
  bool CheckViewAllNPC(StageMap&) const override { return shown; }
};

// The wave start raises the owner's wave through the callback the test gives.
struct RecordingStageWaves final : StageWavesLink {
  int started = 0;
  std::function<void()> onStart;
  RecordingStageWaves() { StageOwnerLinks::waves = this; }
  ~RecordingStageWaves() override { StageOwnerLinks::waves = nullptr; }
  void StartSpawn_NextWave() override {
    // Counted before the callback runs, so onStart already sees the new number. With no callback
    // set, the start is just counted.
    ++started;
    if (onStart) onStart();
  }
};

struct FixedWaveManager final : StageWaveManagerLink {
  int32_t waves = 1;
  int32_t WaveCount() const override { return waves; }
};

}  // namespace halvane::testing

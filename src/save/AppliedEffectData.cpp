/*
 * Keeps the running potions and buffs as maps from identity text to end time, with HasEnded as the
 * one test of expiry. Potions can also be held as seconds left: ResetToSec measures them against
 * the game time and ResetToDateTime turns them back into end times, so the two are used as a pair
 * around a pause.
 */
#include "save/AppliedEffectData.h"

#include <cstdio>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "save/UserDataLog.h"

namespace halvane {

namespace {

std::string ClockText(base::DateTime t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.Hour(), t.Minute(), t.Second());
  return buffer;
}

// The lookup comes first because insert_or_assign alone would overwrite the running entry's end
// time.
template <class Map>
void AddNew(Map& map, base::DateTime endTime, const std::string& identity) {
  if (map.find(identity) != map.end()) {
    throw std::invalid_argument("An item with the same key has already been added.");
  }
  map.insert_or_assign(identity, endTime);
}

template <class Map>
void RemoveEnded(Map& map) {
  for (auto it = map.begin(); it != map.end();) {
    // An erased iterator must not be advanced, so the walk goes on from the one erase returns.
    it = HasEnded(it->second) ? map.erase(it) : std::next(it);
  }
}

}  // namespace

bool HasEnded(base::DateTime endTime) { return endTime.Ticks() < GameUtils::GetGameTime().Ticks(); }

// Called by the ReadIdentity template, which catches the error, reports it here and returns
// nothing for that entry.
void ReportUnreadableIdentity(const std::exception& e) { UserDataLog::LogException(e); }

void AppliedPotionData::AddIdentity(base::DateTime endTime, const std::string& identity) {
  AddNew(appliedPotionDatas, endTime, identity);
}

// Call before AddIdentity: true means the key is now free, so the add will not throw.
bool AppliedPotionData::CheckAddIdentity(const std::string& identity) {
  const auto it = appliedPotionDatas.find(identity);
  if (it == appliedPotionDatas.end()) return true;
  if (!HasEnded(it->second)) return false;
  appliedPotionDatas.erase(it);
  return true;
}

void AppliedPotionData::Reset() { RemoveEnded(appliedPotionDatas); }

void AppliedPotionData::ResetToSec() {
  const base::DateTime now = GameUtils::GetGameTime();
  // Ended keys are collected and erased after the loop, as erasing inside it would disturb the
  // iteration.
  std::vector<std::string> ended;
  for (const auto& [identity, endTime] : appliedPotionDatas) {
    if (HasEnded(endTime)) {
      ended.push_back(identity);
      continue;
    }
    // An end at 12:00:30 with the game time at 12:00:10 records 20. The end time itself stays in
    // its map.
    const auto seconds = static_cast<float>((endTime - now).TotalSeconds());
    appliedPotionDatas_RemainSec.insert_or_assign(identity, seconds);
    if (AppSwitch::IsLog()) {
      UserDataLog::Log("AppliedPotionData / ResetToSec / end " + ClockText(endTime) + " / now " +
                       ClockText(now) + " / remain " + UserDataText::FormatFloat(seconds) + "s");
    }
  }
  for (const std::string& identity : ended) {
    appliedPotionDatas.erase(identity);
    appliedPotionDatas_RemainSec.erase(identity);
  }
}

void AppliedPotionData::ResetToDateTime() {
  for (const auto& [identity, seconds] : appliedPotionDatas_RemainSec) {
    // A potion that ended exactly at the pause has 0 seconds and keeps its old end time.
    if (seconds <= 0) continue;
    const base::DateTime endTime = GameUtils::GetGameTimeAddedSecond(seconds);
    // Replaces the end time from before the pause, where AddIdentity would throw. With 20 seconds
    // left and a game time of 12:05:00, the new end is 12:05:20.
    appliedPotionDatas.insert_or_assign(identity, endTime);
    if (AppSwitch::IsLog()) {
      UserDataLog::Log("AppliedPotionData / ResetToDateTime / remain " + UserDataText::FormatFloat(seconds) +
                       "s / now " + ClockText(GameUtils::GetGameTime()) + " / end " + ClockText(endTime));
    }
  }
}

void AppliedBuffData::AddIdentity(base::DateTime endTime, const std::string& identity) {
  AddNew(appliedBuffDatas, endTime, identity);
}

// Buffs have no seconds map, so they are only ever held as end times.
void AppliedBuffData::Reset() { RemoveEnded(appliedBuffDatas); }

}  // namespace halvane

#pragma once

// Small run-time records of the skills subsystem that other parts of the game make and read: an
// actor's state inside an area object, one damage-meter sample and a costume's model
// description. (A buff's HUD icon entry, Data_DurationItem, is the actors' record.)

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/MSP_Status.h"
#include "engine/Subscription.h"

namespace halvane {

// One actor standing in an area object: the repeat timer of the area's effect on it.
struct Data_InteractionTarget {
  engine::Subscription timer;
  std::shared_ptr<MSP_Status> buffStatus;

  explicit Data_InteractionTarget(engine::Subscription timer) : timer(std::move(timer)) {}
  Data_InteractionTarget(engine::Subscription timer, std::shared_ptr<MSP_Status> buffStatus)
      : timer(std::move(timer)), buffStatus(std::move(buffStatus)) {}
};

// One sample of the damage meter; it leaves the meter one second after it was (re)started.
struct Data_DPSCheck {
  int64_t damage = 0;
  engine::Subscription removeTimer;

  explicit Data_DPSCheck(int64_t damage) : damage(damage) {}
  // Drops a running remove timer, then calls `finish` once one second (game time) from now.
  void StartRemoveTimer(std::function<void()> finish);
  void DisposeTimer();
};

// The model description of a hero costume, from its costume row.
struct Data_Transformation {
  enum class DimensionType : int32_t { Two = 2, Three = 3 };

  std::string key;
  int32_t index = 0;
  int32_t Grade = 0;
  std::vector<std::string> ModelKeys;
  bool HasBackward = false;
  DimensionType Dimension = DimensionType::Two;
  std::optional<std::string> AssetBundleKey;
  std::vector<std::string> AssetNameKey;

  Data_Transformation() = default;
  // A costume key without a row (or no balance store) gives the defaults, with an error line.
  explicit Data_Transformation(const std::string& costumeKey);
};

}  // namespace halvane

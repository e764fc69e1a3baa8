/*
 * Keeps a list of target records in the order they were added and walks it once per frame, placing
 * each record before running its effects. Lookup, removal and the frame walk share that list, and
 * the hooks called during the walk may change it.
 */
#include "engine/ui/OffScreenIndicator.h"

#include <cmath>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

IndicatorRecord* OffScreenIndicator::FindIndicator(const Transform* target) const {
  if (!target) return nullptr;
  for (const auto& r : indicators) {
    if (r && r->target.Get() == target) return r.get();
  }
  return nullptr;
}

bool OffScreenIndicator::ExistsIndicator(const Transform* target) const {
  return FindIndicator(target) != nullptr;
}

bool OffScreenIndicator::CheckFields() const {
  if (indicatorStyles.empty()) {
    WriteLog(LogLevel::Error, "OffScreenIndicator: no indicator styles");
    return false;
  }
  for (size_t i = 0; i < indicatorStyles.size(); ++i) {
    const IndicatorStyle& s = indicatorStyles[i];
    const base::Color& c = s.offScreenColor;
    const base::Vector3& o = s.targetOffset;
    // One NaN or infinity among the seven numbers fails the whole check, and styles after it are
    // not looked at.
    if (!(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a) &&
          std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z))) {
      WriteLog(LogLevel::Error, "OffScreenIndicator: style " + std::to_string(i) + " is not a number");
      return false;
    }
  }
  return true;
}

void OffScreenIndicator::AddIndicator(Transform* target, int32_t styleIndex) {
  if (!target) return;
  // With two styles, 0 and 1 pass while -1 and 2 are refused.
  if (styleIndex < 0 || static_cast<size_t>(styleIndex) >= indicatorStyles.size()) {
    WriteLog(LogLevel::Warning, "OffScreenIndicator: no style " + std::to_string(styleIndex));
    return;
  }
  auto record = std::make_unique<IndicatorRecord>();
  record->target = target;
  record->styleIndex = styleIndex;
  // A target added twice gets two records; lookup and removal take the earlier one.
  indicators.push_back(std::move(record));
}

void OffScreenIndicator::RemoveIndicator(Transform* target) {
  for (auto it = indicators.begin(); it != indicators.end(); ++it) {
    if (*it && (*it)->target.Get() == target) {
      indicators.erase(it);
      return;
    }
  }
}

void OffScreenIndicator::LateUpdate() {
  // By index: a record's hooks may add or remove records.
  for (size_t i = 0; i < indicators.size(); ++i) {
    // Records live on the heap, so this pointer survives the list growing, though not the record's
    // erasure.
    IndicatorRecord* r = indicators[i].get();
    if (!r || !r->target) continue;
    try {
      UpdateIndicatorPosition(*r, static_cast<int32_t>(i));
      // Placing may have erased or shifted the record, so its slot is compared before r is used
      // again. If placing index 1 of two removes index 0, the size test fails and the effects wait
      // for the next frame.
      if (i < indicators.size() && indicators[i].get() == r) r->UpdateEffects();
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, std::string("OffScreenIndicator: ") + e.what());
    }
  }
}

}  // namespace engine

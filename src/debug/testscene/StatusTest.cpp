/*
 * Holds a set of statuses that pasted stat lines can change, and logs what they add up to. Start
 * creates them and hands them to _calculatedStatus; SetStatus then writes to one of them and has
 * the sum refreshed with ForceUpdate. PropertyString serves both ways: the set commands read it,
 * and the show commands overwrite it with a listing that can be edited and applied again.
 */
#include "debug/testscene/StatusTest.h"

#include "base/Format.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "debug/testscene/StatusTexts.h"

namespace halvane {

using GameDefine::StatusOwnerType;

void StatusTest::Start() {
  _calculatedStatus = std::make_shared<CalculatedStatus>();
  _calculatedStatus->statusOwnerType = StatusOwnerType::Hero;
  _targetStatus = std::make_shared<CalculatedStatus>();
  _targetStatus->statusOwnerType = StatusOwnerType::Monster_Normal;
  _statuses.clear();
  for (int32_t i = 0; i < StatusCount; ++i) {
    auto status = std::make_shared<MSP_Status>();
    status->statusOwnerType = i == 0 ? StatusOwnerType::Hero : StatusOwnerType::Item;
    _statuses.push_back(status);
    _calculatedStatus->AddStatus(status);
  }
}

MSP_Status* StatusTest::Selected(const char* command) {
  // Before Start the list is empty, so even index 0 ends here.
  if (statusIndex < 0 || statusIndex >= static_cast<int32_t>(_statuses.size()) || !_statuses[statusIndex]) {
    GameUtils::Log(
        base::Format("StatusTest / {0}() / no status {1} (0 to {2})", command, statusIndex, StatusCount - 1));
    return nullptr;
  }
  return _statuses[statusIndex].get();
}

void StatusTest::SetStatus() {
  MSP_Status* status = Selected("SetStatus");
  if (!status) return;
  // Keys the text does not mention are not touched, so a paste may hold just the stats to change.
  const std::string log =
      StatusTexts::ApplyLines(*status, PropertyString, "Set StatusValues: ", "StatusTest");
  if (_calculatedStatus) _calculatedStatus->ForceUpdate();
  GameUtils::Log(log);
}

void StatusTest::SetTargetStatus() {
  if (!_targetStatus) return;
  GameUtils::Log(
      StatusTexts::ApplyLines(*_targetStatus, PropertyString, "Set Target StatusValues: ", "StatusTest"));
}

void StatusTest::SetTargetOwnerType() {
  if (!_targetStatus) return;
  _targetStatus->statusOwnerType = targetOwnerType;
  GameUtils::Log("Set targetStatus ownerType: " + EnumToString(targetOwnerType));
}

void StatusTest::ShowSelectedStatus() {
  MSP_Status* status = Selected("ShowSelectedStatus");
  if (!status) return;
  PropertyString = GetAllStatusString(*status);
  GameUtils::Log(PropertyString);
  // The listing above covers the selected status alone, while these final values are those of the
  // whole sum.
  if (_calculatedStatus) GameUtils::Log(GetAllFinalStatusString(*_calculatedStatus));
}

void StatusTest::ShowCalculatedStatus() {
  if (!_calculatedStatus) return;
  _calculatedStatus->ForceUpdate();
  PropertyString = GetAllStatusString(*_calculatedStatus);
  GameUtils::Log(PropertyString);
  GameUtils::Log(GetAllFinalStatusString(*_calculatedStatus));
}

std::string StatusTest::GetAllStatusString(const MSP_Status& status) const {
  // With a minimum of 0 no entry is left out, not even one whose value is 0.
  return StatusTexts::StatList(status, ",", 0);
}

std::string StatusTest::GetAllFinalStatusString(const MSP_Status& stat) const {
  // Stands in as an opponent without entries while there is no target status.
  static const MSP_Status none;
  return StatusTexts::FinalValues(stat, _targetStatus ? *_targetStatus : none, false);
}

}  // namespace halvane

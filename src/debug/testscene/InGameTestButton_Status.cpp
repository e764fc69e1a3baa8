/*
 * Toggles the hero's automatic fire, sets a test speed, builds a one-stat test status and supplies
 * stat texts. Commands that act on the hero look it up afresh each time and stop with a log line
 * when there is none. GetStatus instead works from the balance rows and the panel's values, while
 * the text commands write to the stage root's hero line if a root exists.
 */
#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/StatusSchemas.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/StatusTexts.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

constexpr const char* StatusOwner = "InGameTestButton_Status";

Player* StatusHero(const char* command) {
  auto* hero = dynamic_cast<Player*>(InGame::player());
  if (!hero) GameUtils::Log(base::Format("{0} / {1}() / no controlled hero", StatusOwner, command));
  return hero;
}

// Strips spaces and tabs from both ends, so " ATK " becomes "ATK" and a blank text becomes empty.
// The result points into the caller's text and must not outlive it.
std::string_view StatusTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void InGameTestButton_Status::OnGUI() {
  if (engine::Gui::Button(AutoFireRect, "AutoFire")) AutoFire();
}

void InGameTestButton_Status::AutoFire() {
  Player* hero = StatusHero("AutoFire");
  if (!hero) return;
  if (!hero->playerShotManager) {
    GameUtils::Log(base::Format("{0} / AutoFire() / the hero has no shot set", StatusOwner));
    return;
  }
  // Switching it on while the stage is paused is refused by the shot set itself.
  hero->playerShotManager->set_autoFire(!hero->playerShotManager->autoFire());
}

void InGameTestButton_Status::UpdateHeroStatus() {
  Player* hero = StatusHero("UpdateHeroStatus");
  if (!hero) return;
  // The speed is set after UpdateStatus so that a speed computed there cannot replace the test
  // value.
  hero->UpdateStatus();
  hero->currentSpeed = TestHeroSpeed;
}

// Does not return null: an unknown stat name or a missing balance store gives a fresh status with
// no buff applied.
std::shared_ptr<MSP_Status> InGameTestButton_Status::GetStatus() {
  const std::string key(StatusTrimmed(StatusType));
  IBalanceRows* rows = CurrentBalanceRows();
  RecordPtr<MSP_Status_Type> row;
  if (rows) {
    const auto& table = rows->Rows<MSP_Status_Type>();
    if (const auto found = table.find(key); found != table.end()) row = found->second;
  }
  auto status = std::make_shared<MSP_Status>();
  if (!row) {
    GameUtils::Log(base::Format("{0} / GetStatus() / no stat row \"{1}\"", StatusOwner, key));
    return status;
  }
  try {
    // A stat whose UseVar lists two items is split: key "X" buffs "X_0" with StatusValue_0 and
    // "X_1" with StatusValue_1. Any other item count buffs "X" itself with StatusValue.
    if (base::Items(row->UseVar).size() == 2) {
      status->BuffStatus(key + "_0", StatusValue_0);
      status->BuffStatus(key + "_1", StatusValue_1);
    } else {
      status->BuffStatus(key, StatusValue);
    }
  } catch (const std::exception& e) {
    // An exception is logged and not passed on; whatever was applied before it stays in the
    // returned status.
    GameUtils::LogException(e);
  }
  GameUtils::Log(base::Format("AIActor AddPassiveStatus {0} {1}", key, StatusValue));
  return status;
}

void InGameTestButton_Status::AddStatus_Hero() {
  GetStatus();
  if (InGame* root = InGame::Instance()) root->SetText_Hero(GetStringCalculatedStatus());
}

void InGameTestButton_Status::ResetStatus_Hero() {
  if (InGame* root = InGame::Instance()) root->SetText_Hero(GetStringCalculatedStatus());
}

std::string InGameTestButton_Status::GetAllStatusString(const MSP_Status& status) {
  return StatusTexts::StatList(status, ", ", ListedMinimum);
}

std::string InGameTestButton_Status::GetAllFinalStatusString(const MSP_Status& stat,
                                                             const MSP_Status& targetStatus) const {
  return StatusTexts::FinalValues(stat, targetStatus, true);
}

}  // namespace halvane

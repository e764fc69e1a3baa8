/*
 * Edits the hero's firing pattern from a debug panel by moving values between the panel's fields
 * and three balance records: type, flight and bullet. The field lists below drive the copying both
 * ways: SettingShot has the fields written into the base rows, and ResetShot reads rows back into
 * the fields. SettingShot, SetBaseShot and SetIndexShot hand rows to the hero's shot manager. The
 * rows are shared with the balance table, not copied, so a value written through one stays in the
 * table for later lookups.
 */
#include <memory>
#include <string>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/shots/PlayerShotControllerManager.h"
#include "battle/shots/ShotController.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "debug/testscene/InGameTestButtons.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

// The panel's fields and the columns they edit, one list per record: (field, column).
#define SHOT_TYPE_FIELDS(X)                    \
  X(ATKRate, ATK_Rate_ShotType)                \
  X(CoolTimeAdd, CoolTimeAdd)                  \
  X(AccuracyRadius, AccuracyRadius)            \
  X(TargetType, TargetType)                    \
  X(AppearType, AppearType)                    \
  X(PositionType, Shot_PositionType)           \
  X(ShotCount, Shot_Count)                     \
  X(ShotDelay, Shot_Delay)                     \
  X(ShotAngleCenter, Shot_AngleCenter)         \
  X(ShotAngleChange, Shot_AngleChange)         \
  X(ShotAngleChangeType, Shot_AngleChangeType) \
  X(BulletPositionType, Bullet_PositionType)   \
  X(BulletAngleCenter, Bullet_Center)          \
  X(BulletDistance, Bullet_Distance)           \
  X(BulletCount, Bullet_Count)                 \
  X(BulletDelay, Bullet_Delay)
// EaseType and Index are left out of the lists: ease needs a fallback when read, and a row's Index
// is read into the panel but not written back.
#define SHOT_FLIGHT_FIELDS(X)                        \
  X(FlightType, FlightType)                          \
  X(BulletSpeedRate, BulletSpeed_Rate)               \
  X(GuidedAngleChangeCount, Guided_AngleChangeCount) \
  X(GuidedAngleChangeCheck, Guided_AngleChangeCheck) \
  X(GuildedAngleChangeMax, Guided_AngleChangeMax)    \
  X(GuildedAngleChangeTime, Guided_AngleChangeTime)  \
  X(TrajectoryBaseDistance, Trajectory_BaseDistance) \
  X(TrajectoryAngle, Trajectory_Angle)
#define SHOT_BULLET_FIELDS(X)                           \
  X(BulletSpeed, BulletSpeed)                           \
  X(BulletDuration, BulletDuration)                     \
  X(DurationReactionType, DurationReactionType)         \
  X(SpawnShotAfterDuration, New_Duration)               \
  X(CrashActorReaction, CrashReactionType_Mob)          \
  X(ReactionActorCount, ReactionCountMob)               \
  X(CheckObjectType, ObjectType)                        \
  X(CrashObjReactions, CrashReactionType_Obj)           \
  X(ReactionOBJCount, ReactionCountObj)                 \
  X(SpawnShotAfterOBJ, New_CrashObject)                 \
  X(CrashGroundReaction, CrashReactionType_Ground)      \
  X(ReactionGroundCount, ReactionCountGround)           \
  X(SpawnShotAfterGround, New_CrashGround)              \
  X(BulletOwnerType, BulletOwnerType)                   \
  X(CrashReactionType_Bullet, CrashReactionType_Bullet) \
  X(ReactionTargetType, ReactionTargetType)             \
  X(ReactionTypeFX_Bullet, ReactionTypeFX_Bullet)       \
  X(ReactionCountBullet, ReactionCountBullet)           \
  X(HitFX, HitFX)                                       \
  X(SoundHitFX, SoundHitFX)                             \
  X(ExplosionFX, ExplosionFX)                           \
  X(ObjHitFX, ReactionTypeFX_Obj)

namespace {

constexpr const char* ShotOwner = "InGameTestButton_Shot";

// Looks a row up by its full key. A missing key and a key with an empty pointer are both logged
// and give null; a missing balance store gives null without a log line.
template <class T>
std::shared_ptr<T> ShotRow(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<T>();
  const auto found = table.find(key);
  if (found == table.end() || !found->second) {
    GameUtils::Log(base::Format("{0} / no shot row {1}", ShotOwner, key));
    return nullptr;
  }
  return found->second;
}

// A null hero passes through the casts as null, so one test at the end covers both failures and
// the log text tells them apart. Callers must check the result.
PlayerShotControllerManager* ShotShots(const char* command) {
  auto* hero = dynamic_cast<Player*>(InGame::player());
  auto* shots = hero ? dynamic_cast<PlayerShotControllerManager*>(hero->playerShotManager.Get()) : nullptr;
  if (!shots)
    GameUtils::Log(base::Format("{0} / {1}() / {2}", ShotOwner, command,
                                hero ? "the hero has no shot set" : "no controlled hero"));
  return shots;
}

// Every firing pattern of the hero's set takes the three test rows.
void ShotSetTestRows(PlayerShotControllerManager& shots, const std::shared_ptr<MSP_Shot_Type>& type,
                     const std::shared_ptr<MSP_Shot_Flight>& flight,
                     const std::shared_ptr<MSP_Shot_Bullet>& bullet) {
  for (auto& [index, controller] : shots.ShotControllers) {
    // A slot may hold no controller.
    if (!controller) continue;
    // A null row leaves the controller's earlier test row in place, so one failed lookup does not
    // undo the other two records.
    if (type) controller->TestShotType = type;
    if (flight) controller->TestShotFlight = flight;
    if (bullet) controller->TestShotBullet = bullet;
  }
}

}  // namespace

void InGameTestButton_Shot::OnGUI() {
  if (engine::Gui::Button(SetBaseShotRect, "SetBaseShot")) SetBaseShot();
}

// With BaseIndex 10000 the keys are "Shot_Type_10000", "Shot_Flight_10000" and
// "Shot_Bullet_10000". Panel fields are not applied here, but values that an earlier SettingShot
// wrote into these rows are still in them.
void InGameTestButton_Shot::SetBaseShot() {
  PlayerShotControllerManager* shots = ShotShots("SetBaseShot");
  if (!shots) return;
  ShotSetTestRows(*shots, ShotRow<MSP_Shot_Type>(base::Format("Shot_Type_{0}", BaseIndex)),
                  ShotRow<MSP_Shot_Flight>(base::Format("Shot_Flight_{0}", BaseIndex)),
                  ShotRow<MSP_Shot_Bullet>(base::Format("Shot_Bullet_{0}", BaseIndex)));
}

std::shared_ptr<MSP_Shot_Type> InGameTestButton_Shot::SetShotType() {
  std::shared_ptr<MSP_Shot_Type> row = ShotRow<MSP_Shot_Type>(base::Format("Shot_Type_{0}", BaseIndex));
  if (!row) return nullptr;
// Each list entry becomes one assignment: X(ShotCount, Shot_Count) turns into row->Shot_Count =
// ShotCount. The macro stays defined for the flight and bullet writers below, so these three
// functions must stay above its #undef.
#define WRITE(field, column) row->column = field;
  SHOT_TYPE_FIELDS(WRITE)
  row->GuideLinesType = HasGuideLines ? 1 : 0;
  return row;
}

std::shared_ptr<MSP_Shot_Flight> InGameTestButton_Shot::SetShotFlight() {
  std::shared_ptr<MSP_Shot_Flight> row = ShotRow<MSP_Shot_Flight>(base::Format("Shot_Flight_{0}", BaseIndex));
  if (!row) return nullptr;
  SHOT_FLIGHT_FIELDS(WRITE)
  row->EaseType = EaseType;
  return row;
}

std::shared_ptr<MSP_Shot_Bullet> InGameTestButton_Shot::SetShotBullet() {
  std::shared_ptr<MSP_Shot_Bullet> row = ShotRow<MSP_Shot_Bullet>(base::Format("Shot_Bullet_{0}", BaseIndex));
  if (!row) return nullptr;
  SHOT_BULLET_FIELDS(WRITE)
#undef WRITE
  return row;
}

// Applies the panel's fields to the hero. The rows are filled before the hero is looked up, so the
// base rows take the panel's values even when no shot manager is found.
void InGameTestButton_Shot::SettingShot() {
  const std::shared_ptr<MSP_Shot_Type> type = SetShotType();
  const std::shared_ptr<MSP_Shot_Flight> flight = SetShotFlight();
  const std::shared_ptr<MSP_Shot_Bullet> bullet = SetShotBullet();
  PlayerShotControllerManager* shots = ShotShots("SettingShot");
  if (!shots) return;
  // In the test scene the rows go into every controller's test slots; elsewhere they go to the
  // manager as its current shot data, one call per record. Either way a null row is skipped.
  if (InGame::IsTestScene()) {
    ShotSetTestRows(*shots, type, flight, bullet);
  } else {
    if (type) shots->SetCurrentShotData(type);
    if (flight) shots->SetCurrentShotData(flight);
    if (bullet) shots->SetCurrentShotData(bullet);
  }
  // The skill is copied before the flag is set, so other holders of the old object see no change;
  // only the manager's pointer moves to the copy. With the switch off, NormalAttack is left as it
  // stands.
  if (HasGuideLines && shots->NormalAttack) {
    auto shown = std::make_shared<Data_HeroSkill>(*shots->NormalAttack);
    shown->HasGuideLines = true;
    shots->NormalAttack = shown;
  }
}

// The three indexes are independent, so a type row can be combined with a flight or bullet row of
// another number. ShotTypeIndex 3 looks up "Shot_Type_3".
void InGameTestButton_Shot::SetIndexShot() {
  PlayerShotControllerManager* shots = ShotShots("SetIndexShot");
  if (!shots) return;
  ShotSetTestRows(*shots, ShotRow<MSP_Shot_Type>(base::Format("Shot_Type_{0}", ShotTypeIndex)),
                  ShotRow<MSP_Shot_Flight>(base::Format("Shot_Flight_{0}", ShotFlightIndex)),
                  ShotRow<MSP_Shot_Bullet>(base::Format("Shot_Bullet_{0}", ShotBulletIndex)));
}

// Null means either no shot manager, which is logged, or a manager with no current type row.
// ResetShot treats both alike.
std::shared_ptr<MSP_Shot_Type> InGameTestButton_Shot::GetPlayerShotType() const {
  PlayerShotControllerManager* shots = ShotShots("GetPlayerShotType");
  return shots ? shots->CurrentShotType : nullptr;
}

std::shared_ptr<MSP_Shot_Flight> InGameTestButton_Shot::GetPlayerShotFlight() const {
  PlayerShotControllerManager* shots = ShotShots("GetPlayerShotFlight");
  return shots ? shots->CurrentShotFlight : nullptr;
}

std::shared_ptr<MSP_Shot_Bullet> InGameTestButton_Shot::GetPlayerShotBullet() const {
  PlayerShotControllerManager* shots = ShotShots("GetPlayerShotBullet");
  return shots ? shots->CurrentShotBullet : nullptr;
}

// Loads rows into the panel, the reverse of SettingShot. Each record is handled on its own: when
// its row is null, its fields and index keep their values.
void InGameTestButton_Shot::ResetShot() {
  std::shared_ptr<MSP_Shot_Type> type;
  std::shared_ptr<MSP_Shot_Flight> flight;
  std::shared_ptr<MSP_Shot_Bullet> bullet;
  // The index fields choose the rows only when there is no stage root and ResetToIndex is set.
  // With a stage root the hero's current rows are used, whatever ResetToIndex says.
  if (!InGame::Instance() && ResetToIndex) {
    type = ShotRow<MSP_Shot_Type>(base::Format("Shot_Type_{0}", ShotTypeIndex));
    flight = ShotRow<MSP_Shot_Flight>(base::Format("Shot_Flight_{0}", ShotFlightIndex));
    bullet = ShotRow<MSP_Shot_Bullet>(base::Format("Shot_Bullet_{0}", ShotBulletIndex));
  } else {
    type = GetPlayerShotType();
    flight = GetPlayerShotFlight();
    bullet = GetPlayerShotBullet();
  }
#define READ(field, column) field = row->column;
  // The guide-line switch is written only: the rows' value does not come back into it.
  if (const auto& row = type) {
    // READ expands to row->column, so the pointer has to be bound under the name row in each
    // block. The index is taken over too, which lets SetIndexShot find the same row again.
    SHOT_TYPE_FIELDS(READ)
    ShotTypeIndex = row->Index;
  }
  if (const auto& row = flight) {
    SHOT_FLIGHT_FIELDS(READ)
    ShotFlightIndex = row->Index;
    // A row without an ease name shows as "InCubic", the panel's default, and SetShotFlight would
    // then write that name into the base row.
    EaseType = row->EaseType.IsNullOrEmpty() ? std::string("InCubic") : row->EaseType.str();
  }
  if (const auto& row = bullet) {
    SHOT_BULLET_FIELDS(READ)
    ShotBulletIndex = row->Index;
  }
#undef READ
}

}  // namespace halvane

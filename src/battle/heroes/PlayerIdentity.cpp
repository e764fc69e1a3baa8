// The hero's identity (whose account it plays), the debug passive status and the level-up
// effect.
#include <algorithm>
#include <cctype>

#include "base/Format.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/Player.h"
#include "common/GameUtilsLog.h"
#include "core/AccountIdentityLink.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

AccountIdentityLink* Identity() { return AccountIdentityLink::Instance(); }

// Finds the first non-space from the front, then scans back from the end no further than that
// point. Text made only of spaces leaves both iterators at the end and gives an empty string.
std::string Trimmed(const std::string& text) {
  // The unsigned char parameter matters: std::isspace is undefined for negative char values.
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), space);
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), space).base();
  return std::string(begin, end);
}

// The controlled hero is the one the stage holds as its player.
bool IsControlled(const Player& hero) { return HeroLinks::stage && HeroLinks::stage->CheckPlayer(&hero); }

}  // namespace

// The controlled hero answers from the local account, any other hero from its OtherPlayerData
// record. 0 means that the source is absent.
int32_t Player::UniqueID() const {
  if (IsControlled(*this)) {
    AccountIdentityLink* identity = Identity();
    return identity ? identity->GetUniqueID() : 0;
  }
  return OtherPlayerData ? OtherPlayerData->UniqueID : 0;
}

int32_t Player::ServerID() const {
  if (IsControlled(*this)) {
    UserSecureDataManager* store = PlayerSources::Current().store;
    return store ? store->GetGameServer() : 0;
  }
  return OtherPlayerData ? OtherPlayerData->ServerID : 0;
}

// The fallbacks differ here: a controlled hero without an identity gives an empty name, another
// hero without a record gives "0".
std::string Player::NickName() const {
  if (IsControlled(*this)) {
    AccountIdentityLink* identity = Identity();
    return identity ? identity->GetNickName() : std::string();
  }
  return OtherPlayerData ? OtherPlayerData->Nickname : std::string("0");
}

// Builds a new status on each call and never returns null; a caller gets an empty status when the
// type is unknown or no balance rows are loaded.
std::shared_ptr<MSP_Status> Player::GetStatus() const {
  const std::string type = Trimmed(StatusType);
  auto status = std::make_shared<MSP_Status>();
  IBalanceRows* rows = PlayerSources::Current().rows;
  RecordPtr<MSP_Status_Type> row;
  if (rows) {
    const auto& catalogue = rows->Rows<MSP_Status_Type>();
    if (const auto it = catalogue.find(type); it != catalogue.end()) row = it->second;
  }
  if (!row) {
    // A name the catalogue does not hold buffs nothing.
    GameUtils::Error("AIActor AddPassiveStatus: no stat type " + type);
    return status;
  }
  // The number of variables in the row picks the fields. With two, type "X" is buffed as "X_0" and
  // "X_1" from StatusValue_0 and StatusValue_1; with one, "X" takes StatusValue; any other count
  // buffs nothing.
  const size_t values = row->UseVar ? row->UseVar->size() : 0;
  if (values == 2) {
    status->BuffStatus(type + "_0", StatusValue_0);
    status->BuffStatus(type + "_1", StatusValue_1);
  } else if (values == 1) {
    status->BuffStatus(type, StatusValue);
  }
  GameUtils::Log(base::Format("AIActor AddPassiveStatus {0} {1}", type, StatusValue));
  return status;
}

void Player::PlayerLevelUpEffect() {
  if (HeroLinks::battle && HeroLinks::battle->CantShowETCEffect()) return;
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  engine::Transform* effect = pools ? pools->Spawn(LevelUpEffectName) : nullptr;
  if (!effect) return;
  // The effect comes from a pool and may still carry the transform of its last use, so scale,
  // rotation and position are set again once it hangs under the hero. It then sits at the hero's
  // origin and moves with it.
  effect->SetParent(transform(), false);
  effect->SetLocalScale(base::Vector3(1, 1, 1));
  effect->SetLocalRotation(base::Quaternion::identity());
  effect->SetLocalPosition(base::Vector3());
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(effect, 0);
}

}  // namespace halvane

/*
 * Turns the leader's normal attack into the starting card lists of a run, one never-expiring card
 * per kind.
 */
#include "save/CurrentShotData.h"

#include <stdexcept>

namespace halvane {

void CurrentShotData::Init(const std::vector<int32_t>& heroTeam, int32_t leaderSlot,
                           const NormalAttackBullets& bullets) {
  if (leaderSlot < 0 || static_cast<size_t>(leaderSlot) >= heroTeam.size()) return;
  if (!bullets) return;
  const std::optional<std::vector<int32_t>> cards = bullets(heroTeam[static_cast<size_t>(leaderSlot)]);
  if (!cards) return;
  // The pointers stand in the order of the card indexes, so the answer {7, 2, 5} gives type 7,
  // flight 2 and bullet 5; a fourth index would be ignored.
  std::vector<int32_t>* kinds[] = {&currentShotType, &currentShotFlight, &currentShotBullet};
  for (size_t i = 0; i < 3; ++i) {
    if (i >= cards->size()) {
      throw std::out_of_range("the normal attack names " + std::to_string(cards->size()) +
                              " card indexes, three are needed");
    }
    *kinds[i] = {(*cards)[i]};
  }
  shotTypeRemainTime = {kShotNeverExpires};
  shotFlightRemainTime = {kShotNeverExpires};
  shotBulletRemainTime = {kShotNeverExpires};
}

}  // namespace halvane

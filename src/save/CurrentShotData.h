#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/Record.h"

// The ability cards the hero holds during a run ("CurrentShotData_v2"), and the older form
// that held one card per kind ("CurrentShotData"), read only to be converted.
namespace halvane {

// A remaining time of the largest float means the card never runs out.
inline constexpr float kShotNeverExpires = std::numeric_limits<float>::max();

struct CurrentShotData {
  bool isFirst = true;
  std::vector<int32_t> currentShotType;
  std::vector<int32_t> currentShotFlight;
  std::vector<int32_t> currentShotBullet;
  std::vector<int32_t> currentBuffChoice;
  std::vector<float> shotTypeRemainTime;
  std::vector<float> shotFlightRemainTime;
  std::vector<float> shotBulletRemainTime;
  std::vector<float> buffChoiceRemainTime;

  // The normal attack's card indexes (shot type, flight, bullet) of the hero under a hero
  // index; no value when the player owns no hero under it. A missing costume or skill row is
  // an error of the lookup and reaches the caller.
  using NormalAttackBullets = std::function<std::optional<std::vector<int32_t>>(int32_t heroIndex)>;

  // Fills the record for a run without saved card state: the leader's normal attack cards,
  // never expiring. A leader slot outside the line-up or an unknown hero leaves the record as
  // constructed; fewer than three card indexes raise std::out_of_range after the kinds that
  // were there have been set.
  void Init(const std::vector<int32_t>& heroTeam, int32_t leaderSlot, const NormalAttackBullets& bullets);

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isFirst", s.isFirst);
    v("currentShotType", s.currentShotType);
    v("currentShotFlight", s.currentShotFlight);
    v("currentShotBullet", s.currentShotBullet);
    v("currentBuffChoice", s.currentBuffChoice);
    v("shotTypeRemainTime", s.shotTypeRemainTime);
    v("shotFlightRemainTime", s.shotFlightRemainTime);
    v("shotBulletRemainTime", s.shotBulletRemainTime);
    v("buffChoiceRemainTime", s.buffChoiceRemainTime);
  }
  bool operator==(const CurrentShotData&) const = default;
};

struct CurrentShotData_Old {
  bool isFirst = true;
  int32_t currentShotType = -1;
  int32_t currentShotFlight = -1;
  int32_t currentShotBullet = -1;
  std::vector<int32_t> currentBuffChoice;
  float shotTypeRemainTime = kShotNeverExpires;
  float shotFlightRemainTime = kShotNeverExpires;
  float shotBulletRemainTime = kShotNeverExpires;
  std::vector<float> buffChoiceRemainTime;

  void Init() {}

  // The balance rows of the held cards: "Shot_Type_" + index and so on; none when absent.
  template <class Row>
  RecordPtr<Row> GetShotType(const SchemaDictionary<Row>& rows) const {
    return Find(rows, "Shot_Type_", currentShotType);
  }
  template <class Row>
  RecordPtr<Row> GetShotFlight(const SchemaDictionary<Row>& rows) const {
    return Find(rows, "Shot_Flight_", currentShotFlight);
  }
  template <class Row>
  RecordPtr<Row> GetShotBullet(const SchemaDictionary<Row>& rows) const {
    return Find(rows, "Shot_Bullet_", currentShotBullet);
  }
  // The buff card rows in order; indexes without a row are skipped.
  template <class Row>
  std::vector<RecordPtr<Row>> GetBuffChoice(const SchemaDictionary<Row>& rows) const {
    std::vector<RecordPtr<Row>> result;
    for (int32_t index : currentBuffChoice) {
      if (auto row = Find(rows, "Buff_Choice_", index)) result.push_back(std::move(row));
    }
    return result;
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isFirst", s.isFirst);
    v("currentShotType", s.currentShotType);
    v("currentShotFlight", s.currentShotFlight);
    v("currentShotBullet", s.currentShotBullet);
    v("currentBuffChoice", s.currentBuffChoice);
    v("shotTypeRemainTime", s.shotTypeRemainTime);
    v("shotFlightRemainTime", s.shotFlightRemainTime);
    v("shotBulletRemainTime", s.shotBulletRemainTime);
    v("buffChoiceRemainTime", s.buffChoiceRemainTime);
  }
  bool operator==(const CurrentShotData_Old&) const = default;

 private:
  template <class Row>
  static RecordPtr<Row> Find(const SchemaDictionary<Row>& rows, const char* prefix, int32_t index) {
    const auto it = rows.find(prefix + std::to_string(index));
    return it == rows.end() ? nullptr : it->second;
  }
};

}  // namespace halvane

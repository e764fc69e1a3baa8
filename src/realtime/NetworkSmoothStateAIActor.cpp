/*
 * Turns one actor's smoothing state into a byte blob for sending and turns a received blob back
 * into a state. On the sending side copyFromTrailmend takes a snapshot and Serialize writes it,
 * with the component's send flags choosing the blocks. On the receiving side Deserialize finds the
 * target component by sync index, reads the blocks into a copy and fills the absent ones from what
 * that component already has. The blob does not describe its own layout beyond the flags byte, so
 * the two methods must handle blocks, axes and paired values in exactly the same order.
 */
#include "realtime/NetworkSmoothStateAIActor.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "common/GameUtilsLog.h"
#include "realtime/TrailmendAIActor.h"

namespace halvane {

namespace {

// Appends little-endian values to a vector it holds by reference, so the vector must outlive the
// writer and bytes already in it stay in front.
class BlobWriter {
 public:
  explicit BlobWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t b) { out_.push_back(b); }
  // Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Float(float f) { U32(std::bit_cast<uint32_t>(f)); }
  // A float32, or a half when compressed.
  void Value(float f, bool compressed) {
    if (compressed)
      U16(NetworkSmoothStateAIActor::FloatToHalf(f));
    else
      Float(f);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads from the front of a blob; once a read runs past the end every later read fails too.
class BlobReader {
 public:
  explicit BlobReader(std::span<const uint8_t> in) : in_(in) {}
  bool ok() const { return ok_; }
  uint8_t Byte() {
    if (!Take(1)) return 0;
    return in_[pos_ - 1];
  }
  uint16_t U16() {
    if (!Take(2)) return 0;
    return static_cast<uint16_t>(in_[pos_ - 2] | (in_[pos_ - 1] << 8));
  }
  // A failed read gives 0, which is also a valid value, so callers must ask ok() before trusting
  // what they read.
  uint32_t U32() {
    if (!Take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[pos_ - 4 + i]) << (8 * i);
    return v;
  }
  float Float() { return std::bit_cast<float>(U32()); }
  float Value(bool compressed) {
    return compressed ? NetworkSmoothStateAIActor::HalfToFloat(U16()) : Float();
  }

 private:
  // pos_ never passes in_.size(), so the subtraction cannot wrap around. It moves pos_ past the
  // bytes first, which is why the readers index backwards from it.
  bool Take(size_t n) {
    if (!ok_ || in_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

uint16_t NetworkSmoothStateAIActor::FloatToHalf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xffu);
  uint32_t mantissa = bits & 0x7fffffu;
  // The shift drops the low 13 mantissa bits, which could leave a NaN with none set and make it an
  // infinity; or-ing in 0x200 prevents that.
  if (exponent == 0xff)  // infinity stays infinity, a NaN stays a NaN
    return static_cast<uint16_t>(sign | 0x7c00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
  // Moves the exponent from the float's bias of 127 to the half's bias of 15.
  const int32_t e = exponent - 127 + 15;
  // 65536 has exponent 143, so e is 31 and the result is infinity. 65535 still has e = 30 and
  // truncates to 65504.
  if (e >= 0x1f) return static_cast<uint16_t>(sign | 0x7c00u);
  if (e <= 0) {
    // Too small for even the lowest subnormal bit, so a signed zero remains. The test also limits
    // the shift below to 24 at most.
    if (e < -10) return sign;
    mantissa |= 0x800000u;  // the leading one of a normal float, shifted into a subnormal half
    // 2^-24 has e = -9, so its leading one is shifted right by 23 and gives mantissa 1, the
    // smallest subnormal half.
    return static_cast<uint16_t>(sign | (mantissa >> (14 - e)));
  }
  return static_cast<uint16_t>(sign | (static_cast<uint32_t>(e) << 10) | (mantissa >> 13));
}

float NetworkSmoothStateAIActor::HalfToFloat(uint16_t half) {
  const uint32_t sign = (static_cast<uint32_t>(half) & 0x8000u) << 16;
  const uint32_t exponent = (half >> 10) & 0x1fu;
  const uint32_t mantissa = half & 0x3ffu;
  // Zero and subnormals have no implied leading one: the value is the mantissa times 2^-24.
  // Negating the magnitude keeps the sign of a negative zero.
  if (exponent == 0) {
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -magnitude : magnitude;
  }
  if (exponent == 0x1f) return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
  // 112 is the difference of the two biases, 127 - 15. For 0x3c00 the exponent 15 becomes 127,
  // which gives 1.0 again.
  return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

// Packs the seven answers into the byte that the shouldSync and shouldBe helpers take apart.
// Position and velocity together give 0x01 | 0x08 = 0x09.
uint8_t NetworkSmoothStateAIActor::encodeSyncInformation(bool sendPosition, bool sendRotation, bool sendScale,
                                                         bool sendVelocity, bool sendAngularVelocity,
                                                         bool atPositionalRest, bool atRotationalRest) {
  uint8_t flags = 0;
  if (sendPosition) flags |= positionMask;
  if (sendRotation) flags |= rotationMask;
  if (sendScale) flags |= scaleMask;
  if (sendVelocity) flags |= velocityMask;
  if (sendAngularVelocity) flags |= angularVelocityMask;
  if (atPositionalRest) flags |= atPositionalRestMask;
  if (atRotationalRest) flags |= atRotationalRestMask;
  return flags;
}

// The values are copied now, but Serialize reads the send flags and axis settings from the
// component when it runs, so those must still belong to this snapshot by then.
void NetworkSmoothStateAIActor::copyFromTrailmend(TrailmendAIActor& component) {
  trailmend = &component;
  state.copyFromTrailmend(component);
}

void NetworkSmoothStateAIActor::Serialize(std::vector<uint8_t>& out) {
  // Without a component there are no flags or settings to write by, so nothing is appended.
  TrailmendAIActor* c = trailmend.Get();
  if (!c) return;
  // What leaves now is what the owner compares its next samples against.
  if (c->sendPosition) {
    c->lastPositionWhenStateWasSent = state.position;
    c->lastFirePosWhenStateWasSent = state.firePos;
    c->lastAnimatorMoveWhenStateWasSent = state.animatorMove;
  }
  // Last-sent values change just for the blocks that leave. Updating an unsent block would hide
  // its accumulated change from the next comparison.
  if (c->sendRotation) {
    c->lastRotationWhenStateWasSent = state.rotationRot;
    c->lastModelRotWhenStateWasSent = state.modelRot;
  }
  if (c->sendScale) {
    c->lastScaleWhenStateWasSent = state.scale;
    c->lastModelScaleWhenStateWasSent = state.modelScale;
  }
  if (c->sendVelocity) c->lastVelocityWhenStateWasSent = state.velocity;
  if (c->sendAngularVelocity) c->lastAngularVelocityWhenStateWasSent = state.angularVelocity;

  BlobWriter w(out);
  w.Byte(encodeSyncInformation(c->sendPosition, c->sendRotation, c->sendScale, c->sendVelocity,
                               c->sendAngularVelocity, c->sendAtPositionalRestMessage,
                               c->sendAtRotationalRestMessage));
  // The header takes 9 bytes: 1 for flags, 4 for the index and 4 for the time. The time stays a
  // full float under any compression setting.
  w.U32(static_cast<uint32_t>(c->syncIndex));
  w.Float(state.ownerTimestamp);
  if (c->sendPosition) {
    // Position and fire point alternate per axis. With three axes the block takes 24 bytes plus
    // the move byte, or 12 plus that byte as halves.
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(c->syncPosition, a)) continue;
      w.Value(SmoothingAxis(state.position, a), c->isPositionCompressed);
      w.Value(SmoothingAxis(state.firePos, a), c->isPositionCompressed);
    }
    w.Byte(state.animatorMove ? 1 : 0);
  }
  if (c->sendRotation) {
    base::Vector3 rotation = state.rotationRot.eulerAngles();
    base::Vector3 model = state.modelRot.eulerAngles();
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(c->syncRotation, a)) continue;
      // Between 4 and 8 radians a half moves in steps of 1/256, so truncating an angle such as 270
      // degrees (about 4.71 radians) can lose up to about 0.22 degrees.
      if (c->isRotationCompressed) {
        w.U16(FloatToHalf(SmoothingAxis(rotation, a) * SmoothingDegreesToRadians));
        w.U16(FloatToHalf(SmoothingAxis(model, a) * SmoothingDegreesToRadians));
      } else {
        w.Float(SmoothingAxis(rotation, a));
        w.Float(SmoothingAxis(model, a));
      }
    }
  }
  if (c->sendScale) {
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(c->syncScale, a)) continue;
      w.Value(SmoothingAxis(state.scale, a), c->isScaleCompressed);
      w.Value(SmoothingAxis(state.modelScale, a), c->isScaleCompressed);
    }
  }
  if (c->sendVelocity) {
    for (int a = 0; a < 3; ++a)
      if (TrailmendAIActor::SyncsAxis(c->syncVelocity, a))
        w.Value(SmoothingAxis(state.velocity, a), c->isVelocityCompressed);
  }
  if (c->sendAngularVelocity) {
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(c->syncAngularVelocity, a)) continue;
      if (c->isAngularVelocityCompressed)
        w.U16(FloatToHalf(SmoothingAxis(state.angularVelocity, a) * SmoothingDegreesToRadians));
      else
        w.Float(SmoothingAxis(state.angularVelocity, a));
    }
  }
}

TrailmendAIActor* NetworkSmoothStateAIActor::Deserialize(std::span<const uint8_t> blob,
                                                         TrailmendAIActor& component) {
  BlobReader r(blob);
  const uint8_t flags = r.Byte();
  const uint32_t index = r.U32();
  const float ownerTime = r.Float();
  // Must come before the index is used: a truncated header reads as zeros, and 0 could match a
  // real sync index.
  if (!r.ok()) {
    GameUtils::Error("TrailmendAIActor / a state blob shorter than its header was dropped");
    return nullptr;
  }
  // The component of the object with that sync index; the receiving one when none has it.
  TrailmendAIActor* target = nullptr;
  bool lost = false;
  for (const auto& ref : component.childObjectTrailmends) {
    TrailmendAIActor* candidate = ref.Get();
    if (!candidate)
      lost = true;
    else if (static_cast<uint32_t>(candidate->syncIndex) == index)
      target = candidate;
  }
  // An unmatched index drops the blob only if one of the listed components is gone, as that may
  // have been the addressee. With all of them present, or an empty list, the receiving component
  // takes it.
  if (!target && lost && static_cast<uint32_t>(component.syncIndex) != index) {
    GameUtils::Warning("Could not find target for network state message.");
    return nullptr;
  }
  if (!target) target = &component;
  trailmend = target;

  // Read into a copy, so a blob that ends early changes nothing.
  SmoothStateAIActor s = state;
  s.ownerTimestamp = ownerTime;
  s.atPositionalRest = shouldBeAtPositionalRest(flags);
  s.atRotationalRest = shouldBeAtRotationalRest(flags);
  // An absent block means that the value did not change, so the target's front buffered state
  // supplies it; with an empty buffer the live object does.
  const SmoothStateAIActor* newest =
      target->stateCount > 0 && target->stateBuffer[0] ? target->stateBuffer[0].get() : nullptr;

  if (shouldSyncPosition(flags)) {
    for (int a = 0; a < 3; ++a) {
      // An axis that is not synced has no bytes in the blob, so it keeps the value copied from the
      // previous state.
      if (!TrailmendAIActor::SyncsAxis(target->syncPosition, a)) continue;
      SmoothingAxis(s.position, a) = r.Value(target->isPositionCompressed);
      SmoothingAxis(s.firePos, a) = r.Value(target->isPositionCompressed);
    }
    s.animatorMove = r.Byte() != 0;
  } else if (newest) {
    s.position = newest->position;
    s.firePos = newest->firePos;
    s.animatorMove = newest->animatorMove;
  } else {
    // No fire point or move flag is taken from the object here; both stay as the previous state
    // had them.
    s.position = target->getPosition();
  }

  if (shouldSyncRotation(flags)) {
    // The angles are gathered per axis and turned into quaternions afterwards, so an axis that is
    // not synced counts as 0 degrees.
    s.reusableRotationVector = base::Vector3::zero();
    s.reusableModelRotVector = base::Vector3::zero();
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(target->syncRotation, a)) continue;
      if (target->isRotationCompressed) {
        SmoothingAxis(s.reusableRotationVector, a) = HalfToFloat(r.U16()) * SmoothingRadiansToDegrees;
        SmoothingAxis(s.reusableModelRotVector, a) = HalfToFloat(r.U16()) * SmoothingRadiansToDegrees;
      } else {
        SmoothingAxis(s.reusableRotationVector, a) = r.Float();
        SmoothingAxis(s.reusableModelRotVector, a) = r.Float();
      }
    }
    s.rotationRot = base::Quaternion::Euler(s.reusableRotationVector);
    s.modelRot = base::Quaternion::Euler(s.reusableModelRotVector);
  } else if (newest) {
    s.rotationRot = newest->rotationRot;
    s.modelRot = newest->modelRot;
  } else {
    s.rotationRot = target->getRotation();
    s.modelRot = target->getModelRotation();
  }

  if (shouldSyncScale(flags)) {
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(target->syncScale, a)) continue;
      SmoothingAxis(s.scale, a) = r.Value(target->isScaleCompressed);
      SmoothingAxis(s.modelScale, a) = r.Value(target->isScaleCompressed);
    }
  } else if (newest) {
    s.scale = newest->scale;
    s.modelScale = newest->modelScale;
  } else {
    s.scale = target->getScale();
    s.modelScale = target->getModelScale();
  }

  if (shouldSyncVelocity(flags)) {
    for (int a = 0; a < 3; ++a)
      if (TrailmendAIActor::SyncsAxis(target->syncVelocity, a))
        SmoothingAxis(s.velocity, a) = r.Value(target->isVelocityCompressed);
  } else {
    // Velocities fall back on the last received value, not on the buffered state as the blocks
    // above do.
    s.velocity = target->latestReceivedVelocity;
  }

  if (shouldSyncAngularVelocity(flags)) {
    if (target->isAngularVelocityCompressed) s.angularVelocity = base::Vector3::zero();
    for (int a = 0; a < 3; ++a) {
      if (!TrailmendAIActor::SyncsAxis(target->syncAngularVelocity, a)) continue;
      SmoothingAxis(s.angularVelocity, a) =
          target->isAngularVelocityCompressed ? HalfToFloat(r.U16()) * SmoothingRadiansToDegrees : r.Float();
    }
  } else {
    s.angularVelocity = target->latestReceivedAngularVelocity;
  }

  // One check is enough for the whole body, because a failed read makes the later ones fail too.
  // Bytes left over after the last block are ignored.
  if (!r.ok()) {
    GameUtils::Error("TrailmendAIActor / a state blob shorter than its flags announce was dropped");
    return nullptr;
  }
  state = s;
  lastFlags = flags;
  return target;
}

}  // namespace halvane

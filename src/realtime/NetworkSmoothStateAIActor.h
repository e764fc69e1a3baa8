#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Object.h"
#include "realtime/SmoothStateAIActor.h"

namespace halvane {

class TrailmendAIActor;

// One actor state as it travels on the room's state stream: the blob the owner writes and every
// other client reads back. Only the blocks that changed travel; which axes a block carries and
// whether its values are halves is the smoothing component's configuration, not the blob's, so
// both ends must configure the component with that sync index alike.
//
// Little-endian throughout: flags (uint8), sync index (int32), owner time (float32), then the
// position block (per axis position and fire point, then the "Move" byte), the rotation block
// (per axis the rotation's and the model rotation's Euler angle: degrees, or radians as
// halves), the scale block (per axis scale and model scale), the velocity block and the
// angular-velocity block (degrees per second, or radians per second as halves). A half is
// IEEE binary16 made from the float by truncating its mantissa.
class NetworkSmoothStateAIActor {
 public:
  static constexpr uint8_t positionMask = 0x01;
  static constexpr uint8_t rotationMask = 0x02;
  static constexpr uint8_t scaleMask = 0x04;
  static constexpr uint8_t velocityMask = 0x08;
  static constexpr uint8_t angularVelocityMask = 0x10;
  static constexpr uint8_t atPositionalRestMask = 0x40;
  static constexpr uint8_t atRotationalRestMask = 0x80;

  engine::Ref<TrailmendAIActor> trailmend;
  SmoothStateAIActor state;
  // The flags byte of the blob read last (which blocks it carried).
  uint8_t lastFlags = 0;

  NetworkSmoothStateAIActor() = default;
  explicit NetworkSmoothStateAIActor(TrailmendAIActor& component) { copyFromTrailmend(component); }
  void copyFromTrailmend(TrailmendAIActor& component);

  // Appends the blob of `state` for `trailmend` as its send flags say, and makes the values
  // sent the component's last-sent ones.
  void Serialize(std::vector<uint8_t>& out);
  // Reads a blob that `component` received into `state`. The component it is for (picked by
  // sync index among the object's smoothing components), or none when the blob is dropped: no
  // such component any more (a warning), or fewer bytes than the flags announce (an error).
  TrailmendAIActor* Deserialize(std::span<const uint8_t> blob, TrailmendAIActor& component);

  static uint8_t encodeSyncInformation(bool sendPosition, bool sendRotation, bool sendScale,
                                       bool sendVelocity, bool sendAngularVelocity, bool atPositionalRest,
                                       bool atRotationalRest);
  static bool shouldSyncPosition(uint8_t flags) { return (flags & positionMask) != 0; }
  static bool shouldSyncRotation(uint8_t flags) { return (flags & rotationMask) != 0; }
  static bool shouldSyncScale(uint8_t flags) { return (flags & scaleMask) != 0; }
  static bool shouldSyncVelocity(uint8_t flags) { return (flags & velocityMask) != 0; }
  static bool shouldSyncAngularVelocity(uint8_t flags) { return (flags & angularVelocityMask) != 0; }
  static bool shouldBeAtPositionalRest(uint8_t flags) { return (flags & atPositionalRestMask) != 0; }
  static bool shouldBeAtRotationalRest(uint8_t flags) { return (flags & atRotationalRestMask) != 0; }

  // IEEE binary16 from single precision by truncating the mantissa (infinities and NaNs kept,
  // too large a value becomes infinity, too small a subnormal or zero), and back exactly.
  static uint16_t FloatToHalf(float value);
  static float HalfToFloat(uint16_t half);
};

}  // namespace halvane

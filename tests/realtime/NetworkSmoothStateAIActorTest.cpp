// The actor state blob: its sizes, its half-precision values, its partial rotation block and
// what the reader does with flags and short blobs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "engine/physics/Body.h"
#include "realtime/NetworkSmoothStateAIActor.h"
#include "realtime/TrailmendAIActor.h"

namespace halvane {
namespace {

using base::Quaternion;
using base::Vector3;
using Net = NetworkSmoothStateAIActor;
using SyncMode = TrailmendAIActor::SyncMode;

// Rebuilds a float from four bytes with the lowest byte first, so the result does not depend on
// the machine's byte order. The at() calls throw on a blob that is too short instead of reading
// past its end.
float FloatAt(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
  return std::bit_cast<float>(v);
}
// The half counterpart of FloatAt, also low byte first: the bytes 0x55 0x35 give 0x3555. The raw
// bits are returned, so they compare directly with what FloatToHalf gives.
uint16_t HalfAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

class NetworkSmoothStateAIActorTest : public ::testing::Test {
 protected:
  // An actor object without an actor component: every part is the object's own transform.
  enum class Body { None, ThreeD, TwoD };
  // Shorthand for tests that only care whether there is a 3D body. A bool does not convert to the
  // scoped enum, so the two overloads cannot be confused.
  TrailmendAIActor* Actor(const char* name, bool withBody = false,
                          const std::function<void(TrailmendAIActor&)>& configure = {}) {
    return Actor(name, withBody ? Body::ThreeD : Body::None, configure);
  }
  TrailmendAIActor* Actor(const char* name, Body body,
                          const std::function<void(TrailmendAIActor&)>& configure = {}) {
    engine::GameObject* object = engine::GameObject::Create(name);
    // The body goes on before the actor, so it is already there when the actor wakes and its
    // velocity modes are settled.
    if (body == Body::ThreeD) object->AddComponent<engine::Rigidbody>();
    if (body == Body::TwoD) object->AddComponent<engine::Rigidbody2D>();
    // The guard lives until the function returns, so configure sets its fields before the deferred
    // Awake. Fields set by a test on the returned pointer come after it.
    engine::Engine::DeferAwake defer;
    auto* c = object->AddComponent<TrailmendAIActor>();
    if (configure) configure(*c);
    return c;
  }
  // The blob of the component's current values for the send flags given.
  std::vector<uint8_t> Blob(TrailmendAIActor& c, bool position, bool rotation, bool scale, bool velocity,
                            bool angular) {
    // The flags stay on the component after the call. They are set before the Net is built, so it
    // sees them from the start. Serializing also updates the component's last-sent values, so this
    // helper does more than read.
    c.sendPosition = position;
    c.sendRotation = rotation;
    c.sendScale = scale;
    c.sendVelocity = velocity;
    c.sendAngularVelocity = angular;
    Net net(c);
    std::vector<uint8_t> out;
    net.Serialize(out);
    return out;
  }

  engine::TestHost host;
};

// Checks chosen values at the edges of the format first, then the whole 16-bit range through both
// conversions.
TEST_F(NetworkSmoothStateAIActorTest, HalvesAreBinary16MadeByTruncation) {
  struct Case {
    float value;
    uint16_t half;
  };
  // Between 1 and 2 a half has steps of 1/1024. 1.000732421875 lies 0.75 of a step above 1, so
  // truncation gives 0x3C00; 1.0009765625 is exactly one step above and gives 0x3C01.
  const Case cases[] = {
      {1.0f, 0x3C00},
      {1.000732421875f, 0x3C00},  // below half a step of 1/1024: truncated away
      {1.0009765625f, 0x3C01},
      {-2.0f, 0xC000},
      {0.333333343f, 0x3555},
      {65504.0f, 0x7BFF},
      {65519.0f, 0x7BFF},  // rounding would give infinity
      {65536.0f, 0x7C00},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {-std::numeric_limits<float>::infinity(), 0xFC00},
      {6.103515625e-05f, 0x0400},   // the smallest normal half
      {5.9604644775e-08f, 0x0001},  // the smallest subnormal
      {2.9802322388e-08f, 0x0000},  // below it
      {-0.0f, 0x8000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.half, Net::FloatToHalf(c.value)) << c.value;
  // NaN needs its own check because it has many bit patterns. The exponent must be all ones and
  // the mantissa nonzero; a zero mantissa would turn it into infinity.
  const uint16_t nan = Net::FloatToHalf(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(0x7C00, nan & 0x7C00);
  EXPECT_NE(0, nan & 0x03FF);
  // Every half that is a number comes back to itself through single precision.
  for (uint32_t h = 0; h <= 0xFFFF; ++h) {
    const auto half = static_cast<uint16_t>(h);
    const float f = Net::HalfToFloat(half);
    if (std::isnan(f)) {
      EXPECT_EQ(0x7C00, half & 0x7C00) << h;
      continue;
    }
    // An assertion, so the first mismatch ends the test instead of printing up to 65536 failures.
    ASSERT_EQ(half, Net::FloatToHalf(f)) << h;
  }
}

TEST_F(NetworkSmoothStateAIActorTest, BlobSizesFollowTheBlocksAndTheirCompression) {
  using B = Body;
  struct Case {
    const char* what;
    Body body;
    bool compressed;
    bool position, rotation, scale, velocity, angular;
    size_t bytes;
  };
  // The header takes 9 bytes, position 25, and rotation and scale 24 each: 9 + 25 + 24 + 24 = 82
  // without a body. A 3D body adds two velocity blocks of 12, giving 106. Compression halves the
  // 96 bytes of floats to 48 and leaves the header and one byte of the position block alone: 48 +
  // 10 = 58. A 2D body adds three floats instead of six: 82 + 12 = 94.
  const Case cases[] = {
      {"position only", B::None, false, true, false, false, false, false, 34},
      {"everything", B::ThreeD, false, true, true, true, true, true, 106},
      {"everything without a body", B::None, false, true, true, true, true, true, 82},
      {"everything compressed", B::ThreeD, true, true, true, true, true, true, 58},
      {"everything of a 2D body: velocity x, y and turn z", B::TwoD, false, true, true, true, true, true, 94},
      {"header only", B::None, false, false, false, false, false, false, 9},
  };
  for (const Case& c : cases) {
    TrailmendAIActor* actor = Actor(c.what, c.body, [&](TrailmendAIActor& t) {
      t.isPositionCompressed = t.isRotationCompressed = t.isScaleCompressed = t.isVelocityCompressed =
          t.isAngularVelocityCompressed = c.compressed;
    });
    // Without a body the velocity modes are off, so those blocks carry no axis.
    EXPECT_EQ(c.body != B::None, actor->syncVelocity != SyncMode::NONE) << c.what;
    // All five send flags can be on while a block still adds nothing, as in the case without a
    // body: the size depends on the axes of the sync mode as well as on the flags.
    EXPECT_EQ(c.bytes, Blob(*actor, c.position, c.rotation, c.scale, c.velocity, c.angular).size()) << c.what;
  }
}

TEST_F(NetworkSmoothStateAIActorTest, AStateReadsBackAsItWasWritten) {
  TrailmendAIActor* owner = Actor("Owner", true);
  engine::Transform* t = owner->transform();
  t->SetPosition(Vector3(1.5f, -2, 3.25f));
  t->SetRotation(Quaternion::Euler(10, 200, 30));
  t->SetLocalScale(Vector3(2, 2, 0.5f));
  owner->rb->velocity = Vector3(4, 0, -1);
  // Pi radians per second about y, which the state must show as 180 degrees per second.
  owner->rb->angularVelocity = Vector3(0, 3.14159265f, 0);
  owner->sendAtPositionalRestMessage = true;
  owner->syncIndex = 0;
  // Moves the host's time to 0.5, the timestamp expected at offset 5 and again in the state read
  // back.
  host.Step(0.5);
  const std::vector<uint8_t> blob = Blob(*owner, true, true, true, true, true);
  ASSERT_EQ(106u, blob.size());
  // The low five bits are the five blocks sent, and 0x40 comes from the positional rest message
  // set above: 0x1F | 0x40 = 0x5F.
  EXPECT_EQ(0x1F | 0x40, blob[0]);
  EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 0}), std::vector<uint8_t>(blob.begin() + 1, blob.begin() + 5));
  EXPECT_FLOAT_EQ(0.5f, FloatAt(blob, 5));
  EXPECT_FLOAT_EQ(1.5f, FloatAt(blob, 9));  // position x, then the fire point's x
  // The owner's last-sent values are what went out.
  EXPECT_EQ(Vector3(1.5f, -2, 3.25f), owner->lastPositionWhenStateWasSent);
  EXPECT_EQ(Vector3(4, 0, -1), owner->lastVelocityWhenStateWasSent);

  TrailmendAIActor* receiver = Actor("Receiver", true);
  Net net(*receiver);
  // The result is the component the blob's index names, here index 0 and so the receiver itself.
  // The state is worth reading only after this has held.
  ASSERT_EQ(receiver, net.Deserialize(blob, *receiver));
  const SmoothStateAIActor& s = net.state;
  EXPECT_FLOAT_EQ(0.5f, s.ownerTimestamp);
  EXPECT_EQ(Vector3(1.5f, -2, 3.25f), s.position);
  EXPECT_LT(Quaternion::Angle(Quaternion::Euler(10, 200, 30), s.rotationRot), 0.01f);
  EXPECT_EQ(Vector3(2, 2, 0.5f), s.scale);
  EXPECT_EQ(Vector3(4, 0, -1), s.velocity);
  EXPECT_NEAR(180.0f, s.angularVelocity.y, 0.001f);  // degrees per second on the wire
  EXPECT_TRUE(s.atPositionalRest);
  EXPECT_FALSE(s.atRotationalRest);
}

// Compressed angles travel in radians, while uncompressed ones travel in degrees, as the partial
// block test below shows.
TEST_F(NetworkSmoothStateAIActorTest, ACompressedRightAngleTravelsAsTheHalfOfItsRadians) {
  TrailmendAIActor* owner = Actor("Owner", false, [](TrailmendAIActor& t) {
    t.isRotationCompressed = true;
    t.syncRotation = SyncMode::Y;
  });
  owner->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  const std::vector<uint8_t> blob = Blob(*owner, false, true, false, false, false);
  // Header, then rotation Y and model rotation Y: two halves.
  ASSERT_EQ(9u + 4u, blob.size());
  // 1.5707963 truncates to 1.5703125 as a half, which is about 89.97 degrees when read back. A
  // step of 1/1024 radian is about 0.056 degrees, hence the tolerance of 0.06 below.
  EXPECT_EQ(Net::FloatToHalf(1.5707963f), HalfAt(blob, 9));
  TrailmendAIActor* receiver = Actor("Receiver", false, [](TrailmendAIActor& t) {
    t.isRotationCompressed = true;
    t.syncRotation = SyncMode::Y;
  });
  Net net(*receiver);
  ASSERT_NE(nullptr, net.Deserialize(blob, *receiver));
  EXPECT_NEAR(90.0f, net.state.reusableRotationVector.y, 0.06f);  // one step of a half near pi/2
  EXPECT_NEAR(90.0f, net.state.rotationRot.eulerAngles().y, 0.06f);
}

TEST_F(NetworkSmoothStateAIActorTest, APartialRotationBlockCarriesItsAxesAndTheOthersReadAsZero) {
  const auto yOnly = [](TrailmendAIActor& t) { t.syncRotation = SyncMode::Y; };
  TrailmendAIActor* owner = Actor("Owner", false, yOnly);
  owner->transform()->SetRotation(Quaternion::Euler(30, 45, 20));
  const std::vector<uint8_t> blob = Blob(*owner, false, true, false, false, false);
  // Eight bytes are two floats: the y of the rotation and the y of the model rotation.
  ASSERT_EQ(9u + 8u, blob.size());
  EXPECT_NEAR(45.0f, FloatAt(blob, 9), 0.001f);
  TrailmendAIActor* receiver = Actor("Receiver", false, yOnly);
  // A rotation of its own with nonzero x and z, so a reader that filled the absent axes from the
  // receiver's transform would be caught.
  receiver->transform()->SetRotation(Quaternion::Euler(5, 5, 5));
  Net net(*receiver);
  ASSERT_NE(nullptr, net.Deserialize(blob, *receiver));
  EXPECT_EQ(Vector3(0, 0, 0),
            Vector3(net.state.reusableRotationVector.x, 0, net.state.reusableRotationVector.z));
  EXPECT_LT(Quaternion::Angle(Quaternion::Euler(0, 45, 0), net.state.rotationRot), 0.01f);
}

TEST_F(NetworkSmoothStateAIActorTest, TheReaderIgnoresTheUnusedBitAndRefusesShortBlobs) {
  TrailmendAIActor* owner = Actor("Owner");
  owner->transform()->SetPosition(Vector3(7, 8, 9));
  std::vector<uint8_t> blob = Blob(*owner, true, false, false, false, false);
  ASSERT_EQ(34u, blob.size());
  TrailmendAIActor* receiver = Actor("Receiver");
  {
    // A copy is marked, so the blob used for the length checks below keeps its flags.
    std::vector<uint8_t> marked = blob;
    marked[0] |= 0x20;
    Net net(*receiver);
    ASSERT_NE(nullptr, net.Deserialize(marked, *receiver));
    EXPECT_EQ(Vector3(7, 8, 9), net.state.position);
  }
  // Every blob that ends before what its flags announce is refused and changes nothing.
  for (size_t length = 0; length < blob.size(); ++length) {
    Net net(*receiver);
    // Copied by value before the call, since the reader writes into net.state. A new Net for each
    // length keeps one attempt from hiding what another did.
    const SmoothStateAIActor before = net.state;
    EXPECT_EQ(nullptr, net.Deserialize(std::span<const uint8_t>(blob.data(), length), *receiver)) << length;
    EXPECT_EQ(before.position, net.state.position) << length;
  }
  // A position block announced by a blob that carries the rotation bit as well is short too.
  blob[0] |= Net::rotationMask;
  Net net(*receiver);
  EXPECT_EQ(nullptr, net.Deserialize(blob, *receiver));
}

TEST_F(NetworkSmoothStateAIActorTest, TheSyncIndexPicksTheComponentOfTheObject) {
  engine::GameObject* object = engine::GameObject::Create("Twin");
  engine::GameObject* child = engine::GameObject::Create("Child", object);
  TrailmendAIActor* first = nullptr;
  TrailmendAIActor* second = nullptr;
  {
    // Both components are added under one guard, so the child is assigned before either wakes and
    // the numbering sees which one syncs the parent.
    engine::Engine::DeferAwake defer;
    first = object->AddComponent<TrailmendAIActor>();
    second = object->AddComponent<TrailmendAIActor>();
    second->childObjectToSync = child;
  }
  // The parent-syncing one numbers them in order.
  EXPECT_EQ(0, first->syncIndex);
  EXPECT_EQ(1, second->syncIndex);
  std::vector<uint8_t> blob = Blob(*second, true, false, false, false, false);
  // The index is stored low byte first, so 1 shows in the first byte after the flags.
  EXPECT_EQ(1, blob[1]);
  Net net(*first);
  // The reader is handed the first component but returns the second: the index in the blob
  // decides, not the component passed in.
  EXPECT_EQ(second, net.Deserialize(blob, *first));
  // The component the index names is gone: the blob is dropped.
  engine::DestroyImmediate(second);
  Net again(*first);
  EXPECT_EQ(nullptr, again.Deserialize(blob, *first));
}

}  // namespace
}  // namespace halvane

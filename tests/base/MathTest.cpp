/*
 * Pins down the numeric conventions of the scalar helpers, vectors, quaternions and colours:
 * tolerances, clamping, rounding ties, rotation order and the results for degenerate input.
 * Several tests are tables of input and expected value walked by one loop, so a new case there is
 * one more row. Computed vectors mostly go through a per-axis comparison, and rotations through
 * one that ignores the quaternion's sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Color.h"
#include "base/Mathf.h"
#include "base/Quaternion.h"
#include "base/Vector2.h"
#include "base/Vector3.h"

using base::Color;
using base::Quaternion;
using base::Vector2;
using base::Vector3;
namespace Mathf = base::Mathf;

namespace {

// The tolerance bounds each axis on its own, not the distance between the two points.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Two quaternions are the same rotation when they agree up to sign.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and q against -q gives -1, hence the absolute value. A slack of 1e-5 lets through a difference
  // of about half a degree.
  EXPECT_NEAR(1.0f, std::fabs(Quaternion::Dot(expected, actual)), 1e-5f)
      << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

}  // namespace

TEST(Mathf, ScalarHelpers) {
  struct Case {
    float actual, expected;
  };
  // Wrapping helpers by example: PingPong(2.5, 2) climbs to 2 and comes back 0.5, giving 1.5.
  // DeltaAngle(10, 350) turns 340 into the shorter -20, and an exact half turn is reported as
  // +180, not -180. LerpAngle(350, 10, 0.5) adds half of the +20 difference and leaves 360
  // unwrapped. InverseLerp over an empty range gives 0 instead of dividing by zero.
  const Case cases[] = {
      {Mathf::Sign(0.0f), 1},
      {Mathf::Sign(-0.0f), 1},
      {Mathf::Sign(-3.0f), -1},
      {Mathf::Clamp(5.0f, 10.0f, 0.0f), 10},  // a reversed range is not swapped
      {Mathf::Clamp01(1.5f), 1},
      {Mathf::Lerp(0, 10, 2), 10},
      {Mathf::LerpUnclamped(0, 10, 2), 20},
      {Mathf::InverseLerp(0, 10, 5), 0.5f},
      {Mathf::InverseLerp(0, 10, 20), 1},
      {Mathf::InverseLerp(2, 2, 5), 0},
      {Mathf::MoveTowards(0, 10, 3), 3},
      {Mathf::MoveTowards(0, 2, 3), 2},
      {Mathf::Repeat(7, 3), 1},
      {Mathf::Repeat(-1, 3), 2},
      {Mathf::PingPong(2.5f, 2), 1.5f},
      {Mathf::PingPong(5, 2), 1},
      {Mathf::DeltaAngle(10, 350), -20},
      {Mathf::DeltaAngle(350, 10), 20},
      {Mathf::DeltaAngle(0, -180), 180},
      {Mathf::LerpAngle(350, 10, 0.5f), 360},
      {Mathf::Deg2Rad * 180, Mathf::PI},
      {Mathf::Rad2Deg * Mathf::PI, 180},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FLOAT_EQ(cases[i].expected, cases[i].actual) << i;
  // 1e-7 is about one float step above 1 and still counts as equal, while 1e-5 does not. The
  // denormal row needs an absolute floor, because a purely relative tolerance shrinks to nothing
  // beside zero.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-45f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
}

TEST(Mathf, RoundingHalfToEven) {
  struct Case {
    float value;
    int32_t toInt;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, and 2.5000002 is the next float
  // above the tie. Values beyond int32 stop at its limits and NaN gives 0, where a bare cast would
  // be undefined behaviour.
  const Case cases[] = {
      {0.5f, 0},          {1.5f, 2},
      {2.5f, 2},          {-0.5f, 0},
      {-1.5f, -2},        {2.5000002f, 3},
      {-2.6f, -3},        {3e9f, INT32_MAX},
      {-3e9f, INT32_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.toInt, base::RoundToInt(c.value)) << c.value;
  EXPECT_EQ(2.0, base::RoundHalfToEven(2.5));
  EXPECT_EQ(-2.0, base::RoundHalfToEven(-2.5));
  // Since -0.0 equals 0.0, only the sign bit can show that the negative zero was kept.
  EXPECT_TRUE(std::signbit(base::RoundHalfToEven(-0.5)));
  // Far outside any 64-bit integer, so rounding by way of an integer conversion would fail here.
  EXPECT_EQ(1e300, base::RoundHalfToEven(1e300));
  EXPECT_EQ(-1, base::FloorToInt(-0.5f));
  EXPECT_EQ(0, base::CeilToInt(-0.5f));
  EXPECT_FLOAT_EQ(2.0f, Mathf::Round(2.5f));
}

TEST(Vector3, EngineConventions) {
  // An approximate equality is enough here: without the cut-off the result would have length 1,
  // nowhere near zero.
  EXPECT_EQ(Vector3::zero(), Vector3(1e-6f, 0, 0).normalized());  // below 1e-5 normalises to zero
  ExpectNear({0.6f, 0.8f, 0}, Vector3(3, 4, 0).normalized());
  EXPECT_FLOAT_EQ(5, Vector3(3, 4, 0).magnitude());
  EXPECT_FLOAT_EQ(25, Vector3(3, 4, 0).sqrMagnitude());
  EXPECT_FLOAT_EQ(5, Vector3::Distance({1, 1, 1}, {4, 5, 1}));
  // The operand order matters: swapping the two would give down.
  ExpectNear(Vector3::up(), Vector3::Cross(Vector3::forward(), Vector3::right()));

  struct AngleCase {
    Vector3 from, to;
    float angle, signedAboutUp;
  };
  // Swapping the two vectors flips the signed angle but not the plain one. Opposite vectors have a
  // zero cross product and so no side to choose; the sign then comes out positive. The last row is
  // parallel to right, so its angle is 0 however its tiny length is handled.
  const AngleCase angles[] = {
      {Vector3::forward(), Vector3::right(), 90, 90}, {Vector3::right(), Vector3::forward(), 90, -90},
      {Vector3::right(), Vector3::left(), 180, 180},  {Vector3::right(), {2, 0, 0}, 0, 0},
      {Vector3::zero(), Vector3::right(), 0, 0},  // the 1e-15 guard
      {{1e-8f, 0, 0}, Vector3::right(), 0, 0},
  };
  for (const auto& c : angles) {
    EXPECT_NEAR(c.angle, Vector3::Angle(c.from, c.to), 1e-3f);
    EXPECT_NEAR(c.signedAboutUp, Vector3::SignedAngle(c.from, c.to, Vector3::up()), 1e-3f);
  }

  // Length 5 is scaled by 1/5 to fit a limit of 1; under a limit of 10 the vector stays as it is.
  ExpectNear({0.6f, 0.8f, 0}, Vector3::ClampMagnitude({3, 4, 0}, 1));
  ExpectNear({3, 4, 0}, Vector3::ClampMagnitude({3, 4, 0}, 10));
  ExpectNear({3, 0, 0}, Vector3::MoveTowards({}, {10, 0, 0}, 3));
  ExpectNear({1, 0, 0}, Vector3::MoveTowards({}, {1, 0, 0}, 3));
  // The factor 2 is held to 1 here, while the unclamped form extrapolates to 20.
  ExpectNear({10, 0, 0}, Vector3::Lerp({}, {10, 0, 0}, 2));
  ExpectNear({20, 0, 0}, Vector3::LerpUnclamped({}, {10, 0, 0}, 2));
  // Equality holds within a difference shorter than 1e-5.
  EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1.000001f, 0, 0));
  EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1.00002f, 0, 0));
}

TEST(Vector2, EngineConventions) {
  EXPECT_EQ(Vector2::zero(), Vector2(0, 1e-6f).normalized());
  EXPECT_NEAR(90, Vector2::Angle({1, 0}, {0, 1}), 1e-4f);
  // Positive runs from +x towards +y.
  EXPECT_NEAR(90, Vector2::SignedAngle({1, 0}, {0, 1}), 1e-4f);
  EXPECT_NEAR(-90, Vector2::SignedAngle({0, 1}, {1, 0}), 1e-4f);
  EXPECT_EQ(0, Vector2::Angle({}, {0, 1}));
  EXPECT_FLOAT_EQ(5, Vector2::Distance({0, 0}, {3, 4}));
  EXPECT_TRUE(Vector2(0.6f, 0.8f) == Vector2::ClampMagnitude({3, 4}, 1));
  EXPECT_TRUE(Vector2(2, 0) == Vector2::MoveTowards({}, {5, 0}, 2));
  EXPECT_TRUE(Vector2(1, 2) == static_cast<Vector2>(Vector3(Vector2(1, 2))));
}

TEST(Quaternion, EulerOrderAndBack) {
  struct Case {
    Vector3 euler, input, output;
  };
  // The fourth row tells the order apart: X takes forward to down, which Y then leaves alone,
  // whereas Y first would end at right. In the last row Z takes up to left and Y takes left to
  // forward.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      // Z applies first, then X, then Y.
      {{90, 90, 0}, Vector3::forward(), Vector3::down()},
      {{0, 90, 90}, Vector3::up(), Vector3::forward()},
  };
  for (const auto& c : cases) ExpectNear(c.output, Quaternion::Euler(c.euler) * c.input);

  struct BackCase {
    Vector3 euler, angles;
  };
  // Angles come back in 0 to 360, so -10 reads 350. A pitch of 100 passes the pole and returns as
  // the equivalent 80, 180, 180. At a pitch of exactly 90, yaw and roll turn about the same axis,
  // and the turn is reported as yaw.
  const BackCase backs[] = {
      {{30, 45, 60}, {30, 45, 60}},  {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{100, 0, 0}, {80, 180, 180}}, {{90, 30, 0}, {90, 30, 0}}, {{0, 0, 0}, {0, 0, 0}},
      {{0, 360, 0}, {0, 0, 0}},
  };
  for (const auto& c : backs) {
    const Vector3 angles = Quaternion::Euler(c.euler).eulerAngles();
    // These are degrees recovered from float components, so they need more slack than the default
    // 1e-5.
    ExpectNear(c.angles, angles, 2e-3f);
    // Different triples can mean one rotation, so the angles are also turned back into a
    // quaternion and compared.
    ExpectSameRotation(Quaternion::Euler(c.euler), Quaternion::Euler(angles));
    EXPECT_GE(angles.y, 0);
    EXPECT_LT(angles.y, 360);
  }
}

TEST(Quaternion, LookRotationAndTurns) {
  const Quaternion turn90 = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(turn90, Quaternion::LookRotation(Vector3::right()));
  // A zero direction gives nothing to look along and falls back to no rotation.
  ExpectSameRotation(Quaternion::identity(), Quaternion::LookRotation(Vector3::zero()));
  ExpectNear(Vector3::up(), Quaternion::LookRotation(Vector3::up()) * Vector3::forward());  // up parallel
  ExpectNear(Vector3(1, 0, 1).normalized(), Quaternion::LookRotation({2, 0, 2}) * Vector3::forward());
  // This up hint is already perpendicular to the view direction, so it survives exactly apart from
  // its length.
  const Quaternion tilted = Quaternion::LookRotation({0, 0, 1}, {1, 1, 0});
  ExpectNear(Vector3(1, 1, 0).normalized(), tilted * Vector3::up());

  ExpectSameRotation(turn90, Quaternion::AngleAxis(90, Vector3::up()));
  ExpectSameRotation(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::zero()));
  ExpectNear(Vector3::right(),
             Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward());
  // Opposite directions leave the turning axis open, so the check covers where forward ends up and
  // not the rotation itself.
  ExpectNear(Vector3::back(),
             Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward());

  EXPECT_NEAR(90, Quaternion::Angle(Quaternion::identity(), turn90), 1e-3f);
  EXPECT_EQ(0, Quaternion::Angle(turn90, turn90));
  EXPECT_TRUE(Quaternion::Inverse(turn90) * turn90 == Quaternion::identity());
  ExpectSameRotation(Quaternion::Euler(0, 135, 0), Quaternion::Euler(0, 45, 0) * turn90);

  ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(Quaternion::identity(), turn90, 0.5f));
  ExpectSameRotation(turn90, Quaternion::Slerp(Quaternion::identity(), turn90, 2));
  ExpectSameRotation(Quaternion::Euler(0, 180, 0),
                     Quaternion::SlerpUnclamped(Quaternion::identity(), turn90, 2));
  // At the halfway point a normalised Lerp and a Slerp agree; at a third they do not (about 29.3
  // against 30 degrees), so this check needs the true arc.
  ExpectSameRotation(Quaternion::Euler(0, 30, 0),
                     Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 1.0f / 3));
  // The shorter arc is taken even when the target's sign is flipped.
  const Quaternion flipped{-turn90.x, -turn90.y, -turn90.z, -turn90.w};
  ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(Quaternion::identity(), flipped, 0.5f));
  ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Lerp(Quaternion::identity(), flipped, 0.5f));
  // The step limit is in degrees: 30 of the 90 are covered.
  EXPECT_NEAR(30,
              Quaternion::Angle(Quaternion::identity(),
                                Quaternion::RotateTowards(Quaternion::identity(), turn90, 30)),
              1e-3f);
  // A zero quaternion has no direction to scale, so the identity is returned.
  ExpectSameRotation(Quaternion::identity(), Quaternion::Normalize({0, 0, 0, 0}));
}

TEST(Color, HtmlTextAndBlending) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  // Short forms double each digit, so 8 becomes 0x88, and a missing alpha means opaque. Names
  // ignore case, as Grey shows, while hex text needs its hash and exactly 3, 4, 6 or 8 digits in
  // these rows.
  const Case cases[] = {
      {"#FF8000", Color(1, 128 / 255.0f, 0, 1)},
      {"#ff800080", Color(1, 128 / 255.0f, 0, 128 / 255.0f)},
      {"#f80", Color(1, 0x88 / 255.0f, 0, 1)},
      {"#F808", Color(1, 0x88 / 255.0f, 0, 0x88 / 255.0f)},
      {"red", Color::red()},
      {"Grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
      {"#GG0000", std::nullopt},
      {"FF0000", std::nullopt},
      {"#12345", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = Color::ParseHtmlString(c.text);
    EXPECT_EQ(c.expected.has_value(), parsed.has_value()) << c.text;
    if (c.expected && parsed) {
      EXPECT_TRUE(*c.expected == *parsed) << c.text;
    }
  }
  EXPECT_EQ("FF8000", base::ToHtmlStringRGB(Color(1, 0.5f, 0)));  // 127.5 rounds to even 128
  // Channels are held to 0..1 before scaling: 2 gives FF and -1 gives 00.
  EXPECT_EQ("FF0000", base::ToHtmlStringRGB(Color(2, -1, 0)));
  EXPECT_EQ("69696980", base::ToHtmlStringRGBA(Color(105 / 255.0f, 105 / 255.0f, 105 / 255.0f, 0.5f)));
  EXPECT_EQ("00000000", base::ToHtmlStringRGBA(Color::clear()));
  EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color::Lerp(Color::black(), Color::white(), 0.5f));
  EXPECT_TRUE(Color::white() == Color::Lerp(Color::black(), Color::white(), 3));
  EXPECT_EQ("FFEB04", base::ToHtmlStringRGB(Color::yellow()));
}

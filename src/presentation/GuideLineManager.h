#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "battle/shots/ShotLinks.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace halvane {

// The running stage's guide-line drawer, on the in-game root: straight aim lines, a bullet's
// path with its bounces off map objects, arcs and pooled warning circles. It keeps no record
// of what it drew: every drawing answers the action that removes it, which the caller runs
// when the attack fires or the actor leaves. While enabled it is the shots' guide-line link.
class GuideLineManager : public engine::Component, public ShotGuideLineLink {
 public:
  using Removal = std::function<void()>;
  static constexpr const char* LineName = "DrawnLine3D";
  static constexpr const char* ArcName = "DrawnArc3D";
  static constexpr const char* CircleTemplate = "WarnFX_Circle";
  // The radius of the warning circle an exploding bullet shows.
  static constexpr float ExplosionRadius = 5;

  std::string LineTexture2D;
  float LineWidth = 1;
  base::Color lineColor{1, 0.3f, 0.3f, 0.8f};
  base::Color circleColor{1, 0.3f, 0.3f, 0.5f};  // kept for the template; no drawing uses it
  float startDegree = 0;

  Removal DrawLine(const base::Vector3& start, const base::Vector3& end);
  Removal DrawLine(const base::Vector3& start, const base::Vector3& direction, float distance);
  // The bullet's path: up to reactionCount bounces off the map objects it reacts to.
  Removal DrawLine(const base::Vector3& start, const base::Vector3& direction, float distance,
                   int32_t reactionCount, const MSP_Shot_Bullet& bullet);
  // An arc through both points, bulging upward by the half angle in degrees; a half angle whose
  // sine or tangent is zero gives no arc (logged) and an action that does nothing.
  Removal DrawArc(const base::Vector3& start, const base::Vector3& end, float halfAngle);
  // The same, plus a warning circle at the end for a bullet that explodes on the ground.
  Removal DrawArc(const base::Vector3& start, const base::Vector3& end, float halfAngle,
                  const MSP_Shot_Bullet& bullet);
  // The pooled warning effect at the centre, scale radius x 0.25, under the hit-effect root;
  // its removal returns it only while the pool still counts it as out.
  Removal DrawCircle(const base::Vector3& center, float radius);

  // The bullet's reaction to a map object: 0 unless the object's parent is a tile object whose
  // type the bullet lists with a reaction.
  static int32_t ReactionOfOBJ(const MSP_Shot_Bullet& bullet, const engine::GameObject* object);

  void Test_DrawLine() { DrawLine(base::Vector3(0, 0, 0), base::Vector3(10, 0, 10)); }
  void Test_DrawArc() { DrawArc(base::Vector3(0, 0, 0), base::Vector3(10, 0, 10), 45); }
  void Test_DrawCircle() { DrawCircle(base::Vector3(0, 0, 0), 1); }

  // ---- the shots' guide-line link ----
  Removal DrawWarningCircle(const base::Vector3& center, float radius) override {
    return DrawCircle(center, radius);
  }
  Removal DrawGuideLine(const base::Vector3& from, const base::Vector3& direction, float length,
                        int32_t reflections, const MSP_Shot_Bullet* bullet) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Removal Draw(std::vector<base::Vector3> points, bool arc);
  float Width() const;
};

}  // namespace halvane

// The actor's tint, rotation checks, action permissions and animation freeze.
#include <algorithm>
#include <cmath>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorParts.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"

namespace halvane {

using base::Color;
using base::Vector3;

namespace {

bool IsShadowName(const std::string& name) {
  return name == "Shadow_Circle_01" || name == "Shadow_Circle_01_Feather_01" || name == "Shadow" ||
         name == "TeamColor";
}

double Now() { return engine::Clock().MonotonicSeconds(); }

}  // namespace

void AIActor::SetCurrentColor(const Color& color) {
  currentColor_ = color;
  for (auto& part : modelSprites())
    if (part.modelSprite) part.modelSprite->color = color;
}

void AIActor::Init_EffectsTransform() {
  // The old list may still name the sprites of a model destroyed since (a pooled actor's last
  // model): only those still under the actor are recoloured, none is touched through the list.
  const auto live = gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
  currentColor_ = baseColor;
  for (const auto& part : modelSprites()) {
    if (part.modelSprite && std::find(live.begin(), live.end(), part.modelSprite.Get()) != live.end())
      part.modelSprite->color = baseColor;
  }
  modelSprites().clear();
  // A new model without a shadow must not keep the destroyed model's.
  shadowSprites = nullptr;
  for (engine::SpriteRenderer* r : live) {
    if (IsShadowName(r->name())) {
      shadowSprites = r;
    } else {
      modelSprites().push_back({r, {}});
    }
  }
}

void AIActor::SetSpriteColor(std::vector<ModelSpritesEffect>& sprites, const Color& color, float duration) {
  if (ActorMotionLinks::Get().CantShowETCEffect()) return;
  for (auto& part : sprites) {
    if (!part.modelSprite) continue;
    // A flash replaces the last one: the old tween would pull the colour its own way.
    part.colorTweener.Kill();
    part.modelSprite->SetEnabled(true);
    part.modelSprite->color = color;
    part.colorTweener =
        engine::Tween::Color(part.modelSprite.Get(), currentColor_, duration).SetEase(engine::Ease::Linear);
  }
}

void AIActor::SetSpriteFade(std::vector<ModelSpritesEffect>& sprites, float alpha, float duration) {
  for (auto& part : sprites) {
    if (!part.modelSprite) continue;
    part.colorTweener.Kill();
    part.modelSprite->SetEnabled(true);
    part.colorTweener =
        engine::Tween::Fade(part.modelSprite.Get(), alpha, duration).SetEase(engine::Ease::Linear);
  }
}

void AIActor::ResetSpriteColor(std::vector<ModelSpritesEffect>& sprites) {
  if (ActorMotionLinks::Get().CantShowHitEffect()) return;
  for (auto& part : sprites) {
    if (!part.modelSprite) continue;
    part.modelSprite->color = currentColor_;
    if (part.colorTweener.IsActive()) part.colorTweener.Kill();
    part.colorTweener = engine::Tween();
  }
}

float AIActor::GetFixedHeight() const {
  const engine::BoxCollider* supple = ActorParts::SuppleBody(*this);
  if (!supple) return transform()->position().y;
  return supple->size.y * supple->transform()->lossyScale().y;
}

Vector3 AIActor::GetFixedHead() const {
  const float h = GetFixedHeight();
  const float tilt = ActorMotionLinks::Get().AngleOf2D() * GameUtils::kDeg2Rad;
  return {0, h, std::fabs(h * std::tan(tilt))};
}

bool AIActor::CanRotate() const {
  if (!canRotate_) return false;
  // Without an animator no animation counts as idling or walking.
  const engine::Animator* animator = ActorParts::ModelAnimator(*this);
  return animator && (animator->IsName("Idle") || animator->IsName("Walk"));
}

bool AIActor::CheckRotateTime() const { return Now() - RotateTime > RotatePeriod(); }

bool AIActor::CheckHaveToRotate() const {
  if (!target || !target->CheckActive()) return false;
  Vector3 a = (target->transform()->position() - transform()->position()).normalized();
  a.y = 0;
  Vector3 b = ActorParts::RotationTransform(*this)->forward().normalized();
  b.y = 0;
  const float angle = Vector3::Angle(a, b);
  return !(-RotateAccuracy() < angle && angle < RotateAccuracy());
}

void AIActor::StartAutoRotateTimer(float seconds) {
  SetIsMovingAutoRotate(true);
  // The old timer would end the new period early.
  moveControlTimer.Dispose();
  moveControlTimer = engine::Timer(seconds, [this] { SetIsMovingAutoRotate(false); });
  moveControlTimer.AddTo(this);
}

void AIActor::KillMoveTweeners() {
  if (RotateTweener.IsActive()) RotateTweener.Kill();
  RotateTweener = engine::Tween();
}

void AIActor::SetModelScaleX(int32_t x) {
  engine::Transform* scale = ActorParts::ModelScale(*this);
  if (!scale) return;
  if (baseScale == 0) baseScale = scale->localScale().z;
  scale->SetLocalScale(Vector3(baseScale * static_cast<float>(x), baseScale, baseScale));
}

void AIActor::SetRestrictAnimation() {
  const double now = Now();
  if (now - RestrictAnimationUpdateTime < 0.1) return;
  engine::Animator* animator = ActorParts::ModelAnimator(*this);
  if (!animator) return;
  RestrictAnimationUpdateTime = now;
  animator->speed = status().GetStatus_Type_Restrict_Animation(0.0f) >= 1 ? 0.0f : 1.0f;
}

}  // namespace halvane

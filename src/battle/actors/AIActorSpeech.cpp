// Speech and icon bubbles over the actor, its height and head point, and the debug hooks
// that print or re-place them.
#include <cmath>

#include "base/Format.h"
#include "base/Mathf.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorOverheadLink.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "platform/CrashReporter.h"

namespace halvane {

namespace {

// A vector as the engine prints one.
std::string Text(const base::Vector3& v) { return base::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

// Disposes what the field holds before storing the next subscription, so a replaced one is never
// left running. The speech methods below pass an empty one first: the old subscription is then
// gone before the overhead link is asked for a new bubble, and the field is already empty if no
// link exists.
void Replace(engine::Subscription& field, engine::Subscription next) {
  field.Dispose();
  field = std::move(next);
}

}  // namespace

// ---------------------------------------------------------------- speech

void AIActor::StartSpeech() {
  // Runs ahead of the checks, so a call that finds nothing to start still ends the speech that was
  // running.
  Replace(speechInterval, engine::Subscription());
  ActorOverheadLink* overhead = ActorOverhead::link;
  if (!overhead || overhead->CantShowETCEffect() || !overhead->HasRandomSpeech(this)) return;
  speechInterval = overhead->StartRandomSpeech(this);
}

void AIActor::SetSpeech(const std::string& text) {
  Replace(speechInterval, engine::Subscription());
  if (ActorOverheadLink* overhead = ActorOverhead::link) speechInterval = overhead->AddBubble(this, text, 2);
}

// Shares speechInterval with SetSpeech and SetIcon_Force, so the latest call of the three replaces
// what the others put up. The caller chooses the time here, where SetSpeech passes a fixed 2.
void AIActor::SetSpeech_Force(const std::string& text, float seconds) {
  Replace(speechInterval, engine::Subscription());
  if (ActorOverheadLink* overhead = ActorOverhead::link) {
    speechInterval = overhead->AddBubble_Changeable(this, text, seconds);
  }
}

void AIActor::SetIcon_Force(const std::string& iconKey, float seconds) {
  Replace(speechInterval, engine::Subscription());
  if (ActorOverheadLink* overhead = ActorOverhead::link) {
    speechInterval = overhead->AddIconBubble(this, iconKey, seconds);
  }
}

// ---------------------------------------------------------------- height and head

float AIActor::GetHeight() const {
  const float originY = transform()->position().y;
  const engine::Collider* volume = suppleCollider.Get();
  if (!volume) return originY;
  const engine::Bounds bounds = volume->bounds();
  // The top of the bounds measured from the actor's origin: centre 1.5, half height 1 and origin
  // 0.5 give 1.5 + 1 - 0.5 = 2.
  return bounds.center.y + bounds.extents.y - originY;
}

// Returns an offset from the actor's origin, not a world point: x stays 0, y is the height and z
// is a depth that grows with the height.
base::Vector3 AIActor::GetHead() const {
  const float height = GetHeight();
  float depth = height * std::tan(ActorOverhead::AngleOf2D * base::Mathf::Deg2Rad);
  if (actorType == GameDefine::AiActorType::Monster) {
    // A monster's head mark stands back by half the depth of its model's box.
    const ModelActorLink* model = ModelActor.Get();
    const engine::Collider* volume = model ? model->heightCollider.Get() : nullptr;
    // The cast gives null for a null collider too, so the one test below covers no model, no
    // collider and a collider of another shape.
    const auto* box = dynamic_cast<const engine::BoxCollider*>(volume);
    if (box) {
      // The box size is unscaled, hence the factor for the transform's own scale: a size of 1.2 at
      // scale 1.5 adds 1.2 * -0.5 * 1.5 = -0.9.
      depth += box->size.z * -0.5f * transform()->localScale().z;
    } else if (model && model->AiActor) {
      // Reported only for a model that has its AiActor set. The depth then keeps the value from
      // the angle alone.
      platform::CrashReporter::Instance().Log(
          name() + (volume ? " is Not Exist BoxCollider." : " is height Collider Null."));
    }
  }
  // The sum above can be negative, so its sign is dropped and z is zero or more.
  return {0, height, std::fabs(depth)};
}

// ---------------------------------------------------------------- debug hooks

void AIActor::Test_BoxColliderSize() const {
  const engine::Collider* body = collider.Get();
  if (!body) return;
  const engine::Bounds bounds = body->bounds();
  // Extents are half sizes, so a box 2 wide is logged as 1.
  engine::WriteLog(engine::LogLevel::Info, base::Format("{0} Test_BoxColliderSize {1} {2}", name(),
                                                        bounds.extents.x, bounds.extents.y));
}

void AIActor::Test_GetHeight() const {
  engine::WriteLog(engine::LogLevel::Info, base::Format("{0} GetHeight {1}", name(), GetHeight()));
}

void AIActor::Test_GetHead() const {
  const base::Vector3 head = GetHead();
  engine::WriteLog(engine::LogLevel::Info,
                   base::Format("{0} GetHead ({1}, {2}, {3})", name(), head.x, head.y, head.z));
}

void AIActor::Test_GetLossyScale() const {
  const base::Vector3 own = transform()->lossyScale();
  const HPSliderLink* bar = hpSlider.Get();
  const base::Vector3 barScale = bar ? bar->transform()->lossyScale() : base::Vector3();
  engine::WriteLog(engine::LogLevel::Info,
                   base::Format("{0} GetLossyScale {1} {2}", name(), Text(own), Text(barScale)));
}

void AIActor::Test_ResetHPSlider() {
  HPSliderLink* bar = hpSlider.Get();
  if (!bar) return;
  ActorOverheadLink* overhead = ActorOverhead::link;
  const float scaleX = transform()->localScale().x;
  // Cancels the actor's scale for values used as local positions: a scale of 2 gives 0.5. A scale
  // of 0 gives 1 and avoids the division.
  const float perScale = scaleX != 0 ? 1 / scaleX : 1;
  const base::Vector3 head = GetHead();
  base::Vector3 offset;
  if (GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero)) {
    bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
    bar->transform()->SetParent(transform(), false);
    bar->gameObject()->SetLayer(0);
    bar->SetNickname(overhead ? overhead->NickName() : std::string());
    bar->SetGauge_Player();
    bar->SetHPBar(false, false);
    const base::Vector3 base = (overhead ? overhead->HeroHPSliderOffset() : base::Vector3()) * perScale;
    bar->offsetWithoutHeight = base;
    bar->offset = base::Vector3(0, head.y + base.y, head.z + base.z);
    offset = bar->offset;
  } else {
    const base::Vector3 base = overhead ? overhead->MonsterHPSliderOffset(this) : base::Vector3();
    // Height and base offset are both rescaled: head 3, base 0.2 and scale 2 give a local y of
    // 1.6.
    offset = base::Vector3(0, head.y + base.y, head.z + base.z) * perScale;
  }
  bar->transform()->SetLocalPosition(offset);
  if (overhead) bar->transform()->SetRotation(overhead->CameraFacing());
  if (GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero)) bar->SetHPBar(true, false);
}

}  // namespace halvane

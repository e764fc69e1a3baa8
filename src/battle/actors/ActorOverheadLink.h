#pragma once

#include <string>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Subscription.h"

// What is shown over an actor and asked of the presentation and the stage: speech and icon
// bubbles of the mark manager, the graphics switch of minor effects, and the placement
// values of HP bars (offsets by kind, the player's nickname, the camera's facing). The
// actor presentation registers its implementation; without one no bubble is shown and the
// placement values are neutral.
namespace halvane {

class AIActor;

class ActorOverheadLink {
 public:
  virtual ~ActorOverheadLink() = default;
  // The graphics option switches minor effects off.
  virtual bool CantShowETCEffect() const = 0;
  // The actor has random speech lines.
  virtual bool HasRandomSpeech(const AIActor* actor) const = 0;
  // The mark manager's random speech stream for the actor.
  virtual engine::Subscription StartRandomSpeech(AIActor* actor) = 0;
  // A bubble shown for the seconds; the empty handle when none is shown. The changeable
  // bubble is the mark manager's choice for long texts.
  virtual engine::Subscription AddBubble(AIActor* actor, const std::string& text, float seconds) = 0;
  virtual engine::Subscription AddBubble_Changeable(AIActor* actor, const std::string& text,
                                                    float seconds) = 0;
  virtual engine::Subscription AddIconBubble(AIActor* actor, const std::string& iconKey, float seconds) = 0;
  // The actor's bubble goes (an actor going back to its pool).
  virtual void RemoveBubble(AIActor* /*actor*/) {}

  // HP bar placement: the party manager's hero offset, the monster manager's offset for the
  // monster's grade, the player's nickname and the rotation that faces the camera.
  virtual base::Vector3 HeroHPSliderOffset() const = 0;
  virtual base::Vector3 MonsterHPSliderOffset(const AIActor* monster) const = 0;
  virtual std::string NickName() const = 0;
  virtual base::Quaternion CameraFacing() const = 0;
};

struct ActorOverhead {
  static inline ActorOverheadLink* link = nullptr;
  // The stage camera's tilt in degrees, which places heads and HP bars.
  static inline float AngleOf2D = 60;
};

}  // namespace halvane

#pragma once

// What a hero asks of its HP bar and its model holder beyond the common actor links. The
// presentation's bar and model implement these beside HPSliderLink and ModelActorLink; a hero
// whose bar or model lacks one goes without that part.
#include "base/Vector3.h"

namespace engine {
class Animator;
}

namespace halvane {

class ModelActorLink;
class ReloadSlider;

// The reload gauge under a hero's HP bar (battle-royal ammunition).
class HPSliderReloadLink {
 public:
  virtual ~HPSliderReloadLink() = default;
  // The bar carries a reload gauge and it is switched on: the hero lifts the bar by its height.
  virtual bool HasShownReloadSlider() const = 0;
  // The gauge itself, which the hero's ammunition fills; none on a bar without one.
  virtual ReloadSlider* ReloadGauge() const { return nullptr; }
};

// The model holder of a hero: it takes the points and the animator of the model on show, and
// turns the model and its arms.
class PlayerModelHolderLink {
 public:
  virtual ~PlayerModelHolderLink() = default;
  // Takes from the model on show its animator, shadow, arm, scale, weapon and wing points and
  // main skin (not its aim mark, body volume, rigid body, part lists or material).
  virtual void TakeModelReferences(ModelActorLink& model) = 0;
  // The animator the holder took; none when the model has none.
  virtual engine::Animator* HolderAnimator() const = 0;
  // Turns the model toward the direction unless a turn is running.
  virtual void TryModelRotate(const base::Vector3& direction) = 0;
  // Sets the local angles of both arm points of a 2D model; nothing without arm points.
  virtual void TryArmRotate(const base::Vector3& eulerAngles) = 0;
};

}  // namespace halvane

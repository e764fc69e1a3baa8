#pragma once

// What a monster asks of the stage test scene's monster panel, which is built above the monsters:
// the strength of its push and shake reactions, and the hit that shows its status. The panel
// registers itself while it lives; elsewhere nothing is registered and the monsters react as
// their data says.
namespace halvane {

class Monster;

class MonsterTestSceneLink {
 public:
  virtual ~MonsterTestSceneLink() = default;
  // The panel's factors apply (the in-game root runs as the test scene).
  virtual bool InTestScene() const = 0;
  // The power of a push, a horizontal and a vertical shake, in place of the incoming power and
  // the monster's resistance.
  virtual float PushPower() const = 0;
  virtual float HorizontalPower() const = 0;
  virtual float VerticalPower() const = 0;
  // A monster starts its hit flash.
  virtual void OnHitFlash(Monster& monster) = 0;

  // The registered panel, or none; the answer only while it runs as the test scene.
  static MonsterTestSceneLink* Active() {
    return registered && registered->InTestScene() ? registered : nullptr;
  }
  static inline MonsterTestSceneLink* registered = nullptr;
};

}  // namespace halvane

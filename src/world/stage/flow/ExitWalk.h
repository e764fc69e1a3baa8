#pragma once

namespace halvane {

// What a tester's thumb does once a room is cleared, for the runs that play a stage by
// themselves. The controlled hero stands where the fight ended (auto-move stands still once no
// enemy is left), so where the room's way on is a door or a portal the move stick is held toward
// it until the next load begins, as a player walks the party out; a room that ends the stage
// needs no walk. Headless, where the screen draws no stick, one of the game's stick name is made
// for the purpose. Call Step once a frame; the stick is let go whenever there is nothing to walk to.
class ExitWalk {
 public:
  ExitWalk() = default;
  ExitWalk(const ExitWalk&) = delete;
  ExitWalk& operator=(const ExitWalk&) = delete;
  ~ExitWalk() { Release(); }
  void Step();
  // Lets go of the stick (the run ends or leaves the stage).
  void Release();

 private:
  bool holding_ = false;
};

}  // namespace halvane

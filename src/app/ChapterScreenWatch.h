#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {
class Transform;
}

namespace halvane::app {

class WindowMode;

// The window chapter play's eye on its screens. Every popup the play opens is checked for layout
// faults once it has stood still for SettleFrames (its tweens run out, its pictures and models in),
// once per screen name; every forced touch is checked each time it shows, after TouchCheckFrames;
// the lobby and each stage's HUD are checked at their moments (CheckNow, CheckFight). Each fault is
// printed as "Layout: NAME: FAULT" and Summary() tells which screens were checked. The stage card,
// the line-up and the hero detail are pictured once settled ("card-PLACE.png", "lineup-PLACE.png",
// "hero-detail.png"), and so are the first forced touches ("touch-N.png"): while one of them is
// settling the play holds its taps (Holding), so the picture shows it, not the next screen.
class ChapterScreenWatch {
 public:
  static constexpr int SettleFrames = 60;
  // The forced touches pictured ("touch-N.png"), the first ones of the play.
  static constexpr int PicturedTouches = 8;
  // Frames a forced touch stands before it is checked: its hole fitted, the play's tap not due yet.
  static constexpr int TouchCheckFrames = 4;

  // No pictures without a screenshot folder; the layout is checked either way.
  ChapterScreenWatch(WindowMode& window, std::filesystem::path screenshotDir,
                     std::function<void(const std::string&)> print);
  // The stage place the next card and line-up belong to.
  void SetPlace(int32_t place) { place_ = place; }
  // One frame of the play: counts how long each screen has stood, checks and pictures the settled.
  void Frame();
  // A screen to picture is on show and not settled yet.
  bool Holding() const { return holding_; }
  // The screen under root, checked now under the name (the fight's HUD a few seconds in).
  void CheckNow(const std::string& name, const engine::Transform* root);
  // The fight's HUD under root, checked now under the name as a screen, and for its buttons over
  // the room the window last drew, where the heroes walk.
  void CheckFight(const std::string& name, const engine::Transform* root);
  int faults() const { return faults_; }
  std::string Summary() const;

 private:
  // The picture's file name for a screen pictured at this place, empty for a screen not pictured
  // (or pictured already).
  std::string PictureName(const std::string& screen) const;
  void Check(const std::string& name, const engine::Transform* root);

  WindowMode& window_;
  std::filesystem::path screenshotDir_;
  std::function<void(const std::string&)> print_;
  int32_t place_ = 0;
  std::map<std::string, int, std::less<>> standing_;  // frames each open screen has been up
  std::set<std::string, std::less<>> checked_, pictured_;
  int faults_ = 0;
  int touches_ = 0;
  int touchesChecked_ = 0;
  bool holding_ = false;
};

}  // namespace halvane::app

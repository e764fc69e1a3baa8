/*
 * Follows the open popups frame by frame, and once one has stood long enough, takes its picture
 * and checks its layout, printing what it finds. Frame drives this and counts how long each popup
 * has stood, while CheckNow and CheckFight let a caller check a screen it names itself. All of
 * them share the set of checked names, so a screen's general check runs once, and a second set
 * does the same for pictures. Summary reports the totals gathered so far.
 */
#include "app/ChapterScreenWatch.h"

#include <utility>

#include "app/WindowMode.h"
#include "base/Format.h"
#include "debug/LayoutCheck.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "tutorial/TutorialManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "window/GameWindow.h"

namespace halvane::app {

ChapterScreenWatch::ChapterScreenWatch(WindowMode& window, std::filesystem::path screenshotDir,
                                       std::function<void(const std::string&)> print)
    : window_(window), screenshotDir_(std::move(screenshotDir)), print_(std::move(print)) {}

// An empty result means no picture is due: no folder, a screen that is not pictured, or a name
// already taken. The place is part of the name, so the card pictured as "card-3" is pictured again
// as "card-4" at the next place.
std::string ChapterScreenWatch::PictureName(const std::string& screen) const {
  if (screenshotDir_.empty()) return {};
  std::string name;
  if (screen == UI_PopUp_StageStart::Name) name = base::Format("card-{0}", place_);
  if (screen == UI_PopUp_StageStartPrepare::Name) name = base::Format("lineup-{0}", place_);
  if (screen == UI_PopUp_Heroes_HeroDescription::Name) name = "hero-detail";
  // The first forced touches, with what they dim and where they point.
  if (screen == TutorialManager::ForceTouchPopUp && touches_ < PicturedTouches)
    name = base::Format("touch-{0}", touches_ + 1);
  return name.empty() || pictured_.contains(name) ? std::string() : name;
}

void ChapterScreenWatch::Frame() {
  Core* core = Core::Instance();
  const auto* popUps = core ? dynamic_cast<const UIPopUpManager*>(core->uiPopUpManager.Get()) : nullptr;
  // Cleared before the early return, so a hold from the last frame does not outlast the popup
  // manager.
  holding_ = false;
  if (!popUps) return;
  std::map<std::string, const engine::Transform*, std::less<>> open;
  for (const auto& [name, object] : popUps->popUpBufferList)
    if (const engine::GameObject* shown = object.Get(); shown && shown->activeInHierarchy())
      open.emplace(name, shown->transform());
  // A screen that closed starts its count again when it comes back.
  for (auto it = standing_.begin(); it != standing_.end();)
    it = open.contains(it->first) ? std::next(it) : standing_.erase(it);
  for (const auto& [name, root] : open) {
    // A new entry starts at zero, so a popup's first frame counts as 1.
    const int stood = ++standing_[name];
    const std::string picture = PictureName(name);
    // Every forced touch is checked as it stands, before the play's tap on its hole: the hole
    // must take that tap, and nothing of the screens below may stand over the dimming block.
    if (name == TutorialManager::ForceTouchPopUp && stood == TouchCheckFrames) {
      // The count equals TouchCheckFrames once per showing, so each forced touch gets its own
      // number in the printed faults. Marking the name as checked keeps the general check at the
      // end of the loop from repeating it.
      ++touchesChecked_;
      checked_.insert(name);
      for (const std::string& fault : layoutcheck::LayoutFaults(root)) {
        ++faults_;
        print_(base::Format("Layout: {0} #{1}: {2}", name, touchesChecked_, fault));
      }
    }
    if (stood < SettleFrames) {
      // Only a screen whose picture is still due raises the hold, and one such screen is enough.
      // It drops in the frame that takes the picture.
      holding_ = holding_ || !picture.empty();
      continue;
    }
    // Past the settling frame nothing more happens until the popup closes and its count starts
    // again.
    if (stood > SettleFrames) continue;
    if (!picture.empty()) {
      // Marked before the attempt, so a picture that could not be saved is reported once and not
      // tried again.
      pictured_.insert(picture);
      if (name == TutorialManager::ForceTouchPopUp) ++touches_;
      const std::filesystem::path file = screenshotDir_ / (picture + ".png");
      std::string where, why;
      print_(window_.Picture(file, "", where, &why) ? "Screenshot " + picture + ": " + file.string()
                                                    : "Screenshot " + picture + ": not saved (" + why + ")");
    }
    if (!checked_.contains(name)) Check(name, root);
  }
}

// A null root leaves the name unchecked, so a later call with a real one still does the check.
void ChapterScreenWatch::CheckNow(const std::string& name, const engine::Transform* root) {
  if (root && !checked_.contains(name)) Check(name, root);
}

void ChapterScreenWatch::CheckFight(const std::string& name, const engine::Transform* root) {
  if (!root || checked_.contains(name)) return;
  Check(name, root);
  // Without a framed room only the general faults are reported, and since the name is now marked,
  // a later call does not make up for the room check.
  const std::optional<engine::Rect> room = window_.window().drawer().worldFramed();
  if (!room) return;
  for (const std::string& fault : layoutcheck::ControlsOver(root, *room, "the room")) {
    ++faults_;
    print_("Layout: " + name + ": " + fault);
  }
}

void ChapterScreenWatch::Check(const std::string& name, const engine::Transform* root) {
  checked_.insert(name);
  for (const std::string& fault : layoutcheck::LayoutFaults(root)) {
    ++faults_;
    print_("Layout: " + name + ": " + fault);
  }
}

// Forced touches share one popup name and so count as one screen, though the faults of each touch
// add to the total.
std::string ChapterScreenWatch::Summary() const {
  std::string names;
  for (const std::string& name : checked_) names += (names.empty() ? "" : ", ") + name;
  return base::Format("Layout: {0} screens checked, {1} faults ({2})", static_cast<int32_t>(checked_.size()),
                      faults_, names);
}

}  // namespace halvane::app

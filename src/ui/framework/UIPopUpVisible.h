#pragma once

#include <cstdint>
#include <memory>

#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace halvane {

// The view part of every popup template: how the popup stack treats it, its show and hide
// events, and the open and close sounds.
class UIPopUpVisible final : public engine::Component {
 public:
  // Flags, tested bit by bit.
  enum ViewOption : int32_t { None = 0, FullScreen = 2, NeverHide = 4, IgnoreBackKey = 8 };

  bool Has(ViewOption flag) const { return (ViewOptions & flag) != 0; }

  // Plays the open sound, then raises the show event; without one, switches the popup on.
  void Show();
  // Plays the close sound, switches the popup off, then raises the hide event.
  void Hide();

  int32_t ViewOptions = None;
  // None when the template sets no event: a script that takes the events over makes them.
  std::unique_ptr<engine::Event<>> ShowCallback;
  std::unique_ptr<engine::Event<>> HideCallback;
};

}  // namespace halvane

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/ui/UiDriver.h"
#include "support/TestSupport.h"
#include "window/GameWindow.h"

namespace halvane::popuptest {

// Draws a few frames of what is open, saves the picture (for a look, also beside
// HALVANE_KEEP_SCREENSHOT with `name` added to its stem) and checks that each popup's "Panel"
// lies inside it.
inline void ExpectPanelsDrawnInside(engine::TestHost& host, platform::GameWindow& window,
                                    const std::vector<engine::Component*>& popups, const std::string& name) {
  for (int i = 0; i < 5; ++i) {
    window.PumpEvents(host.engine());
    host.Step(0.01);
    window.DrawFrame();
  }
  std::string error;
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / (name + ".png");
  ASSERT_TRUE(window.SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT")) {
    std::filesystem::path copy(keep);
    copy.replace_filename(copy.stem().string() + "-" + name + copy.extension().string());
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  }
  for (engine::Component* popup : popups) {
    ASSERT_NE(nullptr, popup) << name;
    engine::Transform* panel = popup->transform()->Find("Panel");
    if (!panel) panel = popup->transform();  // a panel inside a window
    ASSERT_NE(nullptr, panel) << name;
    std::string path;
    for (engine::Transform* up = panel; up; up = up->parent())
      path = up->gameObject()->name() + (path.empty() ? "" : "/") + path;
    const auto rect = engine::UiDriver::ScreenRect(path);
    ASSERT_TRUE(rect) << path;
    SCOPED_TRACE(name + ": " + path);
    EXPECT_GE(rect->x, -0.5f);
    EXPECT_LE(rect->x + rect->width, static_cast<float>(window.pixelWidth()) + 0.5f);
    EXPECT_GE(rect->y, -0.5f);
    EXPECT_LE(rect->y + rect->height, static_cast<float>(window.pixelHeight()) + 0.5f);
  }
}

}  // namespace halvane::popuptest

#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/ui/UiDriver.h"
#include "window/GameWindow.h"

// What the rewards suites share to look at a popup: its node's path for the UI driver, and a
// picture of the window once the popup has settled.
namespace halvane::rewardstest {

// The node's path from its scene root, as the UI driver finds nodes.
inline std::string PathOf(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Draws a few frames, saves them to `file` (copied into $HALVANE_KEEP_SCREENSHOT_DIR where set, to
// look at by eye) and reads the picture's size back from the file. Call under
// ASSERT_NO_FATAL_FAILURE.
inline void SavePicture(platform::GameWindow& window, engine::TestHost& host, const std::filesystem::path& file,
                        PictureSize& size) {
  for (int i = 0; i < 5; ++i) {
    window.PumpEvents(host.engine());
    host.Step(0.01);
    window.DrawFrame();
  }
  std::string error;
  ASSERT_TRUE(window.SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_DIR"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  size.width = loaded->w;
  size.height = loaded->h;
  SDL_FreeSurface(loaded);
}

// The popup's panel lies within the picture's width, and with `alsoHeight` within its height too.
// Call under ASSERT_NO_FATAL_FAILURE.
inline void ExpectPanelInside(const engine::Transform* popup, const PictureSize& picture, bool alsoHeight = false) {
  const auto panel = engine::UiDriver::ScreenRect(PathOf(popup) + "/Panel");
  ASSERT_TRUE(panel);
  EXPECT_GE(panel->x, 0);
  EXPECT_LE(panel->x + panel->width, static_cast<float>(picture.width));
  if (alsoHeight) {
    EXPECT_GE(panel->y, 0);
    EXPECT_LE(panel->y + panel->height, static_cast<float>(picture.height));
  }
}

}  // namespace halvane::rewardstest

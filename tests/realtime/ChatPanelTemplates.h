#pragma once

// The plaza chat panel's templates as the content writes them, with the component types they
// name; unloaded again by the scope's end.
#include <gtest/gtest.h>

#include "engine/templates/DataTemplates.h"
#include "realtime/UI_SquareChatting.h"
#include "support/TestSupport.h"
#include "ui/framework/UiFrameworkInstall.h"

namespace halvane::testing {

struct ChatPanelTemplates {
  ChatPanelTemplates() {
    RegisterUiFrameworkComponentTypes();
    UI_SquareChatting::RegisterComponentTypes();
    engine::DataTemplates::UnloadAll();
    loaded = engine::DataTemplates::LoadFile(
        (testsupport::SourceDir() / "content/templates/ui/ingame/UI_SquareChatting.json").string());
  }
  ~ChatPanelTemplates() { engine::DataTemplates::UnloadAll(); }
  ChatPanelTemplates(const ChatPanelTemplates&) = delete;
  ChatPanelTemplates& operator=(const ChatPanelTemplates&) = delete;
  bool loaded = false;
};

}  // namespace halvane::testing

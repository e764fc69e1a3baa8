/*
 * Fills the chat slots of the shared core factories with functions that add the chat components to
 * the root they are given, and empties the slots again on uninstall.
 */
#include "realtime/ChatInstall.h"

#include "engine/GameObject.h"
#include "hub/CoreTemplate.h"
#include "realtime/ChattingManager.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/UI_SquareChatting.h"

namespace halvane {

void InstallChat() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.chattingManager = [](engine::GameObject& root) -> ChattingManagerLink* {
    return root.AddComponent<ChattingManager>();
  };
  managers.photonChatManager = [](engine::GameObject& root) -> PhotonChatManagerLink* {
    return root.AddComponent<PhotonChatManager>();
  };
  // The panel's templates are content; their types are named there.
  UI_SquareChatting::RegisterComponentTypes();
}

// Only the two factories are cleared; the registered panel component types stay.
void UninstallChat() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.chattingManager = nullptr;
  managers.photonChatManager = nullptr;
}

}  // namespace halvane

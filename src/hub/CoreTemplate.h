#pragma once

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace halvane {

class Core;
class AppLovinMaxManagerLink;
class InstantDeviceIDLink;
class LocalNotificationManagerLink;
class SignalRLoadingUILink;
class SignalRManagerLink;
class OutGameServerLink;
class ShotSelectManagerLink;
class UIPopUpManagerLink;
class OutGameScreensLink;
class ChattingManagerLink;
class PhotonChatManagerLink;

// Where the subsystems built on the hub put their managers into its template. A factory set here
// adds the component the hub's field refers to, at the stand-in's place in the build order; a
// field without a factory (or whose factory gives none) gets its recording stand-in. The game's
// program fills them before the hub is made; the hub's own tests leave them empty.
struct CoreManagerFactories {
  template <class Link>
  using Factory = std::function<Link*(engine::GameObject& root)>;
  Factory<InstantDeviceIDLink> instantDeviceID;
  Factory<SignalRLoadingUILink> signalRLoadingUI;
  Factory<SignalRManagerLink> signalRManager;
  Factory<OutGameServerLink> outGameServer;
  Factory<ShotSelectManagerLink> shotSelectManager;
  Factory<UIPopUpManagerLink> uiPopUpManager;
  Factory<OutGameScreensLink> outGameScreens;
  // The platform services' reminder scheduler and rewarded-ad manager.
  Factory<LocalNotificationManagerLink> localNotificationManager;
  Factory<AppLovinMaxManagerLink> appLovinMaxManager;
  // The platform services' managers (the iOS bridge, the four sign-in wrappers): adds them to
  // the hub's object and wires the hub's fields. Unset, those fields stay none.
  std::function<void(engine::GameObject& root, Core& core)> platformServices;
  // The local data reset (Core::gameDataManager): adds it to the hub's object and wires the
  // hub's field. Unset, the field stays none.
  std::function<void(engine::GameObject& root, Core& core)> gameDataManager;
  // The UI framework's effect root and back key (Core::uiEffectManager, Core::backKeyManager).
  // Unset, those fields stay none.
  std::function<void(engine::GameObject& root, Core& core)> uiFramework;
  // The tutorial director (Core::tutorialManager): adds it to the hub's object and wires the
  // hub's field. Unset, the field stays none.
  std::function<void(engine::GameObject& root, Core& core)> tutorialManager;
  // The chat's message store and connection.
  Factory<ChattingManagerLink> chattingManager;
  Factory<PhotonChatManagerLink> photonChatManager;
  // The lobby diorama's pool keeper (Core::mainmenu_ui_autoPlayManager). Unset, the field stays
  // none.
  std::function<void(engine::GameObject& root, Core& core)> autoPlayManager;
  // The automated chapter play (Core::autoTestManager). Unset, the field stays none.
  std::function<void(engine::GameObject& root, Core& core)> autoTestManager;
};
CoreManagerFactories& CoreTemplateManagers();

// The hub's object template.
inline constexpr std::string_view CoreTemplatePath = "StartLoader/Core";

// Registers "StartLoader/Core" with the engine's templates: the object named "Core" with the
// hub and every manager it refers to, wired. Managers of subsystems not built yet are their
// recording stand-ins. The fonts of the font library at the time the template is built become
// the language manager's fonts.
void RegisterCoreTemplate();

// What the boot loader does with the template ("Core / Load", "Core / Init",
// "Core / ManagedStart_0"): any object named "Core" goes, a new one is made from the template
// and kept across scene loads, bound, and started; `onStep` hears each start step. Null when the
// template is not registered.
class Core;
Core* InstantiateAndStartCore(std::function<void(std::string_view step)> onStep = {});

// ---- the asset delivery's manager ----
// The boot subsystem, built on the hub, puts its asset delivery manager into the template here:
// set before the hub is made, it adds the component to the hub's object and wires
// Core::addressableAssetManager. The hub's own tests leave it empty (the field stays none).
}  // namespace halvane
namespace engine {
class GameObject;
}
namespace halvane {
using AddressableAssetManagerFactory = std::function<void(engine::GameObject& root, Core& core)>;
AddressableAssetManagerFactory& CoreTemplateAddressableAssetManager();

}  // namespace halvane

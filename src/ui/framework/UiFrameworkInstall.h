#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace halvane {

// The shared UI pieces' templates.
namespace UiFrameworkTemplates {
// The boot's event system with its drag threshold controller.
inline constexpr std::string_view EventSystem = "StartLoader/EventSystem";
// The start scene's loading canvas: the stepped bar and the semi-loading overlay.
inline constexpr std::string_view StartLoaderCanvas = "StartLoader/LoadingCanvas";
// The stepped loading bar (slider, "Text_Percent", "Text_What").
inline constexpr std::string_view ProgressBar = "UI/Common/SequentialProgressBar";
// The in-game loader with its canvas and bar.
inline constexpr std::string_view GamePlayLoader = "GamePlayLoader/GamePlayLoader";
}  // namespace UiFrameworkTemplates

// Registers the shared UI pieces' component types (and the in-game loader's) for the data
// templates; runs before the content's templates load.
void RegisterUiFrameworkComponentTypes();
// Puts the data reset manager, the popup root, the effect root and the back key into the hub's
// template (Core::gameDataManager, uiPopUpManager, uiEffectManager, backKeyManager) and registers
// the popups' back-key operations.
void InstallUiFramework();
// Makes the content's back-key table the one every back key starts with; false (with the reason)
// when the table is refused.
bool LoadBackKeyTable(const std::filesystem::path& contentDir, std::string* error);

}  // namespace halvane

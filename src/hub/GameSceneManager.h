#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/Subscription.h"

namespace halvane {

// The hub's scene loader: loads a scene by name, replacing the loaded ones or adding to them,
// with the forced semi network overlay as the loading view while it loads. Every restart of the
// app ("00_StartLoader") goes through it.
class GameSceneManager : public engine::Component {
 public:
  static constexpr std::string_view StartLoaderScene = "00_StartLoader";
  static constexpr std::string_view DataLoaderScene = "03_DataLoader";
  static constexpr std::string_view StartMenuScene = "04_StartMenu";
  static constexpr std::string_view MainMenuScene = "05_MainMenu";
  static constexpr std::string_view InGameScene = "04_InGame";
  static constexpr std::string_view OutGameScene = "04_OutGame";

  void LoadScene(std::string_view sceneName);
  void LoadSceneAdditive(std::string_view sceneName);
  // Shows the loading view at once; hides it 0.1 s (real time) later unless a load runs, hiding
  // is not allowed, or it is shown again in between.
  void SetLoadingView(bool isView);

  // The pending delayed hide of the loading view.
  engine::Subscription LoadingHideTimer;
  bool allowLadingViewHide = true;
  // A scene load is running: until it completes, requests to hide the loading view are ignored.
  bool isLoadScene = false;

 private:
  void Load(std::string_view sceneName, engine::LoadSceneMode mode);
};

}  // namespace halvane

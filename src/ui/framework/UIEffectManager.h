#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "ui/framework/UIPopUpManager.h"

namespace halvane {

// The root of full-screen UI effects shown over everything, with a pool of its own. While an
// effect shows (or the network flag of its template is set) the back key is ignored and a paused
// stage is not resumed.
class UIEffectManager final : public engine::Component {
 public:
  static constexpr std::string_view RootTemplate = "StartLoader/UIEffectManager";

  void Awake() override;

  // Switches the lobby and the popup root off and shows the effect on top of this root.
  void Show(std::string_view name);
  // Every shown effect goes back to the pool; one holding particle canvases a frame later, once
  // its canvases are started again. The lobby and the popup root come back when all have gone.
  void Hide();
  template <class T>
  T* Show(std::string_view name) {
    Show(name);
    const auto it = popUpBufferList.find(name);
    return it != popUpBufferList.end() && it->second ? it->second->GetComponent<T>() : nullptr;
  }
  // The effect's component while it is shown and active.
  template <class T>
  T* Get(std::string_view name) const {
    const auto it = popUpBufferList.find(name);
    return it != popUpBufferList.end() && it->second && it->second->activeSelf()
               ? it->second->GetComponent<T>()
               : nullptr;
  }

  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> popUpBufferList;
  engine::Ref<PopUpPools> poolManager;
  bool IsNetworkRun = false;
  bool IsViewPopUps = false;
  engine::Ref<engine::GameObject> latestOpen;

 private:
  void Restore();
  engine::Subscription nextFrame_;
};

}  // namespace halvane

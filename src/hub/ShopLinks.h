#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Task.h"

// What the hub's shop and rewarded-ad rules ask of the subsystems above it: the shop screens,
// the box-reveal popups, the game-server client and the ad service. Each later subsystem
// implements its link and registers it while it lives (the static slots hold no ownership);
// with nothing registered the rules give their neutral answers.
namespace halvane {

// A process-wide slot for one link; none until the implementing subsystem sets itself.
template <class Self>
class LinkSlot {
 public:
  static Self* Instance() { return instance_; }
  static void SetInstance(Self* link) { instance_ = link; }

 private:
  static inline Self* instance_ = nullptr;
};

// ---- the rewarded-video ad service ----
class RewardedVideoLink : public LinkSlot<RewardedVideoLink> {
 public:
  virtual ~RewardedVideoLink() = default;
  // A rewarded video is loaded for the platform's ad unit and ready to show.
  virtual bool IsAvailable_Video() const = 0;
};

// ---- the shop page popup ----
class ShopPageLink : public engine::Component {
 public:
  // Rebuilds the page from the shop rules.
  virtual engine::Task<void> RefreshView() = 0;
};

// ---- a popup that reveals the contents of a bought box ----
class RandomBoxPopupLink : public engine::Component {
 public:
  enum class RevealKind { Other, Costume, Equipment };
  // Costume: the hero-box reveal; Equipment: the equipment-box reveal.
  virtual RevealKind Kind() const = 0;
  // The hero-box reveal: the rewards, the keys of the heroes dissolved at once, and what the
  // dissolutions gave.
  virtual void SetView(const std::vector<MSP_ItemData>& rewards,
                       const std::vector<std::string>& dissolvedKeys,
                       const base::OrderedMap<std::string, double>& dissolutionItems) = 0;
  // The equipment-box reveal.
  virtual void SetView(const std::vector<MSP_ItemData>& rewards) = 0;
  // The popup's own close.
  virtual void Hide() = 0;
};

// ---- the popup manager and the lobby, as the shop rules use them ----
class ShopScreensLink : public LinkSlot<ShopScreensLink> {
 public:
  virtual ~ShopScreensLink() = default;
  // Hides the named popup when it is open.
  virtual void HidePopUp(std::string_view popUpName) = 0;
  // Shows the named shop page popup and gives it; none when showing failed.
  virtual ShopPageLink* ShowAndGetShopPage(std::string_view popUpName) = 0;
  // The named shop page while the popup manager holds it open; none otherwise.
  virtual ShopPageLink* GetOpenShopPage(std::string_view popUpName) = 0;
  // Shows the named box-reveal popup and gives it; none when there is no such popup.
  virtual RandomBoxPopupLink* ShowAndGetRevealPopUp(std::string_view popUpName) = 0;
  // The lobby's recommended-package button re-checks its offer (nothing while no lobby exists).
  virtual void RecommendedPackage_CheckEnable() = 0;
  // After a purchase: the shop window "UI_Shop_Halvane", when open, redraws and jumps to the
  // product group; the mini shop "UI_Popup_MiniShop_Halvane", when open, reopens its page for
  // the shop type. Nothing while they are closed.
  virtual void UpdateOpenShopGroup(int32_t groupType) { (void)groupType; }
  virtual void ReopenOpenMiniShop(int32_t shopType) { (void)shopType; }
  // Shows the mini shop on its energy page with the charge-energy hint (a refused stage entry).
  virtual void ShowMiniShopEnergyPage() {}
};

// ---- the game-server client, as the box reveal uses it ----
class ShopProtocolLink : public LinkSlot<ShopProtocolLink> {
 public:
  virtual ~ShopProtocolLink() = default;
  // Forces the touch-blocking network overlay on (it lets go by itself after a while) or off.
  virtual void SetForceSemiTouchBlockedLoading(bool onOff) = 0;
  // Reload the player's heroes / items from the server; a failed request fails the task.
  virtual engine::Task<void> Protocol_OutGame_InitHeroDataset() = 0;
  virtual engine::Task<void> Protocol_OutGame_InitItemDataSet() = 0;
};

}  // namespace halvane

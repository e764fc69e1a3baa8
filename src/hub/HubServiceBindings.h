#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/GameUtilsSprite.h"
#include "data/balance/RandomSource.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

class MSPManager;

// What the hub's template binds the lower layers' look-ups to, so the running game reaches the
// real thing: the icon look-ups of GameUtils read the hub's balance store, and the drop views
// draw from the game's shared generator (so a seeded game replays its drops).
//
// A component of the hub's object. It binds when its object wakes and takes back only what it
// bound when it goes, so a replaced hub destroyed a frame after its successor woke leaves the
// successor's bindings in place.
class HubServiceBindings final : public engine::Component {
 public:
  explicit HubServiceBindings(MSPManager* store) : icons_(store) {}

  void Awake() override;
  void OnDestroy() override;

  // The balance rows as the icon look-ups ask for them.
  class StoreIcons final : public BalanceIconSource {
   public:
    explicit StoreIcons(MSPManager* store);
    std::optional<std::string> ItemColumn(std::string_view schema, std::string_view key,
                                          std::string_view column) const override;
    std::optional<std::string> CostumeIcon(std::string_view key) const override;

   private:
    engine::Ref<MSPManager> store_;  // none once the store has gone: nothing is found
  };

  // The shared generator as the drop views draw from it.
  class SharedGeneratorDraws final : public IRandomSource {
   public:
    double NextDouble() override { return GameUtils::SysRand().NextDouble(); }
  };

 private:
  StoreIcons icons_;
  SharedGeneratorDraws draws_;
};

}  // namespace halvane

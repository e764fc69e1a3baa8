#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/heroes/HeroEffects.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "world/maps/MapLinks.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace halvane {

// One footprint trail: the particle systems that draw it.
class Effect_FootPrint : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> FX_FootPrint_List;
  // Looping on or off; switched on, a system that is not emitting plays again.
  void OnOffParticleLoop(bool onOff);
};

// The hero's footprint trails (an ordinary one and one for swamps, by costume) and aura slot.
// The trails show while the hero moves; swamp floors switch between the two. It is the hero
// object's effect part: the appear and vanish effects are its base's.
class PlayerEffect : public PlayerWarpEffect {
 public:
  enum class FootPrintType : int32_t { Base = 0, Swamp = 1 };
  static constexpr const char* DefaultFootPrint = "FX_Hero_FootPrint_01";
  static constexpr const char* DefaultFootPrint_Swamp = "FX_Hero_FootPrint_Swamp_01";

  engine::Ref<engine::GameObject> FootPrintPos;
  engine::Ref<Effect_FootPrint> FX_FootPrint, FX_FootPrint_Swamp;
  FootPrintType currentFootPrint = FootPrintType::Base;
  bool IsView = true;
  std::string Key_FootPrint, Key_FootPrint_Swamp;
  engine::Ref<engine::GameObject> AuraPos;
  engine::Ref<engine::GameObject> AuraDeco;

  void Init(const std::string& costumeKey) override;
  void Init_Costume(const std::string& key);
  void Init_Decoration(const std::string& key);
  void ViewFootPrint(bool onOff) override;
  void SetFootPrint(FootPrintType printType);
  void DespawnFootprintEffects();
  void DespawnAura();
  void SpawnAura(const std::vector<std::string>& /*decorationKeys*/) { DespawnAura(); }
  static void OnOffParticleLoop(const std::vector<engine::Ref<engine::ParticleSystem>>& list, bool onOff);

  // Creates the trails' anchor under the hero when the template has none.
  void Awake() override;

 private:
  void SpawnTrails(const std::string& ordinary, const std::string& swamp);
};

// The maps' footprint link: swamp floors switch the trail of the hero walking on them.
class FootPrintSwitch final : public MapFootPrintLink {
 public:
  static FootPrintSwitch& Link();
  void SetFootPrint(AIActor* actor, MapPresentationLink::FootPrintType type) override;
};

}  // namespace halvane

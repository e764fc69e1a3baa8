#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/heroes/HeroLinks.h"
#include "battle/skills/SmallRecords.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace halvane {

class Player;

// Turns a costume key into the hero's models under its model point: the front model and, for
// a costume with a back view, a hidden back model; after a death the ghost stands in.
//
// Each load keeps its own completion: a load superseded by a newer one places nothing when its
// template arrives, and a load that fails, times out or has no address completes with no model
// (and a log line) rather than never, so the hero's set-up and the party load go on.
class PlayerCharacterModelSetter : public PlayerModelSetterLink {
 public:
  static constexpr double LoadTimeout = 10;
  static constexpr const char* TempModelFolder = "Character/01_Heroes/";
  static constexpr const char* PlayerTag = "Player";

  engine::Ref<Player> player;
  Data_Transformation CurrentTransformation;
  int32_t TestSkin = 1;

  void Awake() override;

  void LoadModel(const std::string& costumeKey, std::function<void(engine::GameObject*)> onLoaded) override;
  void LoadModel_Back(const std::string& costumeKey, std::function<void(engine::GameObject*)> onLoaded);
  void LoadTempModel(const std::string& name, std::function<void(ModelActorLink*)> onLoaded) override;
  void DestroyModels() override;

  int32_t Dimension() const override { return static_cast<int32_t>(CurrentTransformation.Dimension); }
  bool Check2D() const { return CurrentTransformation.Dimension == Data_Transformation::DimensionType::Two; }
  bool Check3D() const {
    return CurrentTransformation.Dimension == Data_Transformation::DimensionType::Three;
  }
  bool HasBackward() const { return CurrentTransformation.HasBackward; }

  // Loads the costume numbered TestSkin and refits the HP bar (a debug-panel action).
  void Test_SkinChange();

  // The template a content address names: a registered template of that path, else the asset
  // delivery's queued load. Completes once with the path, or none.
  using TemplateSource = std::function<void(const std::string& address, double timeout,
                                            std::function<void(std::optional<std::string>)>)>;
  static inline TemplateSource templateSource;

 private:
  Player* Hero();
  // One request: its own completion, dropped when a newer request supersedes it.
  void Request(const std::string& address, std::function<void(engine::GameObject*)> completion);
  engine::GameObject* Place(const std::string& path, const std::string& name);
  void OnFront(engine::GameObject* instance, const std::string& key,
               std::function<void(engine::GameObject*)> onLoaded);
  void OnBack(engine::GameObject* instance, std::function<void(engine::GameObject*)> onLoaded);
  uint64_t generation_ = 0;
};

// The transformation data of the team leader's costume.
class TransformationManager : public engine::Component {
 public:
  static Data_Transformation GetBaseModel();
};

}  // namespace halvane

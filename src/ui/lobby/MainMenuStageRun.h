/*
 * Declares the lobby side of StageRunLinks: one shared, stateless object that stage-run code calls
 * through the StageRunLobbyLink interface.
 */
#pragma once

#include "world/stage/flow/StageRunLinks.h"

namespace halvane {

// The lobby and its popups as a stage run reads and drives them (StageRunLinks::lobby).
class MainMenuStageRun final : public StageRunLobbyLink {
 public:
  static MainMenuStageRun& Link();

  // This returns a pointer while the calls below take a reference, so rule out null before
  // dereferencing it.
  engine::Component* Lobby() const override;
  bool IsOpeningDone(const engine::Component& lobby) const override;
  bool IsRoadRunning(const engine::Component& lobby) const override;
  bool isInitialized(const engine::Component& lobby) const override;
  void SetAfterFirstDownloads(engine::Component& lobby, std::function<void()> action) override;
  void SetFirstEntryStageType(engine::Component& lobby, GameDefine::StageType type) override;
  void OnStageStartAccepted(engine::Component& lobby, int32_t chapter, int32_t stage, bool init) override;
  engine::Transform* StartButton(const engine::Component& lobby) const override;
  std::string MarkedStage(const engine::Component& lobby) const override;
  std::optional<std::string> GoldShown(const engine::Component& lobby) const override;
  // An empty std::function throws std::bad_function_call here, but only once a shown popup is
  // found.
  void ForEachShownPopUp(const std::function<void(const engine::GameObject&)>& visit) const override;
};

}  // namespace halvane

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/Task.h"
#include "hub/HubStandIns.h"

// What the lobby asks of the screens built after it: the stage card, the reward list it shows
// after a level-up and the tutorial's check on the way back from a stage. Each screen implements
// its link on its popup's component (the popup manager opens it by name, the lobby finds the link
// on the opened object) or registers itself in the slot; until it exists the lobby reaches a
// recording stand-in, so the road still runs end to end.
namespace halvane {

// ---- the stage card "UI_PopUp_StageStart" ----
class StageStartCardLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_StageStart";
  virtual ~StageStartCardLink() = default;
  // Fills the card for the stage; the card keeps completion and runs it once the player has
  // started the stage and the server let the party in.
  virtual engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage,
                                          std::function<void()> completion) = 0;
};

// Records each card asked for and keeps its completion, which a test (or a scripted player) runs
// as the card's start button would.
class StageStartCardStandIn final : public StageStartCardLink, public RecordingStandIn {
 public:
  StageStartCardStandIn() : RecordingStandIn("stageStartCard") {}
  static StageStartCardStandIn& Instance();
  engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage, std::function<void()> completion) override;
  // Runs the kept completion once; false when there is none.
  bool Start();
  std::function<void()> completion;
};

// ---- the level-up reward list "UI_PopUp_Levelup_Reward" ----
// The common get-items dialog under that name is used as it is; another dialog under the name
// takes the list through this link.
class LevelUpRewardPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_Levelup_Reward";
  virtual ~LevelUpRewardPopupLink() = default;
  virtual void SetData(int32_t before, int32_t after, const std::vector<MSP_ItemData>& items) = 0;
  // Runs once when the dialog is hidden.
  virtual void SetHideAction(std::function<void()> onHide) = 0;
};

// ---- the tutorial's check when the lobby shows again ----
class LobbyTutorialLink {
 public:
  virtual ~LobbyTutorialLink() = default;
  // Plays the due lobby tutorial; isLevelUp tells it a level-up dialog is about to open.
  virtual engine::Task<void> CheckAndPlayTutorialAsync(bool isLevelUp) = 0;

  // The registered tutorial, else the tutorial director's own check when it is there, else the
  // recording stand-in.
  static LobbyTutorialLink& Current();
  static inline LobbyTutorialLink* registered = nullptr;
};

class LobbyTutorialStandIn final : public LobbyTutorialLink, public RecordingStandIn {
 public:
  LobbyTutorialStandIn() : RecordingStandIn("lobbyTutorial") {}
  static LobbyTutorialStandIn& Instance();
  engine::Task<void> CheckAndPlayTutorialAsync(bool isLevelUp) override;
};

}  // namespace halvane

namespace halvane {

class MainMenu_UI_Chapter_StarReward;

// ---- the star chest popup "UI_PopUp_Chapter_StarReward" ----
// The rewards screens build the popup: it claims the chest with the game server, stores the
// chest's flag and redraws the chest (UpdateView) once the claim went through.
class ChapterStarRewardPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_Chapter_StarReward";
  virtual ~ChapterStarRewardPopupLink() = default;
  virtual void SetData(MainMenu_UI_Chapter_StarReward* chest, int32_t chapter,
                       const std::string& starRewardKey, int32_t index) = 0;
};

// Records each chest it is set up with, until the popup exists.
class ChapterStarRewardPopupStandIn final : public ChapterStarRewardPopupLink, public RecordingStandIn {
 public:
  ChapterStarRewardPopupStandIn() : RecordingStandIn("chapterStarRewardPopup") {}
  static ChapterStarRewardPopupStandIn& Instance();
  void SetData(MainMenu_UI_Chapter_StarReward* chest, int32_t chapter, const std::string& starRewardKey,
               int32_t index) override;
};

}  // namespace halvane

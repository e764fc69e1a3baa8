#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/GameDefine.h"
#include "engine/Task.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

// What a stage run (the program's stage tests and the chapter play in the window) asks of the
// screens built above the stage flow: the lobby and the popups over it, the stage card and the
// line-up, the HUD and the tutorial director. Each registers its answer in its slot as it is
// installed; an empty slot reads as a screen that is not there.
namespace halvane {

class GameResultViewLink;

// The lobby "MainMenu" and the popups shown over it. Every question but the first is asked of
// the lobby the first answered.
class StageRunLobbyLink {
 public:
  virtual ~StageRunLobbyLink() = default;
  // The lobby; none before the boot has built it.
  virtual engine::Component* Lobby() const = 0;
  // Its greetings after the boot (offers, a due tutorial, notices) are over.
  virtual bool IsOpeningDone(const engine::Component& lobby) const = 0;
  // Its road into a stage is under way; the in-game world has been built once.
  virtual bool IsRoadRunning(const engine::Component& lobby) const = 0;
  virtual bool isInitialized(const engine::Component& lobby) const = 0;
  // What the first entry runs once the downloads are in, and the stage type it builds for.
  virtual void SetAfterFirstDownloads(engine::Component& lobby, std::function<void()> action) = 0;
  virtual void SetFirstEntryStageType(engine::Component& lobby, GameDefine::StageType type) = 0;
  // The stage card's completion: the road into that stage.
  virtual void OnStageStartAccepted(engine::Component& lobby, int32_t chapter, int32_t stage, bool init) = 0;
  // The start button; none without one.
  virtual engine::Transform* StartButton(const engine::Component& lobby) const = 0;
  // The stage node the chapter carousel marks as the one to play next; empty when none is marked.
  virtual std::string MarkedStage(const engine::Component& lobby) const = 0;
  // The gold the top bar shows; none without its text.
  virtual std::optional<std::string> GoldShown(const engine::Component& lobby) const = 0;
  // Each popup on show, in the popup manager's order, as the visit reaches it (a visit may
  // close one).
  virtual void ForEachShownPopUp(const std::function<void(const engine::GameObject&)>& visit) const = 0;
};

// The stage card and the line-up ("UI_PopUp_StageStart", "UI_PopUp_StageStartPrepare").
class StageRunEntryLink {
 public:
  using EnterAnswered =
      std::function<void(NetworkDefine::ResponseCode, const std::optional<RES_InGame_EnterStage_v2>&)>;
  struct Card {
    int32_t chapter = 0;
    int32_t stage = 0;
    engine::Transform* startButton = nullptr;  // none without one
  };
  virtual ~StageRunEntryLink() = default;
  // The stage card on show with its stage's balance in; none otherwise.
  virtual std::optional<Card> ShownCard() const = 0;
  // The line-up of that stage on show over its built preview, every hero's model in; none
  // otherwise.
  virtual engine::Component* ReadyLineUp(const std::string& stageKey) const = 0;
  // The line-up shown by name, for an entry made without the lobby's taps; none when it cannot be.
  virtual engine::Component* ShowLineUp() = 0;
  // On a line-up: who hears each answer to its entry request, the stage an entry is for with its
  // completion, and the entry request itself.
  virtual void SetEnterAnswered(engine::Component& lineUp, EnterAnswered listener) = 0;
  virtual void SetEntry(engine::Component& lineUp, int32_t chapter, int32_t stage,
                        std::function<void()> onComplete) = 0;
  virtual engine::Task<void> CheckCanEnter_ChapterStage(engine::Component& lineUp, int32_t chapter,
                                                        int32_t stage) = 0;
};

// The HUD "OutGame".
class StageRunHudLink {
 public:
  virtual ~StageRunHudLink() = default;
  // The HUD; none while there is none.
  virtual engine::Component* Hud() const = 0;
  // The stage-info box that keeps the stage's play-limit timer: whether the HUD has one, whether
  // its timer runs, the limit it counts down and its check of the stage's limit.
  virtual bool HasStageInfo() const = 0;
  virtual bool HasStageTimer() const = 0;
  virtual float TimerMaxSecond() const = 0;
  virtual void CheckPlayLimitTime() = 0;
  // The party bar; none without one.
  virtual engine::Transform* HeroInfoView() const = 0;
  // The views of the result screen on that popup; none on a bare popup.
  virtual GameResultViewLink* ResultViews(const engine::GameObject& popup) const = 0;
};

// The tutorial director.
class StageRunTutorialLink {
 public:
  virtual ~StageRunTutorialLink() = default;
  // A tutorial is playing (asked quietly, each frame).
  virtual bool TutorialPlays() const = 0;
};

struct StageRunLinks {
  static inline StageRunLobbyLink* lobby = nullptr;
  static inline StageRunEntryLink* entry = nullptr;
  static inline StageRunHudLink* hud = nullptr;
  static inline StageRunTutorialLink* tutorial = nullptr;
};

}  // namespace halvane

#pragma once

#include "world/stage/flow/StageRunLinks.h"

namespace halvane {

// The stage card and the line-up as a stage run reads and drives them (StageRunLinks::entry).
class StageStartRun final : public StageRunEntryLink {
 public:
  static StageStartRun& Link();

  std::optional<Card> ShownCard() const override;
  engine::Component* ReadyLineUp(const std::string& stageKey) const override;
  engine::Component* ShowLineUp() override;
  void SetEnterAnswered(engine::Component& lineUp, EnterAnswered listener) override;
  void SetEntry(engine::Component& lineUp, int32_t chapter, int32_t stage,
                std::function<void()> onComplete) override;
  engine::Task<void> CheckCanEnter_ChapterStage(engine::Component& lineUp, int32_t chapter,
                                                int32_t stage) override;
};

}  // namespace halvane

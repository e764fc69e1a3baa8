#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Subscription.h"

namespace halvane {

// A holder of AI behaviour starters: each starts one behaviour and hands back the
// subscriptions it opened, so the whole set can be switched off together and started again.
class PhotonAIAgent {
 public:
  using AIPatternInstantiator = std::shared_ptr<std::function<std::vector<engine::Subscription>()>>;

  // Adding the same starter twice keeps one.
  void AddAIPattern(AIPatternInstantiator instantiator);
  // Calls every starter once, in the order added, and keeps what each opened.
  void StartPatterns();
  void DisableAI();
  // Closes every open subscription; the starters stay.
  void Dispose();

  size_t PatternCount() const { return AIPatternInstantiators.size(); }
  size_t OpenCount() const { return disposables.size(); }

 private:
  std::vector<AIPatternInstantiator> AIPatternInstantiators;
  std::vector<engine::Subscription> disposables;
};

}  // namespace halvane

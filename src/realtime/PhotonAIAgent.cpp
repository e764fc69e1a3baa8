/*
 * Keeps a list of behaviour starters and the subscriptions they open, so that the running set can
 * be closed while the starters remain for another start.
 */
#include "realtime/PhotonAIAgent.h"

#include <algorithm>

#include "common/GameUtilsLog.h"

namespace halvane {

void PhotonAIAgent::AddAIPattern(AIPatternInstantiator instantiator) {
  GameUtils::Log("PhotonAIAgent / AddAIPattern()");
  if (!instantiator) return;
  // Compares shared pointers, so two separately made starters with equal behaviour both stay.
  if (std::find(AIPatternInstantiators.begin(), AIPatternInstantiators.end(), instantiator) !=
      AIPatternInstantiators.end())
    return;
  AIPatternInstantiators.push_back(std::move(instantiator));
}

void PhotonAIAgent::StartPatterns() {
  GameUtils::Log("PhotonAIAgent / StartPatterns()");
  for (const AIPatternInstantiator& start : AIPatternInstantiators) {
    if (!start || !*start) continue;
    for (engine::Subscription& s : (*start)()) disposables.push_back(std::move(s));
  }
}

void PhotonAIAgent::DisableAI() {
  GameUtils::Log("PhotonAIAgent / DisableAI()");
  Dispose();
}

void PhotonAIAgent::Dispose() {
  // Default-made subscriptions are skipped; clearing afterwards makes a second call harmless.
  for (const engine::Subscription& s : disposables)
    if (!(s == engine::Subscription())) s.Dispose();
  disposables.clear();
}

}  // namespace halvane

/*
 * Gathers the particle systems below its object afresh on each call, emptying each one and
 * counting the call.
 */
#include "engine/ui/UIParticle.h"

#include "engine/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void UIParticleCanvas::Initialize() {
  particles_.clear();
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>()) {
    p->Clear(false);
    particles_.emplace_back(p);
  }
  ++initialized_;
}

}  // namespace engine

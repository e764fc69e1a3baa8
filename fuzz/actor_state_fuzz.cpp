// An actor's state stream comes from another device: any bytes must be read into the state
// buffers of an object's smoothing components (or be refused) and every later application of
// those states must keep the actor's pose a finite one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "engine/physics/Body.h"
#include "fuzz/FuzzTarget.h"
#include "realtime/TrailmendAIActor.h"

namespace {

using halvane::TrailmendAIActor;

bool Finite(const base::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

HALVANE_FUZZ_TARGET(actor_state) {
  engine::TestHost host;
  engine::LogCapture quiet;
  const std::span<const uint8_t> bytes(data, size);

  // Another client's actor with a body, a plain component and one that syncs a child with
  // every block in halves, so both forms of every block are read.
  engine::GameObject* object = engine::GameObject::Create("Remote");
  engine::GameObject* child = engine::GameObject::Create("Child", object);
  engine::NetworkRoom::Current().AddView(object, 2);
  object->AddComponent<engine::Rigidbody>();
  {
    engine::Engine::DeferAwake defer;
    object->AddComponent<TrailmendAIActor>();
    auto* halves = object->AddComponent<TrailmendAIActor>();
    halves->childObjectToSync = child;
    halves->isPositionCompressed = halves->isRotationCompressed = halves->isScaleCompressed =
        halves->isVelocityCompressed = halves->isAngularVelocityCompressed = true;
    halves->syncRotation = TrailmendAIActor::SyncMode::XZ;
  }
  // The same bytes as one message, and cut in two as two.
  TrailmendAIActor::ReadViewStream(*object, bytes);
  TrailmendAIActor::ReadViewStream(*object, bytes.subspan(size / 2));
  for (int frame = 0; frame < 4; ++frame) host.Step(0.05);
  for (TrailmendAIActor* c : object->GetComponents<TrailmendAIActor>()) {
    if (c->stateCount < 0 || static_cast<size_t>(c->stateCount) > c->stateBuffer.size()) std::abort();
  }
  if (!Finite(object->transform()->position()) || !Finite(child->transform()->localPosition())) std::abort();
  return 0;
}

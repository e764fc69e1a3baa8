#pragma once

#include "engine/Component.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"

// The two path-finding service objects of a running stage, made once from their templates under
// the in-game root's script object: the path graph (the room's grid the stage owner scans) and
// the local avoidance of moving actors.
namespace halvane {

class PathGraphService final : public engine::Component {
 public:
  // The room's grid; none before the stage owner sets one.
  engine::PathGrid* grid() const { return engine::NavigationWorld::Current().grid(); }
  engine::NavigationWorld& world() const { return engine::NavigationWorld::Current(); }
};

class LocalAvoidanceService final : public engine::Component {
 public:
  engine::AvoidanceWorld& world() const { return engine::AvoidanceWorld::Current(); }
};

}  // namespace halvane

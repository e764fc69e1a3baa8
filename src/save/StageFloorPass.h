#pragma once

#include <cstdint>

#include "base/OrderedMap.h"
#include "common/EnumInfo.h"

namespace halvane {

// How a room node of the floor minimap is drawn; the bits combine.
HALVANE_FLAGS(MinimapNodeState, Blind = 0, PlayerOnStep = 2, PlayerOnDead = 4, PlayerOnCurrent = 8,
              BossStep = 16, MiddleBossStep = 32, StairStep = 64, BoxStep = 128)

// One passed room of a line: its slot in the line and how the minimap draws it.
struct StageFloorMap {
  int32_t index = 0;
  MinimapNodeState state = MinimapNodeState::PlayerOnStep;

  StageFloorMap() = default;
  explicit StageFloorMap(int32_t slot) : index(slot), state(MinimapNodeState::PlayerOnStep) {}

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("index", s.index);
    v("state", s.state);
  }
  bool operator==(const StageFloorMap&) const = default;
};

// The rooms passed in the running stage, per floor and line, drawn on the floor minimap. It is
// saved after every change, so a stage resumed after a restart shows the path taken so far.
struct StageFloorPass {
  base::OrderedMap<int32_t, base::OrderedMap<int32_t, StageFloorMap>> datas;

  // The room of slot `step` is the one passed on that floor and line; an earlier room of the
  // line is replaced.
  void AddFloorPass(int32_t floor, int32_t line, int32_t step) {
    datas[floor].insert_or_assign(line, StageFloorMap(step));
  }
  void Clear() { datas.clear(); }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("datas", s.datas);
  }
  bool operator==(const StageFloorPass&) const = default;
};

}  // namespace halvane

#!/usr/bin/env bash
# The layer list of cmake/layers.txt, as both readers enforce it. scripts/check-includes: the source
# tree passes, and a small tree fails on an include or a library link that runs up the layers and
# names it, while includes down and within a layer pass. The build: configuring a small project on
# cmake/Halvane.cmake fails on a library that links one above its layer, through its DEPS or a
# later target_link_libraries, naming both.
# Usage: CheckIncludesTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
check=$source_dir/scripts/check-includes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! out=$("$check" "$source_dir" 2>&1); then
  fail "the source tree has dependencies that run up: $out"
fi

# A tree of a few layers: the balance data, the battle and the lobby, with a library list.
tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src/data/balance" "$work/tree/src/battle/stats" "$work/tree/src/battle/heroes" \
    "$work/tree/src/ui/lobby" "$work/tree/cmake"
  cp "$source_dir/cmake/layers.txt" "$work/tree/cmake/"
  printf '#pragma once\n#include <vector>\n' > "$work/tree/src/data/balance/Rows.h"
  printf '#include "data/balance/Rows.h"\n#include "battle/heroes/Hero.h"\n' > "$work/tree/src/battle/stats/Stats.h"
  printf '#include "battle/stats/Stats.h"\n' > "$work/tree/src/battle/heroes/Hero.h"
  printf '#include "battle/heroes/Hero.h"\n#include "Lobby.h"\n' > "$work/tree/src/ui/lobby/Lobby.cpp"
  printf '#pragma once\n' > "$work/tree/src/ui/lobby/Lobby.h"
  cat > "$work/tree/CMakeLists.txt" <<'CMAKE'
halvane_library(data_balance src/data/balance DEPS platform)
halvane_library(battle_stats src/battle/stats DEPS data_balance)
halvane_library(ui_lobby src/ui/lobby DEPS battle_stats
  data_balance)
CMAKE
}

tree
if ! out=$("$check" "$work/tree" 2>&1); then
  fail "includes down and within a layer are refused: $out"
fi

tree
printf '#include "ui/lobby/Lobby.h"\n' >> "$work/tree/src/data/balance/Rows.h"
out=$("$check" "$work/tree" 2>&1) && fail "an include from the balance data into the lobby passes"
grep -q 'src/data/balance/Rows.h:3: includes ui/lobby/Lobby.h (data reaches up to ui)' <<<"$out" ||
  fail "the upward include is not named: $out"

tree
printf 'target_link_libraries(battle_stats PUBLIC ui_lobby)\n' >> "$work/tree/CMakeLists.txt"
out=$("$check" "$work/tree" 2>&1) && fail "a library link from the battle up to the lobby passes"
grep -q 'library battle_stats (battle) links ui_lobby (ui)' <<<"$out" || fail "the upward link is not named: $out"

tree
mkdir -p "$work/tree/src/newthing"
printf '#pragma once\n' > "$work/tree/src/newthing/New.h"
out=$("$check" "$work/tree" 2>&1) && fail "a folder of no layer passes"
grep -q 'src/newthing/: a folder of no layer' <<<"$out" || fail "the folder of no layer is not named: $out"

tree
rm "$work/tree/cmake/layers.txt"
out=$("$check" "$work/tree" 2>&1)
[ $? -eq 2 ] || fail "a tree without its layer list does not exit 2: $out"
grep -q 'cannot read the layer list cmake/layers.txt' <<<"$out" || fail "the missing layer list is not named: $out"

# The build's check, on a project of three libraries over the real layer list. LINKS are the lines
# added after the libraries are declared.
configure() {
  local deps=$1 links=$2
  rm -rf "$work/project"
  mkdir -p "$work/project/cmake"
  cp "$source_dir/cmake/Halvane.cmake" "$source_dir/cmake/layers.txt" "$source_dir/cmake/empty.cpp" \
    "$work/project/cmake/"
  cat > "$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(LayerCheck LANGUAGES CXX)
include(cmake/Halvane.cmake)
halvane_library(engine src/engine)
halvane_library(hub src/hub DEPS engine $deps)
halvane_library(ui_lobby src/ui/lobby DEPS hub)
halvane_finish_libraries()
$links
CMAKE
  cmake -S "$work/project" -B "$work/project/build" 2>&1
}

out=$(configure "" "target_link_libraries(ui_lobby PRIVATE engine)") ||
  fail "a project whose libraries link down is refused: $out"
out=$(configure "ui_lobby" "") && fail "a DEPS from the hub up to the lobby configures"
grep -q 'library hub (hub) links ui_lobby (ui), a layer above it' <<<"$out" ||
  fail "the upward DEPS is not named: $out"
out=$(configure "" "target_link_libraries(engine PRIVATE hub)") &&
  fail "a later link from the engine up to the hub configures"
grep -q 'library engine (engine) links hub (hub), a layer above it' <<<"$out" ||
  fail "the upward later link is not named: $out"

[ "$failures" -eq 0 ] && echo "check-includes: all cases pass"
exit $((failures > 0))

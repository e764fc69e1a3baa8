#pragma once

// halvane-maps: authored rooms and floors laid out as tile maps and written as room and floor
// records through the serializer's map-tool operations.
//
//   build --maps DIR --sheets DIR --out DIR [--tiles FILE] [--templates DIR] [--base-row KEY]
//        every floor of DIR/floors to OUT/floors/<floorKey>.byte and every room of DIR/rooms to
//        OUT/rooms/<room>.byte (Base64 text for a "Base" room); a "Base" room must equal the
//        Var_5 of its Game_Base row (default "Game_Base_MapData_NormalStageDefault"); with
//        --server-floors DIR each floor also as DIR/<floorKey>.bytes, the local server's package
//   room FILE [--sheets DIR] [--tiles FILE] [--templates DIR] [--into-sheet SHEET --row KEY --column COL]
//        the Base64 of a room; with --into-sheet, written into that cell of the sheet file
//   check --maps DIR --sheets DIR      the tile set against the Map_Object rows, every tile and
//                                      every number-valued parameter (named with its room and cell)
//   summary DIR                        a summary of every floor file of DIR
//   dump FILE                          a room or floor record back to the authored form
//   compare A B                        two rooms (authored or records) cell by cell; the first
//                                      difference is printed and the exit is 1
//   monsters --maps DIR --sheets DIR --out DIR [--row KEY]
//        the monster list of every room, as Base64 text
//
// --tiles defaults to DIR/../tiles/halvane.json and --templates to DIR/../templates, DIR being
// the --maps folder (or the room file's folder's grandparent). Everything is converted before
// anything is written, and each file is written whole or not at all.
//
// An authored room (content/maps/rooms/<Name>.json):
//   {"bounds": [minX, maxX, minY, maxY], "cellSize": [x, y], "background": "Ingame_Land_01",
//    "direction": ["Up", "Right"], "theme": 0,
//    "grid": ["<30 symbols>", ... 39 rows, the top row first],
//    "legend": {".": {"tile": 29}, "I": {"tile": 5, "parameters": {"10002": "0"}}, " ": null},
//    "cells": [{"x": 3, "y": 4, "tile": 7, "parameters": {...}}]}
// Parameters are keyed by number or by name; a cell override replaces its cell's tile and adds
// to its parameters. An authored floor (content/maps/floors/<floorKey>.json):
//   {"floor": "MapData_Chapter1_Stage8_Floor_1", "rooms": [{"room": "Name", "x": 0, "z": 0}]}

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "data/balance/MSP_TileDataSet.h"
#include "nlohmann/json.hpp"
#include "world/maps/TileMapSerializer.h"

namespace engine {
class GameObject;
class TileSet;
class Tilemap;
}  // namespace engine

namespace halvane::maps {

using Json = nlohmann::ordered_json;

// The Map_Object, MapTool_Mob and Monster rows of a sheets folder; none and the reason.
std::shared_ptr<const MapToolTables> LoadTables(const std::filesystem::path& sheets, std::string* error);

// Lays an authored room out as a tile map named `name` under `parent` (a scene root when none):
// its room component with a "Map_BG" background, its cells painted with `tiles`, and each tile
// object's parameters. None and the reason for a room that is not well formed.
engine::Tilemap* LayOutRoom(const Json& room, const std::string& name,
                            std::shared_ptr<const engine::TileSet> tiles, engine::GameObject* parent,
                            std::string* error);

// A room record laid out the same way (for compare).
engine::Tilemap* LayOutRecord(const RecordPtr<MSP_TileDataSet>& room, const std::string& name,
                              std::shared_ptr<const engine::TileSet> tiles, TileMapSerializer& serializer);

// A room record in the authored form.
Json DumpRoom(const MSP_TileDataSet& room);

// Runs one command line (without the program name). Returns 0 done, 1 failed, 2 bad usage.
int RunMapsTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace halvane::maps

#pragma once

// The packages the local server hands out, composed from the balance sheets:
//   StageBalanceData/<stage key>     a NormalStage row, the monsters and enemy heroes its
//                                    MapTool_Mob row (and any other cell of its own) names,
//                                    everything those rows reach, and every card (Buff_Choice)
//                                    with what it reaches; the item counts are the weapon and
//                                    armour pieces its clear rewards hand out
//   IngameHeroData/<costume key>     a Costume row and everything it reaches
//   ChapterMonsterData/MainChapter_N the monsters of every stage of chapter N and their skills
// "Reaches" follows row keys written in cells (also inside lists and JSON texts; reward and drop
// columns name what a player takes home and are not followed) to the schemas
// the package carries, row after row, and a shot number n in a "Shot"/"Bullet" column to the
// rows Shot_Type_n, Shot_Flight_n and Shot_Bullet_n. Rows keep their sheet order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::sheets {

struct ComposedPackage {
  std::string kind;  // the server's folder name: StageBalanceData, IngameHeroData, ChapterMonsterData
  std::string key;
  std::vector<uint8_t> bytes;
};

// Every package of the sheets in `folder`, or none with the reason in *error (a sheet that does
// not read or convert).
std::optional<std::vector<ComposedPackage>> ComposePackages(const std::filesystem::path& folder,
                                                            std::string* error);

}  // namespace halvane::sheets

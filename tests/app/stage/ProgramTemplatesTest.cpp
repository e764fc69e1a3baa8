// Every template the game asks for by a name of its own or of its sheets is in the program's
// registry once it has booted: a missing one shows nothing where the game records an event (a
// hit, a status, a death, a drop) and logs an error each time it is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "battle/heroes/Player.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "presentation/PlayerEffect.h"
#include "support/TestSupport.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Projectile.h"
#include "ui/rewards/instant/UI_PopUp_Instance_Ads_Reward.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* InGameFolder = "InGamePools/";
constexpr const char* PopUpFolder = "PopUpPools/";

// The names a sheet's column holds (a cell may hold a list), "0" and empty cells left out; only
// rows that pass `keep`.
std::set<std::string> Named(const std::string& sheet, const char* column,
                            const std::function<bool(const nlohmann::json&)>& keep = nullptr) {
  std::set<std::string> names;
  std::ifstream in(testsupport::SourceDir() / "content" / "balance" / (sheet + ".json"));
  const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
  EXPECT_TRUE(rows.is_object()) << sheet;
  if (!rows.is_object()) return names;
  for (const auto& [key, row] : rows.items()) {
    if (keep && !keep(row)) continue;
    const nlohmann::json cell = row.value(column, nlohmann::json());
    for (const nlohmann::json& name : cell.is_array() ? cell : nlohmann::json::array({cell}))
      if (name.is_string() && !name.get<std::string>().empty() && name.get<std::string>() != "0")
        names.insert(name.get<std::string>());
  }
  return names;
}

class ProgramTemplates : public programtest::ProgramTest {};

TEST_F(ProgramTemplates, EveryTemplateTheCodeAndTheSheetsNameIsRegisteredAfterTheBoot) {
  struct Column {
    const char* sheet;
    const char* column;
    const char* folder;
  };
  // The pooled looks of hits, warnings, skills, statuses, footprints and drops, and the shop's
  // cells and offers.
  const Column columns[] = {
      {"Costume", "FX_HitEffect", InGameFolder},
      {"Costume", "FootPrintFX", InGameFolder},
      {"Hero_Skill", "HitFX", InGameFolder},
      {"Hero_Skill", "ActionFX", InGameFolder},
      {"Monster_Skill", "HitFX", InGameFolder},
      {"Monster_Skill", "WarnFX", InGameFolder},
      {"Monster_Skill", "ActionFX", InGameFolder},
      {"Shot_Bullet", "HitFX", InGameFolder},
      {"Shot_Bullet", "DurationReaction_FX", InGameFolder},
      {"Shot_Bullet", "ReactionTypeFX_Obj", InGameFolder},
      {"Shop", "PrefabName", PopUpFolder},
      {"Shop", "PopupPrefabName", PopUpFolder},
      {"Map_Object", "PrefabName", "Tiles/"},
  };
  std::vector<std::string> missing;
  size_t asked = 0;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    const auto check = [&](const std::string& path) {
      ++asked;
      if (!engine::TemplateRegistry::Global().Contains(path)) missing.push_back(path);
    };
    for (const Column& c : columns)
      for (const std::string& name : Named(c.sheet, c.column)) check(c.folder + name);
    // A status shows its look on the actor only for these effect types.
    for (const std::string& name : Named("StatusEffect", "EffectPrefab", [](const nlohmann::json& row) {
           const int type = row.value("EffectType", 0);
           return type == 1 || type == 2;
         }))
      check(InGameFolder + name);
    for (const auto& entry : fs::directory_iterator(testsupport::SourceDir() / "content" / "balance"))
      if (entry.path().stem().string().rfind("Item_", 0) == 0)
        for (const std::string& name : Named(entry.path().stem().string(), "DropItemPrefab"))
          check(InGameFolder + name);

    // The names the code gives.
    for (const char* name : {Player::LevelUpEffectName, Player::DeathEffectName, AIActor::HealEffectName,
                             PlayerEffect::DefaultFootPrint, PlayerEffect::DefaultFootPrint_Swamp,
                             MainMenu_UI_AutoPlay_Projectile::HitEffect})
      check(InGameFolder + std::string(name));
    check(PopUpFolder + std::string(UI_BonusRewardButton::ClickEffect));
    // The drops of the lobby diorama's monsters, as the lobby's own viewer lists them.
    engine::GameObject* lobby = engine::GameObject::Find(MainMenu::ObjectName);
    auto* viewer = lobby ? lobby->GetComponentInChildren<MainMenu_UI_AutoPlay_ActorsViewr>(true) : nullptr;
    ASSERT_NE(nullptr, viewer);
    EXPECT_FALSE(viewer->_monsterDropItem.empty());
    for (const std::string& name : viewer->_monsterDropItem) check(PopUpFolder + name);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_GT(asked, 30u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace halvane

#pragma once

#include <filesystem>
#include <string_view>

#include "engine/Component.h"

namespace halvane {

// Wipes the game's local data (an options button, a tester's fresh start): the player's files in
// the data folder, the downloaded content, the preferences. The data folder can be any folder the
// player named (--data-dir), so only the files the game itself writes there go; anything else,
// the local server's accounts among it, stays and is named in the log. A failure is logged and
// stops the wipe where it happened: what went before it stays gone. The running managers keep
// what they hold in memory; a restart of the game reads the wiped folder.
class GameDataManager final : public engine::Component {
 public:
  // The session file's name (the sign-in keeps the session type and ids in it).
  static constexpr std::string_view SessionFileName = "GbNeJQdpys.vy";
  // The analytics back-ends' local records, under the data folder.
  static constexpr std::string_view AnalyticsFolder = "analytics";

  enum class FileKind {
    GameData,           // saves, their copies, identity, session, preferences, download cache
    DownloadedContent,  // the downloadable content fetched so far
    Other               // not the game's: stays
  };
  // What one entry directly under the data folder is.
  static FileKind Classify(const std::filesystem::path& entry);

  // The game's data, the downloaded content and every preference.
  void ResetAll();
  // The game's data and every preference; the downloaded content stays.
  void RemoveAllDatas();
  // The downloaded content only.
  void RemoveAllAddressableAssets();

 private:
  static void Wipe(bool data, bool downloads, bool preferences);
};

}  // namespace halvane

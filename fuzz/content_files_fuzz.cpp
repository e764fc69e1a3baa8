// The files the game reads at start from its content and data folders: the localisation
// tables, the font, audio and resource manifests, the settings file and the preferences file.
// Content can be edited by hand and the preferences file damaged on the device, so any bytes may
// arrive. The first input byte picks the file, the rest is its text: a loader takes it or refuses
// it with an error, never crashes or throws, and a refused file changes nothing.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/FuzzTarget.h"
#include "platform/AudioToolkit.h"
#include "platform/DataRoot.h"
#include "platform/FontAsset.h"
#include "platform/Localization.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// One folder for the run's files, under the system's temporary folder, taken away when the run
// ends so that runs do not pile folders up there.
const fs::path& Scratch() {
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("halvane-fuzz-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

HALVANE_FUZZ_TARGET(content_files) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  switch (data[0] % 6) {
    case 0: {
      platform::Localization& texts = platform::Localization::Instance();
      texts.Reset();
      (void)texts.LoadText(text, &error);
      texts.Reset();
      break;
    }
    case 1: {
      platform::FontLibrary& fonts = platform::FontLibrary::Instance();
      fonts.Clear();
      (void)fonts.LoadText(text, &error);
      fonts.Clear();
      break;
    }
    case 2: {
      platform::AudioToolkit& audio = platform::AudioToolkit::Instance();
      audio.Reset();
      (void)audio.LoadConfigText(text, &error);
      audio.Reset();
      break;
    }
    case 3: {
      platform::Resources& resources = platform::Resources::Instance();
      resources.Reset();
      (void)resources.LoadManifestText(text, &error);
      resources.Reset();
      break;
    }
    case 4: {
      platform::Settings& settings = platform::Settings::Instance();
      const fs::path file = Scratch() / "halvane.conf";
      Write(file, text);
      (void)settings.LoadFile(file);
      (void)settings.Get("aes.password");
      settings.Reset();
      break;
    }
    case 5: {
      const fs::path root = Scratch() / "data";
      fs::create_directories(root);
      Write(root / platform::Preferences::FileName, text);
      platform::ScopedDataRoot scoped(root);
      platform::Preferences& prefs = platform::Preferences::Instance();
      (void)prefs.LoadStatus();
      (void)prefs.GetInt("DefDataKey");
      (void)prefs.GetFloat("DefDataKey");
      (void)prefs.GetString("DefDataKey");
      // A file that could not be read was moved aside: start the next input without it.
      std::error_code ignored;
      fs::remove_all(root, ignored);
      break;
    }
  }
  return 0;
}

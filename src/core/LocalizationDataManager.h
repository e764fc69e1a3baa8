#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Component.h"
#include "platform/DeviceInfo.h"
#include "platform/FontAsset.h"

namespace halvane {

// The game's side of the current language: which of the eight supported languages is shown,
// the font key of that language, the name told to the localisation service, and the filter
// for typed names.
class LocalizationDataManager : public engine::Component {
 public:
  // Font key to text-mesh font, filled from the hub's template ("font_en" at least).
  using ParamDict = base::OrderedMap<std::string, platform::FontAsset*>;

  struct LanguageEntry {
    platform::SystemLanguage language;
    std::string_view fontKey;
    std::string_view serviceName;
    std::vector<std::string_view> fallbackKeys;
  };
  // The supported languages; none for any other value.
  static const LanguageEntry* FindLanguage(platform::SystemLanguage language);

  // Tells the service "English", takes the device's language and filters it.
  LocalizationDataManager();

  // fontKey from language; an unsupported language becomes English and "font_en".
  void FilterLanguage();
  // Tells the service the name of the language; nothing for an unsupported one.
  void UpdateLanguage();
  // The font of fontKey, or the "font_en" font when fontAssets lacks it (null when both lack).
  platform::FontAsset* GetCurrentFont() const;
  // Only ASCII letters, digits and '_' survive; under Korean also the Hangul syllables; with
  // isSpace also '.', '?', '!' and the space.
  std::string InputTextFilter(std::string_view input, bool isSpace) const;

  ParamDict fontAssets;
  platform::SystemLanguage language = platform::SystemLanguage::English;
  std::string fontKey = "font_en";
};

}  // namespace halvane

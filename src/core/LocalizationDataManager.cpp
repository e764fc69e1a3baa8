/*
 * Picks the game's language from the device and derives from it the font key, the name given to
 * the localisation service and the characters a typed name may keep. One table, searched through
 * FindLanguage, supplies the first two. After a caller assigns the public language field,
 * FilterLanguage has to run before GetCurrentFont and UpdateLanguage, since it brings fontKey in
 * line and replaces an unsupported value.
 */
#include "core/LocalizationDataManager.h"

#include <array>

#include "platform/Localization.h"

namespace halvane {

using platform::SystemLanguage;

namespace {
// Chinese and ChineseSimplified have separate rows with the same contents, so either value finds a
// match. The table lives until the program ends, which keeps the pointers FindLanguage hands out
// valid.
const std::array<LocalizationDataManager::LanguageEntry, 9>& Table() {
  static const std::array<LocalizationDataManager::LanguageEntry, 9> table = {{
      {SystemLanguage::Chinese, "font_cn", "Chinese", {"font_tw", "font_cn_dynamic", "font_tw_dynamic"}},
      {SystemLanguage::ChineseSimplified,
       "font_cn",
       "Chinese",
       {"font_tw", "font_cn_dynamic", "font_tw_dynamic"}},
      {SystemLanguage::ChineseTraditional,
       "font_tw",
       "Chinese/Taiwan",
       {"font_cn", "font_cn_dynamic", "font_tw_dynamic"}},
      {SystemLanguage::English, "font_en", "English", {}},
      {SystemLanguage::French, "font_fr", "French", {"font_en"}},
      {SystemLanguage::German, "font_de", "German", {"font_en"}},
      {SystemLanguage::Japanese, "font_jp", "Japanese", {"font_jp_dynamic"}},
      {SystemLanguage::Korean, "font_kr", "Korean", {"font_kr_dynamic"}},
      {SystemLanguage::Russian, "font_ru", "Russian", {"font_en"}},
  }};
  return table;
}
}  // namespace

const LocalizationDataManager::LanguageEntry* LocalizationDataManager::FindLanguage(SystemLanguage language) {
  for (const auto& entry : Table())
    if (entry.language == language) return &entry;
  return nullptr;
}

LocalizationDataManager::LocalizationDataManager() {
  // The service stays on English after construction even when the device's language is supported;
  // UpdateLanguage is what passes the chosen name on.
  platform::Localization::Instance().SetCurrentLanguage("English");
  language = platform::DeviceInfo::Instance().Language();
  FilterLanguage();
}

void LocalizationDataManager::FilterLanguage() {
  if (const LanguageEntry* entry = FindLanguage(language)) {
    fontKey = std::string(entry->fontKey);
  } else {
    language = SystemLanguage::English;
    fontKey = "font_en";
  }
}

void LocalizationDataManager::UpdateLanguage() {
  if (const LanguageEntry* entry = FindLanguage(language))
    platform::Localization::Instance().SetCurrentLanguage(entry->serviceName);
}

platform::FontAsset* LocalizationDataManager::GetCurrentFont() const {
  if (const auto it = fontAssets.find(fontKey); it != fontAssets.end()) return it->second;
  if (const auto it = fontAssets.find("font_en"); it != fontAssets.end()) return it->second;
  return nullptr;
}

std::string LocalizationDataManager::InputTextFilter(std::string_view input, bool isSpace) const {
  const bool korean = language == SystemLanguage::Korean;
  std::u32string kept;
  // Decoding first makes a Hangul syllable one code point that can be range-checked; a lone jamo
  // such as U+3131 lies outside the range and is dropped. Without isSpace "Ab-1 c!" becomes
  // "Ab1c", with it "Ab1 c!".
  for (char32_t c : platform::DecodeUtf8(input)) {
    const bool allowed = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
                         c == U'_' || (korean && c >= 0xAC00 && c <= 0xD7A3) ||
                         (isSpace && (c == U'.' || c == U'?' || c == U'!' || c == U' '));
    if (allowed) kept.push_back(c);
  }
  return platform::EncodeUtf8(kept);
}

}  // namespace halvane

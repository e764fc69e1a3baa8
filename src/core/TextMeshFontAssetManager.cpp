/*
 * Switches fonts in two steps over the shared localisation data: LoadFontAsset stores the language
 * and looks up its main font, then LoadFontAssetFallback appends the fallback fonts to that font's
 * table. The failing and the finishing path both end by releasing a boot loader that still waits.
 * While enabled, the component is also a source from which the localisation service fetches fonts
 * of the same map.
 */
#include "core/TextMeshFontAssetManager.h"

#include <algorithm>
#include <string>

#include "common/GameUtilsLog.h"
#include "core/StartLoaderLink.h"

namespace halvane {

namespace {
std::string_view AssetTypeName(platform::AssetType type) {
  switch (type) {
    case platform::AssetType::Font:
      return "FontAsset";
    case platform::AssetType::Sprite:
      return "Sprite";
    case platform::AssetType::Object:
      return "Object";
  }
  return "Object";
}
}  // namespace

// Repeats the removal done in OnDisable, so the service is not left with a dangling pointer.
TextMeshFontAssetManager::~TextMeshFontAssetManager() {
  platform::Localization::Instance().RemoveSource(this);
}

void TextMeshFontAssetManager::OnEnable() {
  auto& service = platform::Localization::Instance();
  if (service.HasSource(this)) return;
  service.AddSource(this);
  GameUtils::Log("TextMeshFontAssetManager / OnEnable() / AddSource");
}

void TextMeshFontAssetManager::OnDisable() {
  GameUtils::Log("TextMeshFontAssetManager / OnDisable() / RemoveSource");
  platform::Localization::Instance().RemoveSource(this);
}

void TextMeshFontAssetManager::Initialize() {
  GameUtils::Log("TextMeshFontAssetManager / Initialize()");
  LoadFontAsset(data_.language);
}

void TextMeshFontAssetManager::LoadFontAsset(platform::SystemLanguage targetLanguage) {
  data_.language = targetLanguage;
  data_.FilterLanguage();
  const auto it = data_.fontAssets.find(data_.fontKey);
  if (it == data_.fontAssets.end() || !it->second) {
    // The service keeps its language; the boot must still go on, in the old fonts.
    GameUtils::Warning("TextMeshFontAssetManager / LoadFontAsset() / no font " + data_.fontKey);
    ReleaseBootWait();
    return;
  }
  data_.UpdateLanguage();
  // Passes data_.language rather than targetLanguage, so a change FilterLanguage makes to it would
  // carry through to the fallbacks.
  LoadFontAssetFallback(it->second, data_.language);
}

void TextMeshFontAssetManager::LoadFontAssetFallback(platform::FontAsset* parent,
                                                     platform::SystemLanguage language) {
  const LocalizationDataManager::LanguageEntry* entry = LocalizationDataManager::FindLanguage(language);
  bool allFound = true;
  if (entry && parent) {
    for (std::string_view key : entry->fallbackKeys) {
      const auto it = data_.fontAssets.find(std::string(key));
      if (it == data_.fontAssets.end() || !it->second) {
        allFound = false;
        GameUtils::Warning("TextMeshFontAssetManager / LoadFontAssetFallback() / no font " +
                           std::string(key));
        continue;
      }
      auto& table = parent->fallbackFontTable;
      // Added once: switching back and forth never grows the table.
      if (std::find(table.begin(), table.end(), it->second) == table.end()) table.push_back(it->second);
    }
  }
  // Still true when the language has no entry or no fallback keys. With one of three keys missing,
  // the other two fonts are added but this update is skipped.
  if (allFound) data_.UpdateLanguage();
  // A missing fallback only costs glyphs; the boot step waiting for the fonts goes on.
  ReleaseBootWait();
}

platform::FontAsset* TextMeshFontAssetManager::LoadFromBundle(std::string_view path,
                                                              platform::AssetType assetType) {
  // The path is used as a plain key of the font map, and the asset type only changes the log text.
  // A key mapped to a null font is logged and returned as null.
  const auto it = data_.fontAssets.find(std::string(path));
  if (it == data_.fontAssets.end()) return nullptr;
  GameUtils::Log("TextMeshFontAssetManager / LoadFromBundle() / Path: " + std::string(path) +
                 ", Type: " + std::string(AssetTypeName(assetType)));
  return it->second;
}

void TextMeshFontAssetManager::ReleaseBootWait() {
  StartLoaderLink* loader = StartLoaderLink::Instance();
  // Once loading has completed this does nothing, so a later language switch does not run the boot
  // sequence again.
  if (loader && !loader->loadCompleted()) loader->RunFirstSequence();
}

}  // namespace halvane

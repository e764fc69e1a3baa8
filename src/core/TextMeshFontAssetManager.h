#pragma once

#include <string_view>

#include "core/LocalizationDataManager.h"
#include "engine/Component.h"
#include "platform/Localization.h"

namespace halvane {

// Switches the language and its fonts: wires each language's main font to its fallback fonts
// (so Hangul, kana and Han characters missing from a Latin font come from the others) and hands
// the localisation service the font assets its "GameFont" term names.
class TextMeshFontAssetManager final : public engine::Component, public platform::LocalizationAssetSource {
 public:
  explicit TextMeshFontAssetManager(LocalizationDataManager& data) : data_(data) {}
  ~TextMeshFontAssetManager() override;

  // Registers with the localisation service once; unregisters.
  void OnEnable() override;
  void OnDisable() override;

  void Initialize();
  void LoadFontAsset(platform::SystemLanguage targetLanguage);
  void LoadFontAssetFallback(platform::FontAsset* parent, platform::SystemLanguage language);
  platform::FontAsset* LoadFromBundle(std::string_view path, platform::AssetType assetType) override;

 private:
  void ReleaseBootWait();

  LocalizationDataManager& data_;
};

}  // namespace halvane

#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FontAsset.h"
#include "platform/LocalizationPack.h"

namespace platform {

class Localize;
class LocalizationParams;

// What a source of assets can be asked for.
enum class AssetType { Font, Sprite, Object };

// A place the localisation service asks for the assets its terms name (fonts above all).
class LocalizationAssetSource {
 public:
  virtual ~LocalizationAssetSource() = default;
  // The asset named `path`, or null so that the next source is asked.
  virtual FontAsset* LoadFromBundle(std::string_view path, AssetType assetType) = 0;
};

// A text element of the UI as the localisation service sees it: its shown text and font, and
// the service's two per-object parts, added on demand.
class TextObject {
 public:
  TextObject();
  ~TextObject();
  TextObject(const TextObject&) = delete;
  TextObject& operator=(const TextObject&) = delete;

  std::string text;
  const FontAsset* font = nullptr;

  Localize* GetLocalize() { return localize_.get(); }
  Localize& GetOrAddLocalize();
  LocalizationParams* GetParams() { return params_.get(); }
  LocalizationParams& GetOrAddParams();

 private:
  std::unique_ptr<LocalizationParams> params_;
  std::unique_ptr<Localize> localize_;
};

// The per-object localiser: renders the translation of `Term` (with the object's parameters)
// into the text and the asset named by the translation of `SecondaryTerm` into the font, now
// and after every change of language.
class Localize {
 public:
  explicit Localize(TextObject& owner);
  ~Localize();
  Localize(const Localize&) = delete;
  Localize& operator=(const Localize&) = delete;

  const std::string& Term() const { return term_; }
  const std::string& SecondaryTerm() const { return secondaryTerm_; }
  void SetTerm(std::string term) { term_ = std::move(term); }
  void SetSecondaryTerm(std::string term) { secondaryTerm_ = std::move(term); }
  // Both terms at once, then a render.
  void SetTerms(std::string primary, std::string secondary);
  // Text put before and after every render of the term (a colour tag around a line), kept across
  // changes of language; setting it renders again. Empty texts remove it.
  void SetDecoration(std::string prefix, std::string suffix);
  bool HasDecoration() const { return !prefix_.empty() || !suffix_.empty(); }
  // Renders the current language. A term without a translation leaves the text as it was.
  void OnLocalize();

 private:
  TextObject& owner_;
  std::string term_;
  std::string secondaryTerm_;
  std::string prefix_;
  std::string suffix_;
};

// Named parameter values of one text object, put in place of "{[name]}" in its translation.
class LocalizationParams {
 public:
  explicit LocalizationParams(TextObject& owner) : owner_(owner) {}
  // Sets a value; with `localize` the object's localiser renders again at once.
  void SetParameterValue(const std::string& name, std::string value, bool localize = true);
  std::optional<std::string> GetParameterValue(std::string_view name) const;
  const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }
  // Forgets every value, so a text bound anew keeps none of its earlier arguments.
  void Clear() { values_.clear(); }

 private:
  TextObject& owner_;
  std::map<std::string, std::string, std::less<>> values_;
};

// The text localisation service: translated texts by term and language name, read from the
// JSON tables of a content folder, each of the form
//   { "languages": ["English", "Korean", ...],
//     "terms": { "Key": { "English": "...", "Korean": "..." }, ... } }
// Later tables add languages and replace terms of earlier ones. A term whose cell for a
// language is missing or empty has no translation in that language.
class Localization {
 public:
  static Localization& Instance();

  // Every *.json of the folder, in name order. False (with `error`) when the folder or a table
  // cannot be read; the tables read so far stay.
  bool LoadDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
  // The same tables from the content build's pack of them (packFile, none when empty), while the
  // folder holds exactly the tables it was made from and the service holds none yet; otherwise
  // (a table changed, added or removed, a damaged pack: each with a line naming why) from their
  // JSON as above. The terms then stay in the pack's bytes, not in maps.
  bool LoadDirectory(const std::filesystem::path& dir, const std::filesystem::path& packFile,
                     std::string* error = nullptr);
  // The pack of the folder's tables, as LoadDirectory(dir, packFile) takes it; false (with
  // `error`) when a table does not read.
  static bool WritePack(const std::filesystem::path& dir, std::string& pack, std::string* error = nullptr);
  static constexpr const char* PackFileName = "localization.pack";
  // Whether the terms loaded last came from a pack.
  bool HoldsPack() const { return pack_ != nullptr; }
  bool LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  // One table as text; a malformed table changes nothing.
  bool LoadText(std::string_view json, std::string* error = nullptr);
  // Forgets tables, language and asset sources (tests, restarts).
  void Reset();

  const std::vector<std::string>& Languages() const { return languages_; }
  bool HasLanguage(std::string_view name) const;
  const std::string& CurrentLanguage() const { return current_; }
  // Switches to a language of the tables and renders every bound text again; an unknown name
  // changes nothing and answers false.
  bool SetCurrentLanguage(std::string_view name);

  // The translation of the term in the current language; none when it has none.
  std::optional<std::string> GetTranslation(std::string_view term) const;
  std::optional<std::string> GetTranslation(std::string_view term, std::string_view language) const;
  bool HasTranslation(std::string_view term) const { return GetTranslation(term).has_value(); }

  // Replaces every "{[name]}" whose name the lookup knows; others stay as they are.
  template <class Lookup>
  static std::string ApplyParameters(std::string_view text, Lookup&& lookup);

  void AddSource(LocalizationAssetSource* source);
  void RemoveSource(LocalizationAssetSource* source);
  bool HasSource(const LocalizationAssetSource* source) const;
  // Asks the sources in the order they were added.
  FontAsset* FindAsset(std::string_view name, AssetType type) const;

  // Renders every live localiser again.
  void LocalizeAll();

 private:
  friend class Localize;
  void Bind(Localize* localize) { bound_.push_back(localize); }
  void Unbind(Localize* localize);

  std::vector<std::string> languages_;
  // The terms read from JSON, over those of the pack (a later table replaces a term whole).
  std::unordered_map<std::string, std::map<std::string, std::string, std::less<>>> terms_;
  std::shared_ptr<const LocalizationPack> pack_;
  std::string current_;
  std::vector<LocalizationAssetSource*> sources_;
  std::vector<Localize*> bound_;
};

template <class Lookup>
std::string Localization::ApplyParameters(std::string_view text, Lookup&& lookup) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find("{[", i);
    if (open == std::string_view::npos) break;
    const size_t close = text.find("]}", open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::string_view name = text.substr(open + 2, close - open - 2);
    if (std::optional<std::string> value = lookup(name)) {
      out.append(*value);
    } else {
      out.append(text.substr(open, close + 2 - open));
    }
    i = close + 2;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace platform

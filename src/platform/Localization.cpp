#include "platform/Localization.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

TextObject::TextObject() = default;
TextObject::~TextObject() = default;

Localize& TextObject::GetOrAddLocalize() {
  if (!localize_) localize_ = std::make_unique<Localize>(*this);
  return *localize_;
}

LocalizationParams& TextObject::GetOrAddParams() {
  if (!params_) params_ = std::make_unique<LocalizationParams>(*this);
  return *params_;
}

Localize::Localize(TextObject& owner) : owner_(owner) { Localization::Instance().Bind(this); }

Localize::~Localize() { Localization::Instance().Unbind(this); }

void Localize::SetTerms(std::string primary, std::string secondary) {
  term_ = std::move(primary);
  secondaryTerm_ = std::move(secondary);
  OnLocalize();
}

void Localize::SetDecoration(std::string prefix, std::string suffix) {
  prefix_ = std::move(prefix);
  suffix_ = std::move(suffix);
  OnLocalize();
}

void Localize::OnLocalize() {
  const Localization& service = Localization::Instance();
  if (!term_.empty()) {
    if (std::optional<std::string> translation = service.GetTranslation(term_)) {
      const LocalizationParams* params = owner_.GetParams();
      owner_.text =
          prefix_ +
          Localization::ApplyParameters(*translation,
                                        [params](std::string_view name) {
                                          return params ? params->GetParameterValue(name) : std::nullopt;
                                        }) +
          suffix_;
    }
  }
  if (!secondaryTerm_.empty()) {
    if (std::optional<std::string> fontName = service.GetTranslation(secondaryTerm_)) {
      if (const FontAsset* font = service.FindAsset(*fontName, AssetType::Font)) owner_.font = font;
    }
  }
}

void LocalizationParams::SetParameterValue(const std::string& name, std::string value, bool localize) {
  values_[name] = std::move(value);
  if (localize) {
    if (Localize* localizer = owner_.GetLocalize()) localizer->OnLocalize();
  }
}

std::optional<std::string> LocalizationParams::GetParameterValue(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

Localization& Localization::Instance() {
  static Localization service;
  return service;
}

bool Localization::LoadDirectory(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    if (error) *error = "cannot read " + dir.string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (!LoadFile(file, error)) return false;
  return true;
}

bool Localization::LoadFile(const std::filesystem::path& path, std::string* error) {
  auto text = AtomicFile::Read(path);
  if (!text) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (!LoadText(text.value(), error)) {
    if (error) *error = path.string() + ": " + *error;
    return false;
  }
  return true;
}

bool Localization::LoadText(std::string_view json, std::string* error) {
  std::vector<std::string> languages;
  std::vector<std::pair<std::string, std::map<std::string, std::string, std::less<>>>> terms;
  try {
    const auto doc = nlohmann::json::parse(json);
    for (const auto& name : doc.at("languages")) languages.push_back(name.get<std::string>());
    for (const auto& [key, cells] : doc.at("terms").items()) {
      std::map<std::string, std::string, std::less<>> byLanguage;
      for (const auto& [language, text] : cells.items()) byLanguage[language] = text.get<std::string>();
      terms.emplace_back(key, std::move(byLanguage));
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  for (auto& language : languages)
    if (!HasLanguage(language)) languages_.push_back(std::move(language));
  for (auto& [key, cells] : terms) terms_[key] = std::move(cells);
  return true;
}

void Localization::Reset() {
  languages_.clear();
  terms_.clear();
  current_.clear();
  sources_.clear();
}

bool Localization::HasLanguage(std::string_view name) const {
  return std::find(languages_.begin(), languages_.end(), name) != languages_.end();
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  if (!HasLanguage(name)) return false;
  if (current_ == name) return true;
  current_ = std::string(name);
  LocalizeAll();
  return true;
}

std::optional<std::string> Localization::GetTranslation(std::string_view term) const {
  return GetTranslation(term, current_);
}

std::optional<std::string> Localization::GetTranslation(std::string_view term,
                                                        std::string_view language) const {
  const auto it = terms_.find(std::string(term));
  if (it == terms_.end()) return std::nullopt;
  const auto cell = it->second.find(language);
  if (cell == it->second.end() || cell->second.empty()) return std::nullopt;
  return cell->second;
}

void Localization::AddSource(LocalizationAssetSource* source) {
  if (source && !HasSource(source)) sources_.push_back(source);
}

void Localization::RemoveSource(LocalizationAssetSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool Localization::HasSource(const LocalizationAssetSource* source) const {
  return std::find(sources_.begin(), sources_.end(), source) != sources_.end();
}

FontAsset* Localization::FindAsset(std::string_view name, AssetType type) const {
  for (LocalizationAssetSource* source : sources_)
    if (FontAsset* asset = source->LoadFromBundle(name, type)) return asset;
  return nullptr;
}

void Localization::LocalizeAll() {
  // A render may add or remove localisers; walk a copy and skip the ones gone meanwhile.
  const std::vector<Localize*> snapshot = bound_;
  for (Localize* localize : snapshot)
    if (std::find(bound_.begin(), bound_.end(), localize) != bound_.end()) localize->OnLocalize();
}

void Localization::Unbind(Localize* localize) {
  bound_.erase(std::remove(bound_.begin(), bound_.end(), localize), bound_.end());
}

}  // namespace platform

/*
 * Serves content from a local folder described by a JSON catalogue, copying an asset's files into
 * a download folder when they are needed. InitializeAsync must succeed first, because the other
 * calls look keys up in the tables it fills. Loads go through EntryOf, while downloads and size
 * queries go through FilesOf, which accepts labels as well. Loads and downloads then share Fetch,
 * which skips files already present. Failures are thrown as exceptions, which the coroutines pass
 * on through their tasks.
 */
#include "boot/AddressableContentService.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/Templates.h"

namespace halvane {

namespace fs = std::filesystem;

namespace {

// A catalogue's file name stays inside the catalogue's folder (and the data folder).
bool PlainRelative(const std::string& name) {
  // A backslash separates folders on Windows but is an ordinary character elsewhere, so refusing
  // it makes a catalogue valid or invalid alike on each platform.
  if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
    return false;
  const fs::path path(name);
  // is_absolute() alone is not enough on Windows, where "C:x" and "/x" are not absolute and yet do
  // not stay under the folder they are joined to.
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const fs::path& part : path) {
    // "art/../x" is refused for its middle part, and "art/" because a trailing slash yields an
    // empty last part.
    if (part == ".." || part == "." || part.empty()) return false;
  }
  return true;
}

}  // namespace

// sourceDir_ is computed from catalogue_, so the class must declare catalogue_ first: members are
// initialised in order of declaration, not in the order written here.
LocalAddressableContentService::LocalAddressableContentService(fs::path catalogue, fs::path downloadDir)
    : catalogue_(std::move(catalogue)),
      sourceDir_(catalogue_.parent_path()),
      downloadDir_(std::move(downloadDir)) {}

engine::Task<void> LocalAddressableContentService::InitializeAsync() {
  std::ifstream in(catalogue_, std::ios::binary);
  if (!in) throw std::runtime_error("the content catalogue " + catalogue_.string() + " cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last argument turns parse exceptions off; broken text gives a discarded value, which the
  // next test reports together with the file's name.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    throw std::runtime_error("the content catalogue " + catalogue_.string() + " is not a JSON object");
  // Filled as locals and moved into the members at the end, so a catalogue that fails halfway
  // leaves the previous tables in use.
  std::map<std::string, Entry, std::less<>> assets;
  std::map<std::string, std::vector<std::string>, std::less<>> labels;
  const auto bad = [&](const std::string& what) {
    return std::runtime_error("the content catalogue " + catalogue_.string() + ": " + what);
  };
  if (const auto it = json.find("assets"); it != json.end()) {
    if (!it->is_object()) throw bad("\"assets\" is not an object");
    for (const auto& [address, value] : it->items()) {
      if (!value.is_object()) throw bad("asset " + address + " is not an object");
      Entry entry;
      // A missing kind means sprite.
      const std::string kind = value.value("kind", std::string("sprite"));
      if (kind != "sprite" && kind != "template")
        throw bad("asset " + address + " has the unknown kind " + kind);
      entry.isTemplate = kind == "template";
      if (!value.contains("path") || !value["path"].is_string())
        throw bad("asset " + address + " has no path");
      entry.path = value["path"].get<std::string>();
      // The list is optional; an asset without files has nothing to fetch and is loaded from its
      // path directly.
      if (const auto files = value.find("files"); files != value.end()) {
        if (!files->is_array()) throw bad("the files of " + address + " are not a list");
        for (const auto& file : *files) {
          if (!file.is_string() || !PlainRelative(file.get<std::string>()))
            throw bad("asset " + address + " names a file outside the content folder");
          entry.files.push_back(file.get<std::string>());
        }
      }
      assets.emplace(address, std::move(entry));
    }
  }
  // Read after the assets, because each member of a label must be an address already known.
  // FilesOf relies on this check.
  if (const auto it = json.find("labels"); it != json.end()) {
    if (!it->is_object()) throw bad("\"labels\" is not an object");
    for (const auto& [label, value] : it->items()) {
      if (!value.is_array()) throw bad("label " + label + " is not a list");
      std::vector<std::string> members;
      for (const auto& address : value) {
        if (!address.is_string() || !assets.contains(address.get<std::string>()))
          throw bad("label " + label + " names an unknown address");
        members.push_back(address.get<std::string>());
      }
      labels.emplace(label, std::move(members));
    }
  }
  assets_ = std::move(assets);
  labels_ = std::move(labels);
  initialized_ = true;
  // Nothing above suspends; co_return is what makes this function a coroutine.
  co_return;
}

void LocalAddressableContentService::RequireInitialized() const {
  if (!initialized_) throw std::runtime_error("the content catalogue is not initialised");
}

// The reference points into assets_ and stays valid until InitializeAsync replaces the table. An
// unknown key has its own exception type, by which the manager's LoadAsync knows that a retry is
// useless.
const LocalAddressableContentService::Entry& LocalAddressableContentService::EntryOf(
    const std::string& key) const {
  RequireInitialized();
  const auto it = assets_.find(key);
  if (it == assets_.end()) throw UnknownAddressError(key);
  return it->second;
}

std::vector<std::string> LocalAddressableContentService::FilesOf(const std::vector<std::string>& keys) const {
  RequireInitialized();
  std::vector<std::string> files;
  std::set<std::string> seen;
  // Keeps files in the order first met and drops repeats: if "gold" and "gem" both list atlas.png,
  // it appears once and its size is counted once.
  const auto add = [&](const Entry& entry) {
    for (const std::string& file : entry.files)
      if (seen.insert(file).second) files.push_back(file);
  };
  for (const std::string& key : keys) {
    // Assets are tried first, so a key that names both an asset and a label means the asset.
    if (const auto asset = assets_.find(key); asset != assets_.end()) {
      add(asset->second);
    } else if (const auto label = labels_.find(key); label != labels_.end()) {
      // The lookup is not tested for end(), as InitializeAsync refuses labels with unknown
      // members.
      for (const std::string& address : label->second) add(assets_.find(address)->second);
    } else {
      throw std::runtime_error("no asset or label has the key " + key);
    }
  }
  return files;
}

bool LocalAddressableContentService::Fetched(const std::string& file) const {
  std::error_code ec;
  // Compares sizes and not contents: a changed source file of the same length still counts as
  // fetched. If either file cannot be measured the answer is false.
  const auto have = fs::file_size(downloadDir_ / file, ec);
  if (ec) return false;
  const auto want = fs::file_size(sourceDir_ / file, ec);
  return !ec && have == want;
}

void LocalAddressableContentService::Fetch(const std::vector<std::string>& files) const {
  for (const std::string& file : files) {
    if (Fetched(file)) continue;
    const fs::path target = downloadDir_ / file;
    // In the same folder as the target, so the rename does not have to cross file systems.
    const fs::path part = target.string() + ".part";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw std::runtime_error("the download folder for " + file + " cannot be made: " + ec.message());
    // Copied under a temporary name and renamed, so a broken copy never passes for the file.
    fs::copy_file(sourceDir_ / file, part, fs::copy_options::overwrite_existing, ec);
    // Also replaces an older target whose size no longer matches the source.
    if (!ec) fs::rename(part, target, ec);
    if (ec) {
      // A separate code, so that removing the partial file does not overwrite the error reported
      // below. Files fetched earlier in the list stay, and the next attempt skips them.
      std::error_code ignored;
      fs::remove(part, ignored);
      throw std::runtime_error("the content file " + file + " cannot be fetched: " + ec.message());
    }
  }
}

engine::Task<std::shared_ptr<const platform::Sprite>> LocalAddressableContentService::LoadSpriteAsync(
    std::string key) {
  const Entry& entry = EntryOf(key);
  // Tested before Fetch, so a request for the wrong kind copies nothing.
  if (entry.isTemplate) throw std::runtime_error("the asset at " + key + " is not a sprite");
  Fetch(entry.files);
  co_return platform::Resources::Instance().LoadSprite(entry.path);
}

engine::Task<std::shared_ptr<const GameObjectTemplate>> LocalAddressableContentService::LoadTemplateAsync(
    std::string key) {
  const Entry& entry = EntryOf(key);
  if (!entry.isTemplate) throw std::runtime_error("the asset at " + key + " is not an object template");
  Fetch(entry.files);
  // Null here is not an error: the manager's LoadAsync takes it as completed with none and tries
  // again without showing the retry panel.
  if (!engine::TemplateRegistry::Global().Contains(entry.path)) co_return nullptr;
  co_return std::make_shared<const GameObjectTemplate>(GameObjectTemplate{entry.path});
}

engine::Task<void> LocalAddressableContentService::DownloadDependenciesAsync(std::vector<std::string> keys) {
  Fetch(FilesOf(keys));
  co_return;
}

engine::Task<int64_t> LocalAddressableContentService::GetDownloadSizeAsync(std::vector<std::string> keys) {
  int64_t size = 0;
  for (const std::string& file : FilesOf(keys)) {
    // Files already fetched add nothing, the others their full size: with 300 bytes present and
    // files of 500 and 200 still to come, the result is 700.
    if (Fetched(file)) continue;
    std::error_code ec;
    const auto bytes = fs::file_size(sourceDir_ / file, ec);
    if (ec) throw std::runtime_error("the content file " + file + " is missing");
    size += static_cast<int64_t>(bytes);
  }
  co_return size;
}

}  // namespace halvane

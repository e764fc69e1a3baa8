#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "platform/Resources.h"

namespace halvane {

// A loaded object template: the resource path the caller instantiates (engine::Instantiate).
struct GameObjectTemplate {
  std::string path;
};

// An address the catalogue does not hold: no retry or download can bring it, unlike a failed fetch.
class UnknownAddressError final : public std::runtime_error {
 public:
  explicit UnknownAddressError(const std::string& key)
      : std::runtime_error("no asset has the address " + key) {}
};

// The downloadable-content service the asset delivery manager wraps. Every failure is an
// exception that reaches the awaiting caller; a load that finds nothing at a known address
// completes with none.
class AddressableContentService {
 public:
  virtual ~AddressableContentService() = default;
  // Reads the catalogue.
  virtual engine::Task<void> InitializeAsync() = 0;
  virtual engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string key) = 0;
  virtual engine::Task<std::shared_ptr<const GameObjectTemplate>> LoadTemplateAsync(std::string key) = 0;
  // Fetches what the keys (addresses or labels) depend on, as one list.
  virtual engine::Task<void> DownloadDependenciesAsync(std::vector<std::string> keys) = 0;
  // The bytes still to fetch for the keys (0 when everything is here).
  virtual engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys) = 0;
};

// The local service: a catalogue file (JSON) maps addresses and labels to files beside it;
// a download copies the files the keys need into the data folder, a load fetches them first.
//   { "assets": { "Address": { "kind": "sprite" | "template", "path": "Resource/Path",
//                              "files": ["heroes/hero.pack"] } },
//     "labels": { "Label": ["Address", ...] } }
// File names must be plain relative paths inside the catalogue's folder.
class LocalAddressableContentService final : public AddressableContentService {
 public:
  // catalogue: the catalogue file; downloads go to downloadDir.
  LocalAddressableContentService(std::filesystem::path catalogue, std::filesystem::path downloadDir);

  engine::Task<void> InitializeAsync() override;
  engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string key) override;
  engine::Task<std::shared_ptr<const GameObjectTemplate>> LoadTemplateAsync(std::string key) override;
  engine::Task<void> DownloadDependenciesAsync(std::vector<std::string> keys) override;
  engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys) override;

  struct Entry {
    bool isTemplate = false;
    std::string path;
    std::vector<std::string> files;
  };
  bool initialized() const { return initialized_; }

 private:
  // The files of the keys, each once; throws for a key that is neither an address nor a label.
  std::vector<std::string> FilesOf(const std::vector<std::string>& keys) const;
  const Entry& EntryOf(const std::string& key) const;
  void Fetch(const std::vector<std::string>& files) const;
  bool Fetched(const std::string& file) const;
  void RequireInitialized() const;

  std::filesystem::path catalogue_;
  std::filesystem::path sourceDir_;
  std::filesystem::path downloadDir_;
  bool initialized_ = false;
  std::map<std::string, Entry, std::less<>> assets_;
  std::map<std::string, std::vector<std::string>, std::less<>> labels_;
};

}  // namespace halvane

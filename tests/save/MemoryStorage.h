/*
 * Stands in for the device's files and preferences so that save code can run without a real disk.
 * Opening a file copies its image out of the map, saves and clears change that copy, and a sync
 * puts the copy back as the new disk content. Switches make an open or a sync throw, while
 * counters and a list of deletions let a test see what the code under test did.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "save/UserDataStorage.h"

namespace savetest {

// A device whose disk is a map: the files as last synced, and the preferences. A sync can be
// made to fail half-way, the way a crash in the middle of a write would.
class MemoryStorage : public halvane::UserDataStorage {
 public:
  using Image = std::map<std::string, base::Text, std::less<>>;

  std::map<std::string, Image, std::less<>> disk;
  std::map<std::string, std::string, std::less<>> prefs;
  // Names passed to DeleteFile in call order, including names for which no file existed.
  std::vector<std::string> deleted;
  int syncs = 0;
  int failedSyncs = 0;
  bool failSync = false;
  std::string failMessage = "device lost power during the write";
  bool failOpen = false;

  class File : public halvane::UserDataFile {
   public:
    File(MemoryStorage& owner, std::string name, Image image)
        : owner_(owner), name_(std::move(name)), image_(std::move(image)) {}
    bool KeyExists(std::string_view key) const override { return image_.find(key) != image_.end(); }
    base::Text Load(std::string_view key) const override {
      const auto it = image_.find(key);
      if (it == image_.end()) throw std::out_of_range("no such key");
      return it->second;
    }
    void Save(std::string_view key, const base::Text& value) override {
      image_.insert_or_assign(std::string(key), value);
    }
    void Clear() override { image_.clear(); }
    void Sync() override {
      // The throw comes before the assignment, so after a failed sync the disk still holds the
      // previous image and syncs does not move.
      if (owner_.failSync) {
        ++owner_.failedSyncs;
        throw std::runtime_error(owner_.failMessage);
      }
      owner_.disk[name_] = image_;
      ++owner_.syncs;
    }
    Image& image() { return image_; }

   private:
    // The file writes back through this reference, so the storage must outlive the files it
    // opened.
    MemoryStorage& owner_;
    std::string name_;
    Image image_;
  };

  std::unique_ptr<halvane::UserDataFile> Open(std::string_view name) override {
    if (failOpen) throw std::runtime_error("the disk is full");
    const auto it = disk.find(name);
    // A name not on the disk opens as an empty image; its disk entry appears only with the first
    // successful sync.
    auto file = std::make_unique<File>(*this, std::string(name), it == disk.end() ? Image{} : it->second);
    lastOpened = file.get();
    return file;
  }
  bool FileExists(std::string_view name) const override { return disk.find(name) != disk.end(); }
  void CopyFile(std::string_view from, std::string_view to) override {
    const auto it = disk.find(from);
    if (it == disk.end()) throw std::runtime_error("no such file");
    disk[std::string(to)] = it->second;
  }
  void DeleteFile(std::string_view name) override {
    deleted.emplace_back(name);
    const auto it = disk.find(name);
    if (it != disk.end()) disk.erase(it);
  }
  base::Text GetPreference(std::string_view key) const override {
    const auto it = prefs.find(key);
    // A missing preference gives a default Text, distinct from a preference stored as an empty
    // string.
    return it == prefs.end() ? base::Text() : base::Text(it->second);
  }
  void SetPreference(std::string_view key, std::string_view value) override {
    prefs.insert_or_assign(std::string(key), std::string(value));
  }

  // Not owned: the caller of Open holds the file, so this pointer is good only as long as the
  // caller keeps it. Another Open moves it to the newer file.
  File* lastOpened = nullptr;
};

}  // namespace savetest

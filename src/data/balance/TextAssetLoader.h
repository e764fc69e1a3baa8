#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace halvane {

// Where the game's shipped text assets come from, by asset path ("Folder/Name", no extension).
// The balance store reads its local copies through it; tests put their own in its place.
class TextAssetLoader {
 public:
  virtual ~TextAssetLoader() = default;
  // The asset's bytes, or none when there is no such asset.
  virtual std::optional<std::vector<uint8_t>> Load(std::string_view path) = 0;
};

// Whether an asset path is a plain relative path: segments separated by '/', none empty, "." or
// "..", no '\\', ':' or NUL byte, not absolute. Names that come from balance data or the server
// are checked with it before they reach the disk.
bool IsPlainAssetPath(std::string_view path);

// Assets as files under a resources folder: the asset "A/B" is the file <root>/A/B.bytes.
class ResourceFolderLoader final : public TextAssetLoader {
 public:
  // The folder of the setting "resources_dir", else content/resources under the working
  // directory.
  ResourceFolderLoader();
  explicit ResourceFolderLoader(std::filesystem::path root);

  // None, without touching the disk, for a path that is not plain; none for a missing file; a
  // file that exists and cannot be read is logged and reads as none.
  std::optional<std::vector<uint8_t>> Load(std::string_view path) override;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace halvane

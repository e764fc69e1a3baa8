#include "data/balance/TextAssetLoader.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/common/GameUtilsLog.h"
#include "platform/Settings.h"

namespace halvane {

bool IsPlainAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

ResourceFolderLoader::ResourceFolderLoader()
    : ResourceFolderLoader(platform::Settings::Instance().GetOr("resources_dir", "content/resources")) {}

ResourceFolderLoader::ResourceFolderLoader(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::vector<uint8_t>> ResourceFolderLoader::Load(std::string_view path) {
  if (!IsPlainAssetPath(path)) {
    GameUtils::Error("ResourceFolderLoader / Load() / refused asset path: " + std::string(path));
    return std::nullopt;
  }
  const std::filesystem::path file = root_ / (std::string(path) + ".bytes");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    GameUtils::Error("ResourceFolderLoader / Load() / cannot read asset: " + std::string(path));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace halvane

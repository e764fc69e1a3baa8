#include "data/balance/TextAssetLoader.h"

#include <fstream>
#include <string>
#include <system_error>

#include "common/GameUtilsLog.h"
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
  if (in) {
    // Taken from the stream's buffer in large reads to its end, sized by the file at first: a
    // character at a time through an iterator was most of the boot's reading of these copies.
    std::streambuf& buffer = *in.rdbuf();
    const auto size = std::filesystem::file_size(file, ec);
    bytes.resize(ec ? 0 : static_cast<size_t>(size));
    size_t filled = 0;
    while (true) {
      if (filled < bytes.size()) {
        const std::streamsize got = buffer.sgetn(reinterpret_cast<char*>(bytes.data() + filled),
                                                 static_cast<std::streamsize>(bytes.size() - filled));
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
      } else if (std::char_traits<char>::eq_int_type(buffer.sgetc(), std::char_traits<char>::eof())) {
        break;  // the whole file, as long as it was when sized
      } else {
        bytes.resize(filled + 4096 + filled / 2);  // it grew since
      }
    }
    bytes.resize(filled);
  }
  if (!in && !in.eof()) {
    GameUtils::Error("ResourceFolderLoader / Load() / cannot read asset: " + std::string(path));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace halvane

/*
 * Gives the tests hex conversion, private temporary folders, access to files of the repository and
 * a filter for stage output. Two environment variables steer the paths: HALVANE_TEST_TMP moves the
 * temporary root, and HALVANE_SOURCE_DIR overrides the source folder built in as the default.
 */
#include "support/TestSupport.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("bad hex digit");
}
}  // namespace

std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  // -1 means no digit is waiting. Blanks leave it alone, so "c a" still gives the single byte
  // 0xca.
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\n' || c == '\t') continue;
    int d = HexDigit(c);
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex length");
  return out;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const char* root = std::getenv("HALVANE_TEST_TMP");
  std::filesystem::path base = root ? root : std::filesystem::temp_directory_path() / "halvane-test";
  // The process id separates test programs running side by side, the counter separates folders
  // within one.
  path_ = base / (std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left this folder behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the program.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("HALVANE_SOURCE_DIR");
  if (dir) return dir;
  return HALVANE_SOURCE_DIR_DEFAULT;
}

std::string SourceText(const std::filesystem::path& relative) {
  std::ifstream in(SourceDir() / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> StageLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    // The "Stage: " line itself is kept: "x", "Stage: 1", "W late", "done" gives "Stage: 1" and
    // "done".
    started = started || line.rfind("Stage: ", 0) == 0;
    if (started && line.rfind("E ", 0) != 0 && line.rfind("W ", 0) != 0 && line.rfind("I ", 0) != 0)
      out.push_back(line);
  }
  return out;
}

}  // namespace testsupport

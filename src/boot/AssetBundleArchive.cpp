/*
 * Converts between the bundle byte format and an AssetBundle in memory. Read walks the input once
 * through a Cursor that checks each take against the bytes left, and the first mismatch ends it
 * through Fail, with no partial bundle returned. Write puts out the same fields in the same order,
 * so a layout change has to be made on both sides. The bundle's name is not in the bytes, so the
 * caller sets it after Read.
 */
#include "boot/AssetBundleArchive.h"

namespace halvane {

namespace {

// Moves forward only. A take that fails leaves both the position and the output value as they
// were.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - pos_; }
  bool Take(size_t n, std::span<const uint8_t>& out) {
    // Comparing with left() instead of adding n to pos_ keeps a huge length from wrapping around;
    // pos_ never passes the size, so left() cannot underflow.
    if (n > left()) return false;
    out = bytes_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  bool U16(uint32_t& v) {
    std::span<const uint8_t> b;
    if (!Take(2, b)) return false;
    v = b[0] | (uint32_t{b[1]} << 8);
    return true;
  }
  bool U32(uint32_t& v) {
    std::span<const uint8_t> b;
    if (!Take(4, b)) return false;
    v = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first: 0x01020304 goes out as 04 03 02 01, the order U32 puts back together.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::optional<AssetBundle> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<AssetBundle> AssetBundle::Read(std::span<const uint8_t> bytes, std::string* error) {
  Cursor in(bytes);
  std::span<const uint8_t> magic, version;
  if (!in.Take(Magic.size(), magic) ||
      std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) != Magic)
    return Fail(error, "not a bundle (no HVAB mark)");
  if (!in.Take(1, version) || version[0] != Version) return Fail(error, "unknown bundle version");
  uint32_t count = 0;
  if (!in.U32(count)) return Fail(error, "truncated asset count");
  // Each asset takes at least 7 bytes (a name of one byte and both lengths): a larger count
  // cannot be in the bytes left, and nothing is reserved from it.
  constexpr size_t MinAsset = 2 + 1 + 4;
  // With 20 bytes left at most 2 assets can fit (20 / 7), so a count of 3 is refused before the
  // loop starts.
  if (count > in.left() / MinAsset) return Fail(error, "asset count larger than the bundle");
  AssetBundle bundle;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength = 0, dataLength = 0;
    std::span<const uint8_t> name, data;
    if (!in.U16(nameLength) || nameLength == 0) return Fail(error, "bad asset name length");
    if (!in.Take(nameLength, name)) return Fail(error, "asset name past the end");
    if (!in.U32(dataLength)) return Fail(error, "truncated asset length");
    if (!in.Take(dataLength, data)) return Fail(error, "asset data past the end");
    std::string key(reinterpret_cast<const char*>(name.data()), name.size());
    // Tested before the insert, so a repeated name fails the whole read and neither copy is chosen
    // over the other.
    if (bundle.assets.find(key) != bundle.assets.end()) return Fail(error, "duplicate asset name");
    bundle.assets.emplace(std::move(key), std::vector<uint8_t>(data.begin(), data.end()));
  }
  if (in.left() != 0) return Fail(error, "bytes after the last asset");
  return bundle;
}

std::vector<uint8_t> AssetBundle::Write() const {
  std::vector<uint8_t> out(Magic.begin(), Magic.end());
  out.push_back(Version);
  PutU32(out, static_cast<uint32_t>(assets.size()));
  for (const auto& [assetName, data] : assets) {
    PutU16(out, static_cast<uint32_t>(assetName.size()));
    out.insert(out.end(), assetName.begin(), assetName.end());
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace halvane

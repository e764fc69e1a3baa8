#pragma once

#include <cstdint>

namespace engine {

// The 32-bit word a tile-map cell holds: tile id in bits 0-15 (0xFFFF: no tile), the id of the
// brush that painted it in bits 16-27, bit 28 unused, then rotate 90 (29), flip horizontal (30)
// and flip vertical (31). The empty cell is the whole word 0xFFFFFFFF.
struct TileWord {
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr uint16_t kNoTile = 0xFFFF;

  uint16_t id = kNoTile;
  uint16_t brush = 0;  // 12 bits
  bool rotate90 = false;
  bool flipHorizontal = false;
  bool flipVertical = false;

  // The empty word reads as no tile, brush 0 and no turn or flip.
  static constexpr TileWord Decode(uint32_t word) {
    TileWord t;
    if (word == kEmpty) return t;
    t.id = static_cast<uint16_t>(word & 0xFFFFu);
    t.brush = static_cast<uint16_t>((word >> 16) & 0xFFFu);
    t.rotate90 = ((word >> 29) & 1u) != 0;
    t.flipHorizontal = ((word >> 30) & 1u) != 0;
    t.flipVertical = ((word >> 31) & 1u) != 0;
    return t;
  }
  constexpr uint32_t Encode() const {
    return static_cast<uint32_t>(id) | (static_cast<uint32_t>(brush & 0xFFFu) << 16) |
           (rotate90 ? 1u << 29 : 0u) | (flipHorizontal ? 1u << 30 : 0u) | (flipVertical ? 1u << 31 : 0u);
  }
  static constexpr uint16_t IdOf(uint32_t word) { return static_cast<uint16_t>(word & 0xFFFFu); }
};

}  // namespace engine

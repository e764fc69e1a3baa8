#pragma once

#include <cstdint>
#include <string>

// A saved costume record; "CostumeData_" + costume key.
namespace halvane {

struct CharacterSkinData {
  std::string Key;
  int32_t Level = 0;
  int32_t Count = 0;
  bool Lock = false;

  // A negative count lowers the number of copies; nothing keeps it above zero.
  void AddCount(int32_t count) { Count += count; }
  void LockSkin(bool flag) { Lock = flag; }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("Key", s.Key);
    v("Level", s.Level);
    v("Count", s.Count);
    v("Lock", s.Lock);
  }
  bool operator==(const CharacterSkinData&) const = default;
};

}  // namespace halvane

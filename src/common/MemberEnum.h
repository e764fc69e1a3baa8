#pragma once

#include "common/EnumInfo.h"

// HALVANE_ENUM for an enumeration declared inside a class (GameSoundManager::BGM): the member
// names are found through the class, so the name lookup is a friend of it.
#define HALVANE_MEMBER_ENUM(Name, ...)                          \
  enum class Name : int32_t { __VA_ARGS__ };                    \
  friend const ::halvane::EnumInfo& EnumInfoOf(Name) {          \
    static const ::halvane::EnumInfo info(#Name, #__VA_ARGS__); \
    return info;                                                \
  }

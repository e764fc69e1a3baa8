#pragma once

#include <string>

#include "core/GameUtilsSprite.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "hub/Core.h"

// Small helpers the reveal popups share.
namespace halvane::reveal {

inline void ShowPart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

inline MSPManager* Balance() {
  Core* core = Core::Instance();
  return core && core->mspManager ? core->mspManager.Get() : nullptr;
}

// The sprite name an image shows: the content's picture when it has one, else the path itself,
// which the window draws as a labelled quad.
inline std::string SpriteName(const GameUtils::SpritePtr& sprite, const std::string& path) {
  return sprite ? sprite->path : path;
}

}  // namespace halvane::reveal

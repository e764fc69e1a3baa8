#pragma once

#include <string>

#include "core/GameUtilsObjects.h"
#include "engine/Component.h"

namespace halvane {

// Gives its object and every object below it the tag when the object first runs.
class SetTags : public engine::Component {
 public:
  std::string tagName;

  void Start() override { GameUtils::SetTagRecursively(gameObject(), tagName); }
};

}  // namespace halvane

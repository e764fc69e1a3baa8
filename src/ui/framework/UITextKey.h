#pragma once

#include <string>

#include "engine/Component.h"

namespace halvane {

// A template's fixed text by its localisation key: binds the text on its object to the key when
// made, so it follows the language like any bound text.
class UITextKey final : public engine::Component {
 public:
  void Awake() override;

  std::string key;
};

}  // namespace halvane

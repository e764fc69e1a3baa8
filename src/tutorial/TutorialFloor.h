#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace halvane {

// A floor decal of the first stages with its writing in two languages: the Korean one shows
// in Korean, the English one in every other language. Its owner in the scene calls SetView.
class TutorialFloor final : public engine::Component {
 public:
  void SetView();

  engine::Ref<engine::GameObject> Obj_Kor;
  engine::Ref<engine::GameObject> Obj_Eng;
};

}  // namespace halvane

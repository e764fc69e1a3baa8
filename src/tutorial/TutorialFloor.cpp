/*
 * Switches the floor decal's two language objects; without a hub the English one shows.
 */
#include "tutorial/TutorialFloor.h"

#include "hub/Core.h"

namespace halvane {

void TutorialFloor::SetView() {
  const Core* core = Core::Instance();
  const bool korean = core && core->IsKoreanLanugage();
  if (Obj_Kor) Obj_Kor->SetActive(korean);
  if (Obj_Eng) Obj_Eng->SetActive(!korean);
}

}  // namespace halvane

#pragma once

#include <string_view>

namespace halvane {

class ModelActor;

// The set-up steps a content designer runs on a character model template before it ships:
// wiring the model's anchors by their conventional child names, adding and sizing its
// colliders and body, and the batch fixes applied to whole model sets. None of them plays a
// part at run time. Each gives false, changing nothing, when the model lacks what the step
// works on (a first child, a box collider, a scale node ...).
namespace ModelSetup {

bool Test_AddSkinnedMesh(ModelActor& model);
bool Test_AddObjects(ModelActor& model);
bool Test_SetSerialize(ModelActor& model);
bool Test_SetMonsterSlingShot(ModelActor& model);
bool Test_AddRigidbody(ModelActor& model);
bool Test_SetRigidbody(ModelActor& model);
bool Test_ResetCollider(ModelActor& model);
bool Test_SetCollider3D(ModelActor& model);
bool SetScale(ModelActor& model, float f);
bool SetRotationX(ModelActor& model, float x);
bool SetEulerScale(ModelActor& model, float f);
bool Test_SetColliders0625(ModelActor& model);
bool Test_SetColliders0626(ModelActor& model);
bool Test_SetColliders0712(ModelActor& model);
bool Test_SetColliders0723(ModelActor& model);
bool ResetScale(ModelActor& model);
bool SetColliderCenter(ModelActor& model);
bool SetHeightColliderCenter(ModelActor& model);
bool SetScaleObj(ModelActor& model);
bool AddHeightCollider(ModelActor& model);
bool SetColliderHeight4(ModelActor& model);
bool SetRotationToScaleObj(ModelActor& model);
bool SetScaleObjectPosition(ModelActor& model);
bool ResetTestMagnification(ModelActor& model);

// A step without arguments by its name, as the content tool's command line names it; false
// for an unknown name too.
bool Run(ModelActor& model, std::string_view step);

}  // namespace ModelSetup

}  // namespace halvane

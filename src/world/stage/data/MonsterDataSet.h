#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "battle/skills/SkillDataSet.h"
#include "common/GameDefine.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/MonsterSchemas.h"
#include "world/stage/data/Data_MonsterDrop.h"

namespace halvane {

class StageDataSet;

// One model-part rule of a monster: parts shown or hidden when the model is set up (SetType 0)
// or once the HP ratio falls below Variable[0] (SetType 1). The model applies them; this is the
// record as the balance row's JSON list gives it.
struct Json_ModelParts {
  bool IsApplied = false;
  int32_t SetType = 0;
  std::vector<float> Variable;
  std::vector<int32_t> TargetIndex;
  std::vector<int32_t> OnOffType;
  std::vector<std::string> Effects;
};

// A monster's data at a level: the row's presentation and behaviour values, its drops, its skill
// set and a stat container that one of the two fills computes. A key the Monster schema lacks
// is logged; such a set keeps its defaults and its fills add nothing.
class MonsterDataSet {
 public:
  std::string key;
  int32_t level = 0;
  RecordPtr<::halvane::MSP_Monster> MSP_Monster;
  std::string prefab;
  std::string assetBundleKey;
  std::string icon;
  GameDefine::MonsterGrade MonsterGrade = GameDefine::MonsterGrade::None;
  float size3DForGame = 1;
  float MoveSpeed = 1;
  Data_MonsterDrop dropData;
  GameDefine::ElementalType elemental = GameDefine::ElementalType::None;
  MonsterSkillDataSet skillData;
  float sight = 0;
  MSP_Status statusData;
  float sizeOfSkill = 0;
  float ResistPush = 0;
  float ResistShakeHorizontal = 0;
  float ResistShakeVertical = 0;
  GameDefine::MonsterGimmickType gimmickType = GameDefine::MonsterGimmickType::None;
  base::List<base::Text> gimmickValues;
  bool Is3DObject = false;
  bool HasDeadAnimation = false;
  float RotateSpeed = 0;
  std::vector<Json_ModelParts> ModelPartsList;

  // The row of the running balance store (StageDataLinks).
  MonsterDataSet(std::string monsterKey, int32_t monsterLevel);

  // Stage fill: the level scaled by the stage's level rate of the difficulty (at least 1,
  // saturating), the statuses at that level, the drop EXP scaled by the EXP rate, owner type and
  // element. A difficulty past a rate list takes its last rate; bad entries are logged and
  // skipped. The fills add into the container: fill once.
  void SetStatusData(int32_t difficultyType, const StageDataSet& stageDataSet);
  // Own-level fill: the statuses at `level`, owner type and element; bad entries likewise.
  void SetStatusData();

  // The row's model-part rules; empty for "" or "0", and for text that is not a JSON list
  // (logged). Entries that are not objects are left out, logged.
  static std::vector<Json_ModelParts> ReadModelParts(const std::string& key, const std::string& json);

 private:
  void FillStatuses(int32_t atLevel);
  void FillOwner();
};

}  // namespace halvane

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transform.h"

namespace halvane {

class MainMenu_UI_AutoPlay_Actor;
class UIObject3DSetterLink;

// The lobby's diorama: the player's current team in a row, shooting at monsters of the highest
// cleared chapter that walk up, take hits, die and come back. Decoration driven by real data
// (the line-up, the heroes' stats and attacks, the chapter's monster package); it sends nothing
// that changes the player's data.
class MainMenu_UI_AutoPlay_ActorsViewr final : public engine::Component {
 public:
  static constexpr const char* PivotLookAtName = "InteractionObject_1_PivotLookAt";

  struct AutoPlay_HeroActorData {
    engine::Ref<MainMenu_UI_AutoPlay_Actor> AuotoPlayActor;
    RecordPtr<MSP_Costume> CostumeData;
  };
  struct AutoPlay_MonsterActorData {
    MSP_PackageData_ChapterMonsterData MonsterData;
  };

  // ---- fields (the lobby template supplies the scene references) ----
  engine::Ref<UIObject3DSetterLink> _object3DSetter;
  engine::Ref<engine::GameObject> _specificObject3D;
  int32_t _chapter = 0;
  engine::Ref<engine::Transform> _prefabTransform;
  std::vector<engine::Ref<engine::Transform>> _spawn_Range_Piovts;
  engine::Ref<engine::Transform> _monsterSpawnPivot;
  float _characterScaleRatio = 1;
  float _monsterRandRad = 2;
  int32_t _minHPCnt = 4;
  int32_t _maxHPCnt = 7;
  std::vector<std::string> _monsterDropItem = {"FX_UI_Collect_EXP_01", "FX_UI_Collect_Gold_01"};
  std::vector<engine::Ref<MainMenu_UI_AutoPlay_Actor>> _heroActors;
  std::map<int32_t, int32_t> _controllMonsterCount;
  std::map<int32_t, AutoPlay_HeroActorData> _teamObj;
  std::optional<AutoPlay_MonsterActorData> _monsterData;
  base::Color _monsterHitHitColor = base::Color(0.85f, 0.85f, 0.85f, 1);
  bool _initializeComplete = false;
  base::Color _ambientColor = base::Color(0.6f, 0.6f, 0.6f, 1);

  int32_t chapter() const { return _chapter; }

  void Init();
  void SetView(int32_t inChapter);
  // The same fill, awaitable. Asked for while a fill runs, it is done right after that one (the
  // latest ask only) and this task ends at once.
  engine::Task<void> SetViewAsync(int32_t inChapter);
  void Set3DViewActive(bool inValue);
  void SetCustomAmbientLight(bool isCustom);
  void SetScaleForDevice();

  engine::Task<void> LoadToHeroAsync();
  engine::Task<void> LoadCheckToHeroPrefabAsync(std::vector<int32_t> heroTeam,
                                                std::vector<RecordPtr<MSP_HeroData>> heroDatas);
  engine::Task<void> RefreshMonsterInfoAsync(int32_t inChapter);
  engine::Task<void> SpawnToMonsterAsync();
  void DeleteTeamObj(const std::vector<RecordPtr<MSP_HeroData>>& heroDatas);
  void RefreshCurrentHeroPosition();
  void MonsterPositionRefresh();

  // The monsters for a line-up of that many heroes: the table's entry, 1 without one.
  int32_t MonsterCountFor(int32_t heroes) const;
  // The renderer node's scale and the pivot's height for a canvas match value.
  struct DeviceFit {
    float scale = 1;
    float pivotHeight = 4;
  };
  static DeviceFit FitFor(float match);
  // A fill is running, or one asked for meanwhile waits for it.
  bool IsFilling() const { return filling_; }

 private:
  engine::Task<void> FillAsync(int32_t inChapter);
  bool filling_ = false;
  std::optional<int32_t> pendingChapter_;
};

}  // namespace halvane

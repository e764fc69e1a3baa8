#pragma once

#include "common/EnumInfo.h"
#include "common/GameDefine.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"

namespace halvane {

// The features that open with the player's progress; a member's name is its "SystemOpen" row.
HALVANE_ENUM(SystemOpenKey, None = 0, SystemOpen_NextStage = 1, SystemOpen_AutoBattle = 2,
             SystemOpen_AutoEquip = 3, SystemOpen_TeamPlace = 4, SystemOpen_TeamSetting = 5,
             SystemOpen_Levelup = 6, SystemOpen_Shop = 7, SystemOpen_Upgrade = 8, SystemOpen_Dissolution = 9,
             SystemOpen_Nickname = 10, SystemOpen_BattlePass = 11, SystemOpen_Survey_01 = 500,
             SystemOpen_Survey_02 = 501, SystemOpen_Ingame_001 = 1000, SystemOpen_Ingame_002 = 1001)

// Whether a feature is open for the player, with its unlock rule.
class SystemOpenInfo {
 public:
  SystemOpenInfo() = default;
  // A lock's own copy of the rule; the rule's check type is kept with it.
  explicit SystemOpenInfo(RecordPtr<MSP_SystemOpen> rule)
      : data(std::move(rule)),
        openCheckType(data ? static_cast<GameDefine::SystemOpenCheckType>(data->CheckType)
                           : GameDefine::SystemOpenCheckType::None) {}

  // Whether the feature is open now, from the player's progress read at the call: the cleared
  // chapter and stage ("MaxClearedChapter", "MaxClearedStage") and the hero level. A missing
  // rule, or a stage rule without both a chapter and a stage, is closed.
  bool CheckToOpen() const;
  // The same test on given progress.
  bool CheckToOpen(int32_t clearedChapter, int32_t clearedStage, int32_t heroLevel) const;

  RecordPtr<MSP_SystemOpen> data;  // none when the balance data has no rule for the feature
  bool isOpen = false;
  // The feature has no rule yet: it is shown as coming.
  bool comingSoon = false;
  bool tutorialComplete = false;
  GameDefine::SystemOpenCheckType openCheckType = GameDefine::SystemOpenCheckType::None;
  GameDefine::SystemDisplyType InteractionType = GameDefine::SystemDisplyType::None;
};

}  // namespace halvane

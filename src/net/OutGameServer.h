#pragma once

#include "hub/OutGameProtocol.h"

namespace halvane {

class SignalRManager;

// The hub's out-game requests (reward schedules, battle pass, notices, survey, balance schemas)
// sent by the game-server client of the same hub object, each with the semi overlay. Its own
// component beside the client: both links are components, so one class cannot be both.
// Without a client on the hub every request answers Fail.
class OutGameServer : public OutGameServerLink {
 public:
  engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetConnectionReward>> GetConnectionReward(
      REQ_OutGame_MainMenu_GetConnectionReward request) override;
  engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetEventReward>> GetEventReward(
      REQ_OutGame_MainMenu_GetEventReward request) override;
  engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetBattlePassReward>> GetBattlePassReward(
      REQ_OutGame_MainMenu_GetBattlePassReward request) override;
  engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_Notice>> Notice(
      REQ_OutGame_MainMenu_Notice request) override;
  engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>> GetSurveyReward(
      REQ_OutGame_MainMenu_GetSurveyReward request) override;
  engine::Task<bool> GetVCBalanceDataAsync(std::vector<std::string> schemaNames) override;

 private:
  SignalRManager* Client() const;
};

}  // namespace halvane

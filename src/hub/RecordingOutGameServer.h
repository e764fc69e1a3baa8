#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hub/OutGameProtocol.h"

namespace halvane {

// Stands in for the protocol client until it exists: keeps every request it is sent, in order,
// and answers each protocol with the answers queued for it, first in first out. With none
// queued it answers as a server that could not be reached would: a response code that is not
// Success, so the hub changes nothing.
class RecordingOutGameServer : public OutGameServerLink {
 public:
  template <class Body>
  using Answers = std::deque<ProtocolAnswer<Body>>;

  std::vector<REQ_OutGame_MainMenu_GetConnectionReward> connectionRewardRequests;
  std::vector<REQ_OutGame_MainMenu_GetEventReward> eventRewardRequests;
  std::vector<REQ_OutGame_MainMenu_GetBattlePassReward> battlePassRequests;
  std::vector<REQ_OutGame_MainMenu_Notice> noticeRequests;
  std::vector<REQ_OutGame_MainMenu_GetSurveyReward> surveyRequests;
  std::vector<std::vector<std::string>> balanceRequests;

  Answers<RES_OutGame_MainMenu_GetConnectionReward> connectionRewardAnswers;
  Answers<RES_OutGame_MainMenu_GetEventReward> eventRewardAnswers;
  Answers<RES_OutGame_MainMenu_GetBattlePassReward> battlePassAnswers;
  Answers<RES_OutGame_MainMenu_Notice> noticeAnswers;
  Answers<RES_OutGame_MainMenu_GetSurveyReward> surveyAnswers;
  // Answers a frame later instead of at once, as a real round trip does.
  bool answerNextFrame = false;
  // Run for a balance request before it is answered (to fill the store as a download would).
  std::function<bool(const std::vector<std::string>&)> onBalanceRequest;

  // Queues a Success answer.
  template <class Body>
  static void Succeed(Answers<Body>& answers, Body body) {
    answers.push_back({ProtocolAnswer<Body>::Success, std::move(body)});
  }
  // Queues an answer with a code other than Success.
  template <class Body>
  static void Fail(Answers<Body>& answers, int32_t code = 0) {
    answers.push_back({code, Body{}});
  }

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
};

}  // namespace halvane

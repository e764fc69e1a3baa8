/*
 * Answers the lobby's reward, notice and balance requests from memory, with no network. The five
 * protocol coroutines take the same path: record the request, wait a frame if answerNextFrame is
 * set, then take the front of their own queue through Next. The balance request has no queue and
 * lets onBalanceRequest decide its result.
 */
#include "hub/RecordingOutGameServer.h"

namespace halvane {

namespace {
// An empty queue gives a default-built answer instead of touching front(), so a caller may send
// more requests than were queued.
template <class Body>
ProtocolAnswer<Body> Next(std::deque<ProtocolAnswer<Body>>& answers) {
  if (answers.empty()) return {};
  ProtocolAnswer<Body> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}
}  // namespace

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetConnectionReward>>
RecordingOutGameServer::GetConnectionReward(REQ_OutGame_MainMenu_GetConnectionReward request) {
  connectionRewardRequests.push_back(std::move(request));
  if (answerNextFrame) co_await engine::NextFrame();
  // The queue is read after the wait, so an answer queued during that frame still serves this
  // request.
  co_return Next(connectionRewardAnswers);
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetEventReward>> RecordingOutGameServer::GetEventReward(
    REQ_OutGame_MainMenu_GetEventReward request) {
  eventRewardRequests.push_back(std::move(request));
  if (answerNextFrame) co_await engine::NextFrame();
  co_return Next(eventRewardAnswers);
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetBattlePassReward>>
RecordingOutGameServer::GetBattlePassReward(REQ_OutGame_MainMenu_GetBattlePassReward request) {
  battlePassRequests.push_back(std::move(request));
  if (answerNextFrame) co_await engine::NextFrame();
  co_return Next(battlePassAnswers);
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_Notice>> RecordingOutGameServer::Notice(
    REQ_OutGame_MainMenu_Notice request) {
  noticeRequests.push_back(std::move(request));
  if (answerNextFrame) co_await engine::NextFrame();
  co_return Next(noticeAnswers);
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>> RecordingOutGameServer::GetSurveyReward(
    REQ_OutGame_MainMenu_GetSurveyReward request) {
  surveyRequests.push_back(std::move(request));
  if (answerNextFrame) co_await engine::NextFrame();
  co_return Next(surveyAnswers);
}

engine::Task<bool> RecordingOutGameServer::GetVCBalanceDataAsync(std::vector<std::string> schemaNames) {
  // Copied, not moved: the callback below still needs the names.
  balanceRequests.push_back(schemaNames);
  if (answerNextFrame) co_await engine::NextFrame();
  // With no callback set the request reports false.
  co_return onBalanceRequest ? onBalanceRequest(schemaNames) : false;
}

}  // namespace halvane

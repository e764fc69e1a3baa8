#include "server/NoticeRequests.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "server/ContentRows.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace notice_requests {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* SurveyDonePrefix = "IsSurveyRewardAcquired_";
constexpr const char* ReviewTickKey = "User_Survey_ReviewTick";
// The rating gift was granted: under a key no client reads or writes.
constexpr const char* CommentRewardKey = "#comment:rewarded";
constexpr const char* ConsumablePrefix = "Item_ETC_";
constexpr size_t MaxKeyLength = 128;
// A declined offer names the questions of one questionnaire; more is no honest request.
constexpr size_t MaxIgnoredKeys = 256;

bool IsPlainKey(const std::string& key) {
  if (key.empty() || key.size() > MaxKeyLength) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Adds a consumable to the account's amount. Only "Item_ETC_" keys are consumables; anything
// else a notice or a survey row might name is no grant of these screens.
bool AddConsumable(AccountStore& store, int32_t user, const std::string& key, int64_t count) {
  if (count <= 0 || !IsPlainKey(key) || !key.starts_with(ConsumablePrefix)) return false;
  store.SetPlayerData(user, key,
                      AmountText(ParseAmount(store.PlayerData(user, key)) + static_cast<double>(count)));
  return true;
}

std::set<int32_t> ClaimedIds(AccountStore& store, int32_t user) {
  std::set<int32_t> ids;
  const Json stored =
      Json::parse(store.PlayerData(user, NoticeBoard::ClaimedKey).value_or(""), nullptr, false);
  if (stored.is_array())
    for (const auto& id : stored)
      if (id.is_number_integer()) ids.insert(id.get<int32_t>());
  return ids;
}

// A notice's reward list: a JSON text of a list; none for null, blank or a text that is no list.
std::optional<Json> RewardList(const Json& notice, const char* member) {
  const auto it = notice.find(member);
  if (it == notice.end() || !it->is_string()) return std::nullopt;
  const Json list = Json::parse(it->get<std::string>(), nullptr, false);
  if (!list.is_array()) return std::nullopt;
  return list;
}

ProtocolAnswer NoticeAnswer(RequestContext& c, NoticeBoard& board) {
  const auto req = c.body.find("reqType");
  const int64_t reqType = req != c.body.end() && req->is_number_integer() ? req->get<int64_t>() : -1;
  if (reqType != 0 && reqType != 1) return ProtocolAnswer::Refuse("reqType is not 0 or 1");
  const int32_t user = *c.accountId;
  const Json notices = board.VisibleTo(c.header.appID);
  std::set<int32_t> claimed = ClaimedIds(c.store, user);
  bool granted = false;
  if (reqType == 1) {
    const auto asked = c.body.find("getRewardNoticeID");
    if (asked == c.body.end() || !asked->is_number_integer())
      return ProtocolAnswer::Refuse("getRewardNoticeID is no number");
    const int64_t id = asked->get<int64_t>();
    const auto notice = std::find_if(notices.begin(), notices.end(),
                                     [id](const Json& n) { return n.value("ID", int64_t{-1}) == id; });
    if (notice != notices.end() && !claimed.contains(static_cast<int32_t>(id))) {
      const std::optional<Json> keys = RewardList(*notice, "Reward_Key_List");
      const std::optional<Json> counts = RewardList(*notice, "Reward_Count_List");
      // Keys and counts pair up to the shorter list; a notice without both grants nothing.
      const size_t pairs = keys && counts ? std::min(keys->size(), counts->size()) : 0;
      for (size_t i = 0; i < pairs; ++i) {
        const Json& key = (*keys)[i];
        const Json& count = (*counts)[i];
        if (key.is_string() && count.is_number_integer() &&
            AddConsumable(c.store, user, key.get<std::string>(), count.get<int64_t>()))
          granted = true;
      }
      if (granted) {
        claimed.insert(static_cast<int32_t>(id));
        c.store.SetPlayerData(user, NoticeBoard::ClaimedKey, Json(claimed).dump());
      }
    }
  }
  return ProtocolAnswer::Ok(
      Json{{"noticeList", notices}, {"noticeRewardAcquiredIDSet", claimed}, {"isGetRewardSuccess", granted}});
}

class SurveyRows {
 public:
  explicit SurveyRows(std::filesystem::path dir) : dir_(std::move(dir)) {}

  RecordPtr<MSP_Survey> Find(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A payload that does not read refuses the answer, naming it (and is read again next time).
    if (!rows_) rows_ = ReadContentRows<MSP_Survey>(dir_);
    const auto it = rows_->find(key);
    return it != rows_->end() ? it->second : RecordPtr<MSP_Survey>();
  }

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<SchemaDictionary<MSP_Survey>> rows_;
};

// The diamonds of one Game_Base row's Var_0, read once.
class GameBaseAmount {
 public:
  GameBaseAmount(std::filesystem::path dir, std::string key) : dir_(std::move(dir)), key_(std::move(key)) {}
  int32_t Diamonds() {
    std::lock_guard lock(mutex_);
    if (!amount_) {
      // A payload that does not read refuses the request, naming it.
      const SchemaDictionary<MSP_Game_Base> rows = ReadContentRows<MSP_Game_Base>(dir_);
      const auto it = rows.find(key_);
      amount_ = it != rows.end() && it->second ? it->second->Var_0 : 0;
    }
    return *amount_;
  }

 private:
  std::filesystem::path dir_;
  std::string key_;
  std::mutex mutex_;
  std::optional<int32_t> amount_;
};

bool SurveyDone(AccountStore& store, int32_t user, const std::string& key) {
  return store.PlayerData(user, SurveyDonePrefix + key).value_or("") == "True";
}

ProtocolAnswer SurveyAnswer(RequestContext& c, SurveyRows& rows, GameBaseAmount& commentReward) {
  const auto type = c.body.find("type");
  const int64_t kind = type != c.body.end() && type->is_number_integer() ? type->get<int64_t>() : -1;
  const auto keyMember = c.body.find("surveyKey");
  const std::string surveyKey =
      keyMember != c.body.end() && keyMember->is_string() ? keyMember->get<std::string>() : std::string();
  const int32_t user = *c.accountId;
  switch (kind) {
    case 0: {
      const RecordPtr<MSP_Survey> row =
          IsPlainKey(surveyKey) ? rows.Find(surveyKey) : RecordPtr<MSP_Survey>();
      if (!row || SurveyDone(c.store, user, surveyKey)) return ProtocolAnswer::Ok(Json{{"isSuccess", false}});
      AddConsumable(c.store, user, row->ItemID.str(), row->ItemCount);
      c.store.SetPlayerData(user, SurveyDonePrefix + surveyKey, "True");
      return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
    }
    case 1:
      c.store.SetPlayerData(user, ReviewTickKey, std::to_string(c.nowTicks));
      return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
    case 2: {
      const Json keys = Json::parse(surveyKey, nullptr, false);
      if (!keys.is_array() || keys.size() > MaxIgnoredKeys)
        return ProtocolAnswer::Refuse("surveyKey is no list of survey flags");
      const std::string prefix = SurveyDonePrefix;
      for (const auto& flag : keys) {
        if (!flag.is_string()) return ProtocolAnswer::Refuse("surveyKey is no list of survey flags");
        const std::string& text = flag.get_ref<const std::string&>();
        if (!text.starts_with(prefix)) continue;
        const std::string key = text.substr(prefix.size());
        // Only questions the content has are marked; made-up names leave no trace.
        if (IsPlainKey(key) && rows.Find(key)) c.store.SetPlayerData(user, text, "True");
      }
      return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
    }
    case 3: {
      // The rating gift: once per account, whatever the device remembers of its rating chain.
      if (c.store.PlayerData(user, CommentRewardKey).value_or("") == "True")
        return ProtocolAnswer::Ok(Json{{"isSuccess", false}});
      c.store.SetPlayerData(user, CommentRewardKey, "True");
      AddConsumable(c.store, user, "Item_ETC_Diamond", commentReward.Diamonds());
      return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
    }
    default:
      return ProtocolAnswer::Refuse("type is not 0, 1, 2 or 3");
  }
}

void GrantUpdateReward(RequestContext& c, GameBaseAmount& amount) {
  const int32_t version = c.header.appVersion;
  if (version <= 0) return;
  // The header's version is the client's word: only a version this server published is an update.
  // A higher one is no app that exists, so it is neither kept nor paid; with none published the
  // versions are only recorded.
  const int32_t published = LoadServerSettings(c.store).latestAppVersion;
  if (published > 0 && version > published) return;
  const int32_t user = *c.accountId;
  const std::optional<std::string> stored = c.store.PlayerData(user, LastAppVersionKey);
  const int64_t last = stored ? static_cast<int64_t>(ParseAmount(stored)) : 0;
  if (stored && version <= last) return;
  c.store.SetPlayerData(user, LastAppVersionKey, std::to_string(version));
  if (!stored || published <= 0) return;
  // Once per published version: stepping through the unpublished numbers below it pays no more.
  const std::optional<std::string> paid = c.store.PlayerData(user, UpdateRewardPaidKey);
  if (paid && ParseAmount(paid) >= published) return;
  c.store.SetPlayerData(user, UpdateRewardPaidKey, std::to_string(published));
  AddConsumable(c.store, user, "Item_ETC_Diamond", amount.Diamonds());
}

}  // namespace
}  // namespace notice_requests

using notice_requests::Json;

NoticeBoard::NoticeBoard(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

Json NoticeBoard::VisibleTo(int32_t appId) {
  std::lock_guard lock(mutex_);
  if (!notices_) {
    notices_ = Json::array();
    if (!dir_.empty()) {
      std::ifstream in(dir_ / FileName);
      const Json file = in ? Json::parse(in, nullptr, false) : Json();
      if (file.is_array())
        for (const auto& notice : file)
          if (notice.is_object() && notice.contains("ID") && notice["ID"].is_number_integer())
            notices_->push_back(notice);
      std::stable_sort(notices_->begin(), notices_->end(), [](const Json& a, const Json& b) {
        return a.value("SortIndex", 0) < b.value("SortIndex", 0);
      });
    }
  }
  Json visible = Json::array();
  for (const auto& notice : *notices_) {
    const auto onOff = notice.find("OnOff");
    if (onOff == notice.end() || !onOff->is_boolean() || !onOff->get<bool>()) continue;
    const int64_t forApp = notice.value("AppID", int64_t{0});
    if (forApp != 0 && forApp != appId) continue;
    visible.push_back(notice);
  }
  return visible;
}

void RegisterNoticeRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto board = std::make_shared<NoticeBoard>(contentDir);
  requests.SetProtocolHandler(NoticeProtocol::Notice, [board](RequestContext& c) {
    return notice_requests::NoticeAnswer(c, *board);
  });
  auto survey = std::make_shared<notice_requests::SurveyRows>(contentDir);
  auto commentReward =
      std::make_shared<notice_requests::GameBaseAmount>(std::move(contentDir), "Game_Base_CommentReward");
  requests.SetProtocolHandler(NoticeProtocol::SurveyReward, [survey, commentReward](RequestContext& c) {
    return notice_requests::SurveyAnswer(c, *survey, *commentReward);
  });
}

void RegisterUpdateReward(GameRequests& requests, std::filesystem::path contentDir) {
  auto amount =
      std::make_shared<notice_requests::GameBaseAmount>(std::move(contentDir), "Game_Base_UpdateReward");
  requests.SetAccountHook([amount](RequestContext& c) { notice_requests::GrantUpdateReward(c, *amount); });
}

}  // namespace halvane::server

/*
 * Turns game events into one-line JSON records and posts them to the log endpoint, or appends them
 * to a local file when no usable endpoint is set. The event methods gather text parameters and
 * pass them to LogEvent, which re-reads the endpoint, builds the record and sends it. An answer
 * comes back through OnPosted, and a failed post goes by way of NetworkFailException and
 * ResendLater into LogEvent again. Init must fill the region and the app version before the first
 * event, since every record copies them. The recording client keeps a list of calls instead and
 * sends nothing.
 */
#include "services/AppEventManager_Korva.h"

#include <arpa/inet.h>

#include <cctype>
#include <exception>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/AccountIdentityLink.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "platform/StorageText.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "save/SaveJson.h"
#include "save/UserSecureDataManager.h"
#include "services/FCMManager.h"
#include "services/LocalAnalyticsService.h"
#include "services/VorlixIOSManager.h"

namespace halvane {

namespace {

// Ticks of 100 ns to whole milliseconds.
double Milliseconds(int64_t startTicks, int64_t endTicks) {
  // Integer division drops the part below a millisecond before the conversion: 25,999 ticks give
  // 2.0, not 2.5999.
  return static_cast<double>((endTicks - startTicks) / 10000);
}

// Serves both as the default when no address is stored and as the result of a failed lookup, so
// "session_start" can carry it as its ip_address.
constexpr const char* NoAddress = "None";

std::string Trimmed(std::string_view text) {
  // The casts below matter because isspace is undefined for negative char values, which bytes
  // above 127 can be. A text of nothing but spaces leaves begin equal to end and gives the empty
  // text.
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsIpAddress(const std::string& text) {
  // Sixteen bytes hold the larger of the two results, an IPv6 address; IPv4 fills four. The bytes
  // are thrown away, as only the verdict counts. inet_pton takes a bare address, so one with a
  // port or spaces around it is refused.
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// A user data value as its text, or the fallback when none is stored.
std::string StoredText(UserSecureDataManager* store, std::string_view key, std::string_view fallback) {
  // A missing store and a null or empty value end the same way, so a caller cannot tell them
  // apart.
  if (!store) return std::string(fallback);
  const base::Text text = store->GetData(key);
  return text.IsNullOrEmpty() ? std::string(fallback) : text.str();
}

// Null while there is no Core, so users of the result check it first.
UserSecureDataManager* PlayerStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

}  // namespace

// The wait of the re-send, on the game's clock; a client gone meanwhile sends nothing.
engine::Task<void> ResendLater(engine::Ref<AppEventManager_Korva> client, double seconds,
                               std::string eventName, std::optional<AppEventParameters> parameters,
                               int32_t resendTimeSec) {
  // The arguments are taken by value because they must outlive the caller during this wait. The
  // component may be destroyed meanwhile, hence the Ref is resolved only afterwards.
  co_await engine::Delay(seconds);
  AppEventManager_Korva* alive = client.Get();
  if (!alive) co_return;
  // Pairs with the increment in NetworkFailException. The record stops counting as waiting before
  // LogEvent can count it as a post in flight.
  --alive->resendsWaiting_;
  alive->LogEvent(eventName, parameters, resendTimeSec);
}

// ---- the recording stand-in ----
void RecordingKorvaClient::Init() {
  // Noted first, so the list shows the boot in calling order. On a fresh install the session start
  // and the App_Start step follow it.
  calls.emplace_back("Init()");
  LogEvent_SessionStart();
  LogEvent_UserFlow_Beginning(UserFlowBeginningType::App_Start);
}

void RecordingKorvaClient::LogEvent_SessionStart() {
  // Once the budget of three is used up, further calls leave no trace in the list.
  if (isLogEvent_SessionStart <= 0) return;
  --isLogEvent_SessionStart;
  calls.emplace_back("LogEvent_SessionStart()");
}

void RecordingKorvaClient::LogEvent_UserFlow_Beginning(UserFlowBeginningType step) {
  const std::string number = std::to_string(static_cast<int32_t>(step));
  const std::string key = "UserFlow_Beginning_" + number;
  platform::Preferences& preferences = platform::Preferences::Instance();
  // Any non-empty value counts as done, not just "1". The early return also leaves the ping maxima
  // untouched.
  if (!preferences.GetString(key).empty()) return;
  // Marked and saved before the send, so a crash in between never sends a step twice.
  preferences.SetString(key, "1");
  preferences.Save();
  calls.push_back("UserFlow(" + number + ")");
  server_maxTime = 0;
  addresable_maxTime = 0;
}

void RecordingKorvaClient::LogEvent_StageTryInfo(GameDefine::StageType, GameDefine::DifficultyType,
                                                 int32_t chapter, int32_t stage, int32_t, int32_t tryType) {
  // Only chapter, stage and try type are noted, and repeats are kept, unlike in the real client.
  calls.push_back("StageTryInfo(" + std::to_string(chapter) + "/" + std::to_string(stage) + "/" +
                  std::to_string(tryType) + ")");
}

void RecordingKorvaClient::AddMaxServerPing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  // The maximum starts at 0, so a span whose end lies before its start changes nothing.
  if (time > server_maxTime) server_maxTime = time;
}

void RecordingKorvaClient::AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  if (time > addresable_maxTime) addresable_maxTime = time;
}

// ---- the log server's client ----
AppEventManager_Korva::AppEventManager_Korva() = default;
AppEventManager_Korva::~AppEventManager_Korva() = default;

// Reading here lets LogGameEndPointURL answer before Init or a first send.
void AppEventManager_Korva::Awake() { ReadEndpoint(); }

void AppEventManager_Korva::ReadEndpoint() {
  const std::optional<std::string> setting = platform::Settings::Instance().Get(EndpointSetting);
  std::optional<std::string> endpoint;
  if (setting && !setting->empty()) {
    // Trailing slashes are cut because EndpointPath starts with one; a base ending in two slashes
    // still gives a single slash at the join.
    std::string base = *setting;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string address = base + EndpointPath;
    const std::optional<platform::Url> url = platform::Url::Parse(address);
    // Plain http is accepted for a loopback host only, so records do not cross a network
    // unencrypted. A text that does not parse as a URL is refused as well.
    if (url && (url->scheme == "https" || (url->scheme == "http" && url->IsLoopback()))) {
      endpoint = address;
    } else if (!endpointRead_ || endpoint_) {
      // Said once, not at every record: the records go to the file meanwhile.
      engine::WriteLog(engine::LogLevel::Warning,
                       std::string("AppEventManager_Korva / the setting ") + EndpointSetting +
                           " is not an https address (or http to this machine); the records go to " +
                           FileName);
    }
  }
  // Assigned after the check above, which still needs the previous result: the warning comes on
  // the first read, or when a valid address gives way to a bad one. Without a usable setting this
  // clears the endpoint and LogEvent turns to the file.
  endpoint_ = std::move(endpoint);
  endpointRead_ = true;
}

void AppEventManager_Korva::Init() {
  ReadEndpoint();
  // Region and version are set before the two events below because Record copies these fields as
  // they stand; a record built earlier would carry empty texts.
  region = platform::DeviceInfo::Instance().Region();
  app_version_code = std::to_string(StaticSet::AppVersionCode);
  // Calling order is not sending order here: the session start waits for GetIpAddress, so the
  // App_Start record can leave first when no address is stored yet.
  LogEvent_SessionStart();
  LogEvent_UserFlow_Beginning(UserFlowBeginningType::App_Start);
}

namespace {

// A member written as the library's dump writes it; a text cut inside a character (a nickname)
// gets the replacement character rather than throwing.
void AppendMember(std::string& out, std::string_view name, std::string_view value) {
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  platform::StorageText::AppendJsonString(out, name, replace);
  out += ':';
  platform::StorageText::AppendJsonString(out, value, replace);
}

}  // namespace

std::string AppEventManager_Korva::Record(std::string_view eventName,
                                          const std::optional<AppEventParameters>& parameters) {
  platform::DeviceInfo& device = platform::DeviceInfo::Instance();
  AccountIdentityLink* identity = AccountIdentityLink::Instance();
  UserSecureDataManager* store = PlayerStore();
  // Follows the same choice as AnalyticsUserId, so a change to one belongs in the other too. It
  // stays empty when the component asked is absent.
  std::string uniqueId;
  if (device.Platform() == platform::RuntimePlatform::IPhonePlayer) {
    if (const VorlixIOSManager* bridge = VorlixIOSManager::FromCore()) uniqueId = bridge->IOS_GetUUID();
  } else if (InstantDeviceID* deviceId = InstantDeviceID::FromCore()) {
    uniqueId = deviceId->GetRealDeviceID();
  }
  // Written straight out rather than built as a document and dumped (a new account's boot sends
  // some twenty): every member is a text, the parameters an object of texts or null.
  std::string out;
  // Only a first allocation to save regrowth, not a limit; a longer record grows the string as
  // usual.
  out.reserve(320);
  out += '{';
  AppendMember(out, "game_id", GameId);
  out += ',';
  // Account and server ids fall back to "0" while their owners do not exist, so an event early in
  // the boot still yields a complete record.
  AppendMember(out, "user_id", std::to_string(identity ? identity->GetUniqueID() : 0));
  out += ',';
  AppendMember(out, "server_id", std::to_string(store ? store->GetGameServer() : 0));
  out += ',';
  AppendMember(out, "platform", platform::RuntimePlatformName(device.Platform()));
  out += ',';
  AppendMember(out, "unique_id", uniqueId);
  out += ',';
  AppendMember(out, "app_version_code", app_version_code);
  out += ',';
  AppendMember(out, "region", region);
  out += ',';
  // UTC at the moment the record is built, not when the event was first raised.
  AppendMember(out, "event_date", SaveJson::FormatDateTime(engine::Clock().UtcNow()));
  out += ',';
  AppendMember(out, "event_name", eventName);
  out += ",\"event_params\":";
  // Absent parameters are written as null, an empty set as {}. A parameter without a value keeps
  // its key and gets the empty text.
  if (parameters) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : *parameters) {
      if (!first) out += ',';
      first = false;
      AppendMember(out, key, value ? std::string_view(*value) : std::string_view());
    }
    out += '}';
  } else {
    out += "null";
  }
  out += '}';
  return out;
}

void AppEventManager_Korva::LogEvent(std::string_view eventName,
                                     const std::optional<AppEventParameters>& parameters,
                                     int32_t resendTimeSec) {
  // Read at each send, so a changed setting takes effect with the next record, re-sends included.
  ReadEndpoint();
  // A nickname cut inside a character is sent with the replacement character, not thrown.
  std::string body = Record(eventName, parameters);
  if (!endpoint_) {
    // A written line ends the matter. A failed write is reported and the record is lost, as the
    // re-send path serves posts only.
    if (!AppendTextLine(FileName, body))
      engine::WriteLog(engine::LogLevel::Error, "AppEventManager_Korva / " + std::string(eventName) +
                                                    " could not be written to " + FileName);
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *endpoint_;
  // The server reads the raw body as JSON whatever the type says; it has always been sent so.
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  // Copied, not moved, because the callback needs the text as well for the success log.
  request.body = body;
  if (!client_) client_ = std::make_shared<platform::HttpClient>();
  // The answer may arrive after this component is gone, so the callback holds a Ref and does
  // nothing when it no longer resolves.
  engine::Ref<AppEventManager_Korva> self(this);
  // Counted before Send, so a callback that ran at once could not take the count below zero.
  ++postsInFlight_;
  // The event name is copied into a string because the caller's view need not live until the
  // answer.
  client_->Send(std::move(request), [self, name = std::string(eventName), parameters, resendTimeSec,
                                     body = std::move(body)](platform::HttpResponse response) {
    if (AppEventManager_Korva* client = self.Get())
      client->OnPosted(name, parameters, resendTimeSec, body, response.status, response.error);
  });
}

void AppEventManager_Korva::OnPosted(std::string eventName, std::optional<AppEventParameters> parameters,
                                     int32_t resendTimeSec, const std::string& body, int status,
                                     const std::string& error) {
  // Lowered for success and failure alike; a re-send counts again as a new post.
  --postsInFlight_;
  if (status >= 200 && status < 300) {
    GameUtils::Log("Korva LogEvent / " + eventName + " 전송성공 / " + body);
    return;
  }
  GameUtils::Log("Korva LogEvent / " + eventName + " / " +
                 (status != 0 ? "HTTP " + std::to_string(status) : "no answer: " + error));
  // Takes every status outside 200 to 299, with 0 standing for no answer. The old body is not
  // passed along, since the re-send builds a new one.
  NetworkFailException(std::move(eventName), std::move(parameters), resendTimeSec);
}

void AppEventManager_Korva::NetworkFailException(std::string eventName,
                                                 std::optional<AppEventParameters> parameters,
                                                 int32_t resendTimeSec) {
  // The number of the re-send also sets the wait. A failed first send (0) waits 1 s and goes out
  // as 1; a failed ninth re-send waits 10 s and goes out as 10; if that fails too, 10 >= 10 drops
  // it. That makes at most eleven posts and 55 s of waiting per event.
  if (resendTimeSec >= MaxResends) {
    engine::WriteLog(engine::LogLevel::Warning, "AppEventManager_Korva / " + eventName + " dropped after " +
                                                    std::to_string(MaxResends) + " re-sends");
    return;
  }
  // Raised before the task starts, since ResendLater lowers it after its wait.
  ++resendsWaiting_;
  ResendLater(engine::Ref<AppEventManager_Korva>(this), resendTimeSec + 1.0, std::move(eventName),
              std::move(parameters), resendTimeSec + 1)
      .Forget();
}

// ---- "session_start" ----
void AppEventManager_Korva::LogEvent_SessionStart() {
  if (isLogEvent_SessionStart <= 0) return;
  // Spent before the address lookup, so overlapping calls cannot exceed the budget while earlier
  // ones still wait.
  --isLogEvent_SessionStart;
  platform::DeviceInfo& device = platform::DeviceInfo::Instance();
  AccountIdentityLink* identity = AccountIdentityLink::Instance();
  // Language, currency and nickname are captured now, while Record reads the account and server
  // ids after the address lookup.
  AppEventParameters parameters;
  parameters.insert_or_assign("language_id", device.LanguageCode());
  parameters.insert_or_assign("language", std::string(platform::SystemLanguageName(device.Language())));
  parameters.insert_or_assign("currency_code", device.Currency());
  parameters.insert_or_assign("currency_symbol", device.CurrencySymbol());
  parameters.insert_or_assign("nickname", identity ? identity->GetNickName() : std::string());
  SessionStartAsync(std::move(parameters)).Forget();
}

engine::Task<void> AppEventManager_Korva::SessionStartAsync(AppEventParameters parameters) {
  // Taken before the wait, because the component may be destroyed during it and must not be
  // reached through this afterwards.
  engine::Ref<AppEventManager_Korva> self(this);
  std::string address = co_await GetIpAddress();
  AppEventManager_Korva* client = self.Get();
  if (!client) co_return;
  // A failed lookup puts "None" here, so the event goes out without a real address instead of
  // being held back.
  parameters.insert_or_assign("ip_address", std::move(address));
  client->LogEvent("session_start", parameters, 0);
}

std::optional<std::string> AppEventManager_Korva::AddressInEchoText(std::string_view text) {
  // A page without a colon gives no result, even if it consists of an address alone.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  // Without a '<' find returns npos and substr keeps the whole rest, so plain text answers work as
  // well as HTML.
  rest = rest.substr(0, rest.find('<'));
  std::string address = Trimmed(rest);
  if (!IsIpAddress(address)) return std::nullopt;
  return address;
}

engine::Task<std::string> AppEventManager_Korva::GetIpAddress() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  // A valid stored address is returned without asking the echo again, in later runs too, so it can
  // lag behind a change of network.
  const std::string kept = preferences.GetString(IpAddressKey, NoAddress);
  // Only an address is ever stored; anything else there is not reused.
  if (kept != NoAddress && IsIpAddress(kept)) co_return kept;
  const std::optional<std::string> echo = platform::Settings::Instance().Get(IpEchoSetting);
  if (!echo || echo->empty()) {
    GameUtils::Log(std::string("GetIpAddress / no IP echo address is set (") + IpEchoSetting + ")");
    co_return NoAddress;
  }
  // Shared with the event posts; whichever needs it first creates it.
  if (!client_) client_ = std::make_shared<platform::HttpClient>();
  // The client is held by the task, not read through this component after the wait.
  std::shared_ptr<platform::HttpClient> client = client_;
  platform::HttpRequest request;
  request.url = *echo;
  // Bounds how long a silent echo can hold back the session start that waits on this.
  request.timeoutSeconds = 10;
  const platform::HttpResponse response = co_await client->SendAsync(std::move(request));
  // From here on no member of the component is used, only locals, statics and global services,
  // because the component may be gone after the wait. A failure stores nothing, so the next lookup
  // asks the echo again.
  if (!response.Ok()) {
    GameUtils::Error("GetIpAddress / " +
                     (response.status != 0 ? "HTTP " + std::to_string(response.status) : response.error));
    co_return NoAddress;
  }
  const std::optional<std::string> address = AddressInEchoText(response.body);
  if (!address) {
    GameUtils::Error("GetIpAddress / the echo's answer names no IP address");
    co_return NoAddress;
  }
  platform::Preferences& after = platform::Preferences::Instance();
  // Stored only after the address check passed, and saved at once so that the next run can reuse
  // it.
  after.SetString(IpAddressKey, *address);
  after.Save();
  GameUtils::Log("External IP Address = " + *address);
  co_return *address;
}

// ---- the first-run funnel ----
void AppEventManager_Korva::LogEvent_UserFlow_Beginning(UserFlowBeginningType step) {
  const std::string number = std::to_string(static_cast<int32_t>(step));
  // The key is built from the step's number, so renumbering a step would make the marks on
  // existing installs stand for another one.
  const std::string key = UserFlowKeyPrefix + number;
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.GetString(key).empty()) return;
  const std::string name = EnumToString(step);
  GameUtils::Log("#FIRSTLOGEVENT# : " + name);
  // Marked and saved before the send, so a crash in between never sends a step twice.
  preferences.SetString(key, "1");
  preferences.Save();
  AppEventParameters parameters;
  parameters.insert_or_assign("type", name);
  parameters.insert_or_assign("type_num", number);
  // Both maxima must be read before they are reset below.
  parameters.insert_or_assign("server_ping", std::to_string(GetMaxServerPing()));
  parameters.insert_or_assign("addresable_ping", std::to_string(GetMaxAddresablePing()));
  LogEvent("user_flow_beginning", parameters, 0);
  // Starts a new measuring span, so each step reports the slowest response since the last one
  // sent. A step already marked returns earlier and leaves the maxima to build up.
  server_maxTime = 0;
  addresable_maxTime = 0;
}

void AppEventManager_Korva::Test() {
  // Goes straight to LogEvent, so no step is marked and the ping maxima stay as they are. With an
  // endpoint set, all fifty posts start without waiting for one another.
  for (int32_t n = 1; n <= 50; ++n) {
    AppEventParameters parameters;
    parameters.insert_or_assign("Type", "Type_" + std::to_string(n));
    parameters.insert_or_assign("Type_Num", std::to_string(n));
    LogEvent("user_flow_beginning", parameters, 0);
  }
}

// ---- the ping maxima ----
void AppEventManager_Korva::AddMaxServerPing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  // Keeps the slowest response only: 250 ms followed by 100 ms stays at 250. The log line shows
  // the maximum, not the new sample.
  if (time > server_maxTime) server_maxTime = time;
  GameUtils::Log("AddMaxServerPing / " + *AppEventText(server_maxTime));
}

int32_t AppEventManager_Korva::GetMaxServerPing() {
  // Reading does not reset the value; the funnel step or ResetMaxServerPing does that.
  const int32_t time = static_cast<int32_t>(server_maxTime);
  GameUtils::Log("GetMaxServerPing / " + std::to_string(time) + "ms");
  return time;
}

void AppEventManager_Korva::AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  // Kept apart from the server maximum, so each kind of response reports its own slowest time.
  if (time > addresable_maxTime) addresable_maxTime = time;
  GameUtils::Log("AddMaxAddresablePing / " + *AppEventText(addresable_maxTime));
}

int32_t AppEventManager_Korva::GetMaxAddresablePing() {
  const int32_t time = static_cast<int32_t>(addresable_maxTime);
  GameUtils::Log("GetMaxAddresablePing / " + std::to_string(time) + "ms");
  return time;
}

// ---- the event table ----
void AppEventManager_Korva::LogEvent_StageTryInfo(GameDefine::StageType type,
                                                  GameDefine::DifficultyType difficulty, int32_t chapter,
                                                  int32_t stage, int32_t floor, int32_t tryType) {
  const TryType outcome = static_cast<TryType>(tryType);
  // Drops a repeat of the last record sent, comparing chapter, stage and outcome only; type,
  // difficulty and floor take no part. On one stage Try, Try sends one record, while Try, Win, Try
  // sends three. The starting values -1, -1 and None let a first real attempt through.
  if (chapter == LogEvent_StageTryInfo_ChapterNum && stage == LogEvent_StageTryInfo_StageNum &&
      outcome == LogEvent_StageTryInfo_TryType)
    return;
  GameUtils::Log("LogEvent_StageTryInfo / Check / " + EnumToString(type) + " / " + EnumToString(difficulty) +
                 " / " + std::to_string(chapter) + " / " + std::to_string(stage) + " / " +
                 std::to_string(floor) + " / " + EnumToString(outcome));
  AppEventParameters parameters;
  parameters.insert_or_assign("stage_type", EnumToString(type));
  parameters.insert_or_assign("difficulty_type", EnumToString(difficulty));
  parameters.insert_or_assign("chapter", std::to_string(chapter));
  parameters.insert_or_assign("stage", std::to_string(stage));
  parameters.insert_or_assign("floor", std::to_string(floor));
  parameters.insert_or_assign("try_type", EnumToString(outcome));
  // Remembered whatever becomes of the post. Re-sends call LogEvent directly and so are not taken
  // for repeats.
  LogEvent_StageTryInfo_ChapterNum = chapter;
  LogEvent_StageTryInfo_StageNum = stage;
  LogEvent_StageTryInfo_TryType = outcome;
  LogEvent("stage_try_info", parameters, 0);
}

void AppEventManager_Korva::LogEvent_Ads_Rewarded_Start(std::string_view location) {
  LogEvent("ads_rewarded_start", AppEventParameters{{"location", std::string(location)}}, 0);
}

void AppEventManager_Korva::LogEvent_Ads_Rewarded_Complete(std::string_view location) {
  UserSecureDataManager* store = PlayerStore();
  Core* core = Core::Instance();
  AppEventParameters parameters;
  parameters.insert_or_assign("location", std::string(location));
  parameters.insert_or_assign("max_reached_difficulty_type", std::string("0"));
  // These fallbacks go out both when there is no store and when it holds nothing under the key.
  // The values are sent as stored, without being parsed as numbers.
  parameters.insert_or_assign("max_reached_chapter", StoredText(store, "MaxClearedChapter", "1"));
  parameters.insert_or_assign("max_reached_stage", StoredText(store, "MaxClearedStage", "0"));
  parameters.insert_or_assign("max_reached_user_level", StoredText(store, "HeroMaxReachedLevel", "1"));
  parameters.insert_or_assign("day_after_created", std::to_string(core ? core->GetDayAfterJoined() : 0));
  LogEvent("ads_rewarded_complete", parameters, 0);
}

void AppEventManager_Korva::LogEvent_Ads_Interstitial_Start() {
  // With no parameters at all the record carries "event_params":null.
  LogEvent("ads_interstitial_start", std::nullopt, 0);
}

void AppEventManager_Korva::LogEvent_Ads_Interstitial_Complete() {
  LogEvent("ads_interstitial_complete", std::nullopt, 0);
}

void AppEventManager_Korva::LogEvent_EventRewardGet(std::string_view eventKey, int32_t index) {
  LogEvent("event_reward_get",
           AppEventParameters{{"event_key", std::string(eventKey)}, {"reward_index", std::to_string(index)}},
           0);
}

void AppEventManager_Korva::LogEvent_ConnectionRewardGet(std::string_view eventKey, int32_t index) {
  LogEvent("connection_reward_get",
           AppEventParameters{{"event_key", std::string(eventKey)}, {"reward_index", std::to_string(index)}},
           0);
}

void AppEventManager_Korva::LogEvent_HotTimeRewardGet(int32_t index, std::string_view itemKey,
                                                      std::string_view itemCount) {
  LogEvent("hottime_reward_get",
           AppEventParameters{{"reward_index", std::to_string(index)},
                              {"item_key", std::string(itemKey)},
                              {"item_count", std::string(itemCount)}},
           0);
}

void AppEventManager_Korva::LogEvent_Survey_Result(std::string_view serveyKey, bool isOK) {
  // The result travels as the text "True" or "False", since parameters are texts. Unlike in most
  // other events, the keys here are capitalised.
  LogEvent(
      "survey_result",
      AppEventParameters{{"Key", std::string(serveyKey)}, {"Value", std::string(isOK ? "True" : "False")}},
      0);
}

void AppEventManager_Korva::LogEvent_FCMInfo() {
  Core* core = Core::Instance();
  // Without a Core or a push manager the event is still sent, with an empty token.
  const FCMManager* push = core ? core->fcmManager.Get() : nullptr;
  // Whole seconds from ticks: an offset of nine hours gives 32400.
  const int64_t offsetSeconds = engine::Clock().LocalOffset().Ticks() / base::TimeSpan::TicksPerSecond;
  LogEvent("fcm_info",
           AppEventParameters{{"fcmToken", push ? push->fcmToken : std::string()},
                              {"time_zone_offset_seconds", std::to_string(offsetSeconds)}},
           0);
}

}  // namespace halvane

// Requests per second the local game server answers over 8 hub connections at once, with its
// accounts in the SQLite file (every change synced before its answer leaves) next to the same
// handlers over a store in memory, which syncs nothing: the server's own lower bound. Reads (the
// user data the boot asks for) should cost about the same in both; changes (a new account each)
// pay for their sync. Beside them, reads from 1 client and from 10 at once (the goal: 10 clients
// read at least 3x the rate of one). Prints the ratios after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TestHost.h"
#include "platform/hub/HubConnection.h"
#include "server/Envelope.h"
#include "server/GameServer.h"

namespace {

namespace fs = std::filesystem;
using halvane::server::RequestEnvelope;

constexpr int Connections = 8;

void PumpUntil(engine::TestHost& host, const std::function<bool()>& done) {
  auto queue = host.engine().Dispatcher();
  while (!done()) {
    if (queue->Pending() == 0) queue->WaitForWork(std::chrono::seconds(10));
    host.Step(0);
  }
}

std::string Header(const std::string& install, int32_t user) {
  return R"({"userID":)" + std::to_string(user) + R"(,"serverID":10000,"instantID":")" + install +
         R"(","realDeviceID":"bench","socialType":"Guest","socialID":"","platform":"Android","appID":100,)"
         R"("appVersion":181,"localization":"English")";
}

platform::hub::RawValue Envelope(int32_t protocol, std::string json, std::string guid) {
  RequestEnvelope e;
  e.protocolType = protocol;
  e.json = std::move(json);
  e.guid = std::move(guid);
  return halvane::server::EncodeRequestEnvelope(e);
}

// state.range(0): 1 with the accounts in a file, 0 in memory; state.range(1): 1 changes, 0 reads.
void BM_Requests(benchmark::State& state) {
  const bool durable = state.range(0) == 1;
  const bool changes = state.range(1) == 1;
  const fs::path dir = fs::temp_directory_path() / ("halvane-requests-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  halvane::server::GameServerOptions options;
  if (durable) options.dataDir = dir;
  halvane::server::GameServer server(options);
  if (!server.Start()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  engine::TestHost host;
  std::vector<std::unique_ptr<platform::hub::HubConnection>> clients;
  std::vector<int32_t> users;
  int64_t sent = 0;
  for (int i = 0; i < Connections; ++i) {
    clients.push_back(std::make_unique<platform::hub::HubConnection>(server.HubUrl()));
    auto start = clients.back()->StartAsync();
    PumpUntil(host, [&] { return start.IsCompleted(); });
    const std::string install = "bench-" + std::to_string(i);
    auto login = clients.back()->InvokeRawAsync(
        "OnServerJSONAsync", {Envelope(104, Header(install, 0) + "}", "login-" + install)});
    PumpUntil(host, [&] { return login.IsCompleted(); });
    const auto answer = halvane::server::DecodeResponseEnvelope(login.Result());
    const std::string& json = answer.json.value_or("");
    const size_t at = json.find("\"UniqueID\":");
    users.push_back(at == std::string::npos ? 0 : std::stoi(json.substr(at + 11)));
  }
  for (auto _ : state) {
    std::vector<engine::Task<platform::hub::RawValue>> calls;
    for (int i = 0; i < Connections; ++i) {
      const std::string guid = "r" + std::to_string(++sent);
      const auto envelope =
          changes ? Envelope(104, Header("new-" + guid, 0) + "}", guid)
                  : Envelope(10000,
                             Header("bench-" + std::to_string(i), users[static_cast<size_t>(i)]) +
                                 R"(,"data":["Item_ETC_Gold","Item_ETC_Energy","UserLevel","Nickname"]})",
                             guid);
      calls.push_back(clients[static_cast<size_t>(i)]->InvokeRawAsync("OnServerJSONAsync", {envelope}));
    }
    PumpUntil(host, [&] {
      for (auto& call : calls)
        if (!call.IsCompleted()) return false;
      return true;
    });
    for (auto& call : calls)
      if (halvane::server::DecodeResponseEnvelope(call.Result()).rCode != 1) state.SkipWithError("refused");
  }
  state.SetItemsProcessed(state.iterations() * Connections);
  for (auto& client : clients) {
    auto close = client->CloseAsync();
    PumpUntil(host, [&] { return close.IsCompleted(); });
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Requests)
    ->ArgNames({"file", "changes"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseRealTime();

// Reads (the user data the boot asks for) with the accounts in the SQLite file, from 1 client and
// from 10 clients at once, each on its own hub connection and account, each sending its next read
// as soon as its last is answered: whether reads of different players wait for one another.
void BM_Reads(benchmark::State& state) {
  const int clientCount = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("halvane-reads-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  halvane::server::GameServerOptions options;
  options.dataDir = dir;
  halvane::server::GameServer server(options);
  if (!server.Start()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  engine::TestHost host;
  std::vector<std::unique_ptr<platform::hub::HubConnection>> clients;
  std::vector<int32_t> users;
  for (int i = 0; i < clientCount; ++i) {
    clients.push_back(std::make_unique<platform::hub::HubConnection>(server.HubUrl()));
    auto start = clients.back()->StartAsync();
    PumpUntil(host, [&] { return start.IsCompleted(); });
    const std::string install = "reader-" + std::to_string(i);
    auto login = clients.back()->InvokeRawAsync(
        "OnServerJSONAsync", {Envelope(104, Header(install, 0) + "}", "login-" + install)});
    PumpUntil(host, [&] { return login.IsCompleted(); });
    const std::string json = halvane::server::DecodeResponseEnvelope(login.Result()).json.value_or("");
    const size_t at = json.find("\"UniqueID\":");
    users.push_back(at == std::string::npos ? 0 : std::stoi(json.substr(at + 11)));
  }
  int64_t sent = 0;
  const auto read = [&](int i) {
    return clients[static_cast<size_t>(i)]->InvokeRawAsync(
        "OnServerJSONAsync",
        {Envelope(10000,
                  Header("reader-" + std::to_string(i), users[static_cast<size_t>(i)]) +
                      R"(,"data":["Item_ETC_Gold","Item_ETC_Energy","UserLevel","Nickname"]})",
                  "r" + std::to_string(++sent))});
  };
  // The first read of an account starts it (a change): each has had one before the timing.
  std::vector<std::optional<engine::Task<platform::hub::RawValue>>> calls(static_cast<size_t>(clientCount));
  for (int i = 0; i < clientCount; ++i) calls[static_cast<size_t>(i)].emplace(read(i));
  const auto answered = [&] {
    return std::any_of(calls.begin(), calls.end(), [](auto& c) { return c && c->IsCompleted(); });
  };
  for (int running = clientCount; running > 0;) {
    PumpUntil(host, answered);
    for (auto& call : calls)
      if (call && call->IsCompleted()) {
        call.reset();
        --running;
      }
  }
  constexpr int PerIteration = 50;  // reads per client per iteration
  for (auto _ : state) {
    std::vector<int> left(static_cast<size_t>(clientCount), PerIteration);
    for (int i = 0; i < clientCount; ++i) calls[static_cast<size_t>(i)].emplace(read(i));
    for (int running = clientCount; running > 0;) {
      PumpUntil(host, answered);
      for (int i = 0; i < clientCount; ++i) {
        auto& call = calls[static_cast<size_t>(i)];
        if (!call || !call->IsCompleted()) continue;
        if (halvane::server::DecodeResponseEnvelope(call->Result()).rCode != 1)
          state.SkipWithError("refused");
        call.reset();
        if (--left[static_cast<size_t>(i)] > 0) {
          call.emplace(read(i));
        } else {
          --running;
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * clientCount * PerIteration);
  for (auto& client : clients) {
    auto close = client->CloseAsync();
    PumpUntil(host, [&] { return close.IsCompleted(); });
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Reads)->ArgNames({"clients"})->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Another player's read while one connection keeps sending requests of 14,000 copies of one
// data entry (0.9 MB each, refused for their length): the read's round trip, and its longest.
void BM_ReadBesideHugeRequests(benchmark::State& state) {
  halvane::server::GameServerOptions options;
  const fs::path dir = fs::temp_directory_path() / ("halvane-huge-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  options.dataDir = dir;
  halvane::server::GameServer server(options);
  if (!server.Start()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  engine::TestHost host;
  platform::hub::HubConnection attacker(server.HubUrl()), player(server.HubUrl());
  for (auto* c : {&attacker, &player}) {
    auto start = c->StartAsync();
    PumpUntil(host, [&] { return start.IsCompleted(); });
  }
  auto login =
      player.InvokeRawAsync("OnServerJSONAsync", {Envelope(104, Header("player", 0) + "}", "login")});
  PumpUntil(host, [&] { return login.IsCompleted(); });
  const std::string json = halvane::server::DecodeResponseEnvelope(login.Result()).json.value_or("");
  const int32_t user = std::stoi(json.substr(json.find("\"UniqueID\":") + 11));
  std::string entries;
  for (int i = 0; i < 14'000; ++i)
    entries += std::string(i ? "," : "") + R"({"isUserData":false,"schema":"Costume","key":"Costume_1"})";
  const std::string hugeBody = Header("attacker", 0) + R"(,"data":[)" + entries + "]}";
  int64_t sent = 0;
  std::optional<engine::Task<platform::hub::RawValue>> huge;
  double longest = 0;
  for (auto _ : state) {
    if (!huge || huge->IsCompleted()) {
      huge.reset();
      huge.emplace(attacker.InvokeRawAsync("OnServerJSONAsync",
                                           {Envelope(10002, hugeBody, "h" + std::to_string(++sent))}));
    }
    const auto began = std::chrono::steady_clock::now();
    auto read = player.InvokeRawAsync(
        "OnServerJSONAsync", {Envelope(10000, Header("player", user) + R"(,"data":["Item_ETC_Gold"]})",
                                       "r" + std::to_string(++sent))});
    PumpUntil(host, [&] { return read.IsCompleted(); });
    longest =
        std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  state.counters["longest_ms"] = longest * 1e3;
  if (huge) PumpUntil(host, [&] { return huge->IsCompleted(); });
  for (auto* c : {&attacker, &player}) {
    auto close = c->CloseAsync();
    PumpUntil(host, [&] { return close.IsCompleted(); });
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ReadBesideHugeRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto one = seconds_.find("BM_Reads/clients:1/real_time");
    const auto ten = seconds_.find("BM_Reads/clients:10/real_time");
    if (one != seconds_.end() && ten != seconds_.end() && ten->second > 0) {
      const double oneRate = 50 / one->second, tenRate = 500 / ten->second;
      std::printf("reads with the file: %.0f/s from 10 clients, %.0f/s from 1 (%.2fx; goal: at least 3x)\n",
                  tenRate, oneRate, tenRate / oneRate);
    }
    // Each kind against its reference in this run: the same handlers over the store in memory,
    // which syncs nothing (the server's own lower bound); and the changes against the reads, both
    // with the file.
    for (const char* kind : {"changes:0", "changes:1"}) {
      const auto file = seconds_.find(std::string("BM_Requests/file:1/") + kind + "/real_time");
      const auto memory = seconds_.find(std::string("BM_Requests/file:0/") + kind + "/real_time");
      if (file == seconds_.end() || memory == seconds_.end()) continue;
      std::printf(
          "%s over %d connections: %.0f requests/s with the file, %.0f in memory (the file costs %.2fx the "
          "store in memory)\n",
          std::string(kind) == "changes:1" ? "changes" : "reads", Connections, Connections / file->second,
          Connections / memory->second, file->second / memory->second);
    }
    const auto changes = seconds_.find("BM_Requests/file:1/changes:1/real_time");
    const auto reads = seconds_.find("BM_Requests/file:1/changes:0/real_time");
    if (changes != seconds_.end() && reads != seconds_.end() && reads->second > 0)
      std::printf("a change with the file costs %.2fx a read with the file\n",
                  changes->second / reads->second);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

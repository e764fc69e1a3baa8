// The standalone server under hostile clients, against its budget: 64 silent connections that
// each flood themselves with room calls, then a 32-member room whose silent members get a fan-out
// of state streams and relayed calls, and last another player's round trips while 4 clients join
// and leave a room full of state in a loop. Each runs against a halvane-server of this build tree
// of its own, on loopback. The memory runs read the server's peak resident size (VmHWM) while the
// clients send, then how soon its resident size falls back once they are dropped. The budget:
// under 400 MB at the peak, under 150 MB within 10 s of the drop, and the other player's median
// round trip under 10 ms. Bounded: a fixed count of calls or seconds per run, and a watchdog ends
// the whole program (and its server) after a few minutes. Exits 1 when a run is over its budget
// (or could not be made).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/hub/HubProtocol.h"
#include "platform/net/AsioNet.h"
#include "platform/rooms/RoomWire.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace platform::net;
using platform::hub::RawValue;
using Value = platform::rooms::Value;

constexpr double PeakBudgetMB = 400;
constexpr double SettledBudgetMB = 150;
constexpr auto SettleBound = std::chrono::seconds(10);
constexpr double MedianBudgetMs = 10;
constexpr size_t BlobBytes = 900 * 1024;

// The server of the run under way, for the watchdog to end with the program.
std::atomic<pid_t> currentServer{-1};

// A halvane-server of this tree with a data and a content folder of its own, its output in files.
class ServerProcess {
 public:
  ServerProcess() {
    char pattern[] = "/tmp/halvane-memory-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    fs::create_directories(dir_ / "content");
    const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
    std::vector<std::string> args{HALVANE_SERVER_PROGRAM, "--port",    "0",
                                  "--data-dir",           (dir_ / "data").string(),
                                  "--content",            (dir_ / "content").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    currentServer = pid_;
  }
  ~ServerProcess() {
    currentServer = -1;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // The port from the server's "listening on" line; none when it did not start within the bound.
  std::optional<uint16_t> Port() const {
    static const std::regex line("listening on http://127\\.0\\.0\\.1:([0-9]+)/halvane_hub");
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      std::smatch m;
      const std::string text = Read("stdout.txt");
      if (std::regex_search(text, m, line)) return static_cast<uint16_t>(std::stoi(m[1].str()));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // A field of /proc/PID/status in MB (VmHWM: the peak; VmRSS: now).
  double StatusMB(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    double kb = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) std::istringstream(line.substr(field.size() + 1)) >> kb;
    return kb / 1024;
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir_ / file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// A hub client that logs in and then only writes: whatever the server sends it stays unread.
class SilentClient {
 public:
  SilentClient(asio::io_context& io, uint16_t port, const std::string& install) : ws_(io) {
    boost::system::error_code ec;
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
    tcp::socket http(io);
    http.connect(server, ec);
    if (ec) return;
    http::request<http::string_body> req{http::verb::post, "/halvane_hub/negotiate?negotiateVersion=1", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set("X-Requested-With", "XMLHttpRequest");
    req.prepare_payload();
    http::write(http, req, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    if (!ec) http::read(http, buffer, res, ec);
    if (ec || res.result_int() != 200) return;
    const auto token = nlohmann::json::parse(res.body(), nullptr, false);
    if (!token.is_object() || !token.contains("connectionToken")) return;
    ws_.next_layer().connect(server, ec);
    if (ec) return;
    ws_.handshake("127.0.0.1:" + std::to_string(port),
                  "/halvane_hub?id=" + token["connectionToken"].get<std::string>(), ec);
    if (ec) return;
    ws_.text(true);
    ws_.write(asio::buffer(std::string("{\"protocol\":\"messagepack\",\"version\":1}\x1e")), ec);
    beast::flat_buffer handshake;
    if (!ec) ws_.read(handshake, ec);  // the last read this client makes
    if (ec) return;
    ws_.binary(true);
    halvane::server::RequestEnvelope login;
    login.protocolType = halvane::server::BootProtocol::AllInOne;
    login.json = nlohmann::json{{"userID", 0}, {"instantID", install}, {"appVersion", 181}}.dump();
    login.guid = "login-" + install;
    ok_ = Invoke("OnServerJSONAsync", halvane::server::EncodeRequestEnvelope(login));
  }
  bool Ok() const { return ok_; }

  // One call (with a completion, which stays unread unless awaited); false once the server
  // dropped it.
  bool Invoke(const std::string& target, RawValue argument) {
    platform::hub::InvocationMessage m;
    m.target = target;
    m.invocationId = std::to_string(++calls_);
    m.arguments.push_back(std::move(argument));
    boost::system::error_code ec;
    ws_.write(asio::buffer(platform::hub::WriteInvocation(m)), ec);
    if (ec) ok_ = false;
    return !ec;
  }
  bool Room(const std::string& operation, const Value& args) {
    return ok_ && Invoke(platform::rooms::MethodPrefix + operation, platform::rooms::Encode(args));
  }
  // Reads (what the client left unread included) until the last call's completion; false when
  // the connection ended first. The room answer's code lands in *code.
  bool AwaitLast(int64_t* code = nullptr) {
    const std::string id = std::to_string(calls_);
    for (;;) {
      beast::flat_buffer buffer;
      boost::system::error_code ec;
      ws_.read(buffer, ec);
      if (ec) return ok_ = false;
      const auto data = static_cast<const uint8_t*>(buffer.data().data());
      for (const auto& message : platform::hub::ParseMessages({data, buffer.size()}, 64 * 1024 * 1024))
        if (const auto* done = std::get_if<platform::hub::CompletionMessage>(&message);
            done && done->invocationId == id) {
          if (code) {
            const std::optional<Value> answer = platform::rooms::Decode(done->result);
            *code = answer && answer->is_object() ? answer->value("code", int64_t{-1}) : -1;
          }
          return true;
        }
    }
  }
  void Drop() {
    boost::system::error_code ignored;
    ws_.next_layer().close(ignored);
    ok_ = false;
  }

 private:
  websocket::stream<tcp::socket> ws_;
  bool ok_ = false;
  int calls_ = 0;
};

struct Result {
  std::string name;
  double peakMB = 0;
  std::optional<double> settledAfter;  // seconds after the drop until under the settled budget
  double lastMB = 0;
  size_t boundDrops = 0;  // log lines of connections dropped for a bound
  bool made = false;
};

// Runs `flood` over the clients from a few threads, then drops them all and watches the server.
Result Run(const std::string& name, size_t clients,
           const std::function<void(std::vector<std::unique_ptr<SilentClient>>&, size_t thread, size_t threads)>&
               flood,
           const std::function<void(std::vector<std::unique_ptr<SilentClient>>&)>& prepare = {}) {
  Result r;
  r.name = name;
  ServerProcess server;
  const std::optional<uint16_t> port = server.Port();
  if (!port) return r;
  asio::io_context io;
  std::vector<std::unique_ptr<SilentClient>> all;
  for (size_t i = 0; i < clients; ++i)
    all.push_back(std::make_unique<SilentClient>(io, *port, name + "-" + std::to_string(i)));
  for (const auto& c : all)
    if (!c->Ok()) return r;
  if (prepare) prepare(all);
  constexpr size_t Threads = 8;
  std::vector<std::thread> threads;
  for (size_t t = 0; t < Threads; ++t) threads.emplace_back([&, t] { flood(all, t, Threads); });
  for (auto& t : threads) t.join();
  // The last calls are still being handled: the peak is read once the server has settled on them.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  r.peakMB = server.StatusMB("VmHWM");
  const auto dropped = std::chrono::steady_clock::now();
  for (auto& c : all) c->Drop();
  while (std::chrono::steady_clock::now() - dropped < SettleBound) {
    r.lastMB = server.StatusMB("VmRSS");
    if (r.lastMB < SettledBudgetMB) {
      r.settledAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - dropped).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::istringstream log(server.Read("stderr.txt"));
  for (std::string line; std::getline(log, line);)
    if (line.find(" dropped: ") != std::string::npos) ++r.boundDrops;
  r.made = true;
  return r;
}

Value Blob() { return Value::binary(std::vector<uint8_t>(BlobBytes, 0x5a)); }

struct Latency {
  std::optional<double> medianMs;
  double maxMs = 0;
  size_t trips = 0;
  size_t joins = 0;  // joins the loopers got (the others were refused for their budget)
};

// Another player's "Room_Hello" round trips for a few seconds while 4 clients join and leave a
// room holding its full 8 MiB of buffered calls as fast as the server answers them.
Latency RunJoinLoop(const Value& blob) {
  Latency l;
  ServerProcess server;
  const std::optional<uint16_t> port = server.Port();
  if (!port) return l;
  asio::io_context io;
  SilentClient setter(io, *port, "setter"), player(io, *port, "player");
  std::vector<std::unique_ptr<SilentClient>> loopers;
  for (int i = 0; i < 4; ++i)
    loopers.push_back(std::make_unique<SilentClient>(io, *port, "looper-" + std::to_string(i)));
  if (!setter.Ok() || !player.Ok()) return l;
  setter.Room("Create", Value{{"name", "full"}});
  for (int i = 0; i < 9; ++i)
    setter.Room("Rpc",
                Value{{"view", 100001}, {"name", "BlobRpc"}, {"args", Value::array({blob})}, {"target", 3}});
  if (!setter.AwaitLast()) return l;
  std::atomic<bool> stop{false};
  std::atomic<size_t> joins{0};
  std::vector<std::thread> threads;
  for (auto& looper : loopers)
    threads.emplace_back([&, c = looper.get()] {
      while (!stop && c->Ok()) {
        int64_t code = -1;
        c->Room("Join", Value{{"name", "full"}});
        if (!c->AwaitLast(&code)) return;
        if (code != 0) continue;  // held to its budget: asks again at once
        ++joins;
        c->Room("Leave", Value::object());
        if (!c->AwaitLast()) return;
      }
    });
  std::vector<double> trips;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until && trips.size() < 100000) {
    const auto sent = std::chrono::steady_clock::now();
    if (!player.Room("Hello", Value::object()) || !player.AwaitLast()) break;
    trips.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  stop = true;
  for (auto& looper : loopers) looper->Drop();  // a looper waiting for an answer ends with it
  for (auto& t : threads) t.join();
  if (trips.empty()) return l;
  std::sort(trips.begin(), trips.end());
  l.medianMs = trips[trips.size() / 2];
  l.maxMs = trips.back();
  l.trips = trips.size();
  l.joins = joins;
  return l;
}

}  // namespace

int main() {
  // Every run is bounded on its own; this bounds them all, should a server stop answering.
  std::mutex watch;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(watch);
    if (!finished.wait_for(lock, std::chrono::minutes(4), [&] { return done; })) {
      std::fprintf(stderr, "server_memory_bench: the runs took over 4 minutes; stopped\n");
      if (const pid_t pid = currentServer.load(); pid > 0) kill(pid, SIGKILL);
      std::_Exit(2);
    }
  });
  const Value blob = Blob();
  std::vector<Result> results;

  // 64 connections, each alone in a room of its own, each calling on itself 40 times: 36 MB
  // a connection would pass its own bound, 2.3 GB in all would pass everything.
  results.push_back(Run("64 silent connections flooding themselves", 64,
                        [&](std::vector<std::unique_ptr<SilentClient>>& all, size_t t, size_t threads) {
                          for (size_t i = t; i < all.size(); i += threads)
                            all[i]->Room("Create", Value{{"name", "flood-" + std::to_string(i)}});
                          for (int call = 0; call < 40; ++call)
                            for (size_t i = t; i < all.size(); i += threads)
                              all[i]->Room("Rpc", Value{{"view", 100001},
                                                        {"name", "BlobRpc"},
                                                        {"args", Value::array({blob})},
                                                        {"target", 0}});
                        }));

  // 32 silent members and a sender, who streams 80 states and relays 80 calls of 900 KB to them
  // (73 MB of calls; 2.3 GB fanned out each way).
  results.push_back(Run(
      "a 32-member room fanning out to silent members", 33,
      [&](std::vector<std::unique_ptr<SilentClient>>& all, size_t t, size_t) {
        if (t != 0) return;
        SilentClient& sender = *all.back();
        constexpr int SenderActor = 33;
        sender.Room("Instantiate", Value{{"view", SenderActor * 100000 + 1}, {"template", "Blob"}});
        for (int call = 0; call < 80; ++call)
          sender.Room("Stream", Value{{"view", SenderActor * 100000 + 1}, {"data", blob}});
        for (int call = 0; call < 80; ++call)
          sender.Room("Rpc", Value{{"view", SenderActor * 100000 + 1},
                                   {"name", "BlobRpc"},
                                   {"args", Value::array({blob})},
                                   {"target", 1}});
      },
      [](std::vector<std::unique_ptr<SilentClient>>& all) {
        // The members first, then the sender: it joins as actor 33 and names its object in that
        // block. Silent clients read no answers, so the joins are given a moment to land.
        for (size_t i = 0; i + 1 < all.size(); ++i)
          all[i]->Room("JoinOrCreate", Value{{"name", "fan"}, {"maxPlayers", 64}});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        all.back()->Room("Join", Value{{"name", "fan"}});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }));

  bool within = true;
  std::printf("%-50s %10s %16s %12s\n", "run", "peak MB", "after drop", "bound drops");
  for (const Result& r : results) {
    if (!r.made) {
      std::printf("%-50s could not be made (the server did not start or refused a client)\n", r.name.c_str());
      within = false;
      continue;
    }
    char settled[64];
    if (r.settledAfter)
      std::snprintf(settled, sizeof settled, "<%.0f MB in %.1f s", SettledBudgetMB, *r.settledAfter);
    else
      std::snprintf(settled, sizeof settled, "%.0f MB at 10 s", r.lastMB);
    std::printf("%-50s %10.0f %16s %12zu\n", r.name.c_str(), r.peakMB, settled, r.boundDrops);
    within = within && r.peakMB < PeakBudgetMB && r.settledAfter;
  }
  const Latency latency = RunJoinLoop(blob);
  if (latency.medianMs) {
    std::printf(
        "another player's round trip while 4 clients loop joins on a full room: median %.2f ms, "
        "max %.1f ms over %zu trips (%zu joins)\n",
        *latency.medianMs, latency.maxMs, latency.trips, latency.joins);
    within = within && *latency.medianMs < MedianBudgetMs;
  } else {
    std::printf("the join loop could not be made\n");
    within = false;
  }
  std::printf(
      "budget: under %.0f MB at the peak, under %.0f MB within 10 s of the drop, a median round trip "
      "under %.0f ms: %s\n",
      PeakBudgetMB, SettledBudgetMB, MedianBudgetMs, within ? "held" : "OVER BUDGET");
  {
    std::lock_guard lock(watch);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  return within ? 0 : 1;
}

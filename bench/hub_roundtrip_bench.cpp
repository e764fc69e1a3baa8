// One invocation round trip through HubConnection against the local server, next to a bare
// WebSocket echo of the same bytes on loopback: what the hub client and server add on top of
// the socket. The run ends with the ratio of the two sides' medians over interleaved repetitions
// (the goal is within 1.5x of the echo).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/TestHost.h"
#include "platform/hub/HubConnection.h"
#include "platform/net/AsioNet.h"
#include "server/HubServer.h"
#include "shuffled_repetitions.h"

namespace {

using namespace platform::net;
using platform::hub::RawValue;

// A request of the game's usual size: a map of a few fields and a JSON body.
RawValue Argument() {
  std::map<std::string, std::string> request{{"ProtocolType", "104"},
                                             {"RequestGUID", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                                             {"Body", std::string(200, 'x')}};
  return platform::hub::EncodeHubValue(request);
}

// Frames until the task completes, waking only when the network posted something.
template <class T>
void Await(engine::TestHost& host, engine::Task<T>& task) {
  auto queue = host.engine().Dispatcher();
  while (!task.IsCompleted()) {
    if (queue->Pending() == 0) queue->WaitForWork(std::chrono::seconds(10));
    host.Step(0);
  }
}

void BM_HubInvokeRoundTrip(benchmark::State& state) {
  halvane::server::HubServer server;
  server.SetMethod("Echo", [](const std::string&, const platform::hub::InvocationMessage& call) {
    return halvane::server::MethodResult::Value(call.arguments.at(0));
  });
  if (!server.Start()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  engine::TestHost host;
  platform::hub::HubConnection connection(server.HubUrl());
  auto start = connection.StartAsync();
  Await(host, start);
  const RawValue argument = Argument();
  for (auto _ : state) {
    auto call = connection.InvokeRawAsync("Echo", {argument});
    Await(host, call);
    benchmark::DoNotOptimize(call.Result());
  }
  auto close = connection.CloseAsync();
  Await(host, close);
}

void BM_BareWebSocketEcho(benchmark::State& state) {
  asio::io_context serverIo;
  tcp::acceptor acceptor(serverIo, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const auto port = acceptor.local_endpoint().port();
  std::thread echo([&] {
    websocket::stream<tcp::socket> ws(acceptor.accept());
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.accept();
    ws.binary(true);
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    for (;;) {
      ws.read(buffer, ec);
      if (ec) return;
      ws.write(buffer.data(), ec);
      buffer.consume(buffer.size());
      if (ec) return;
    }
  });
  asio::io_context io;
  websocket::stream<tcp::socket> ws(io);
  ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  ws.next_layer().set_option(tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  ws.binary(true);
  platform::hub::InvocationMessage call;
  call.invocationId = "1";
  call.target = "Echo";
  call.arguments = {Argument()};
  const auto frame = platform::hub::WriteInvocation(call);
  beast::flat_buffer buffer;
  for (auto _ : state) {
    ws.write(asio::buffer(frame));
    ws.read(buffer);
    benchmark::DoNotOptimize(buffer.data().data());
    buffer.consume(buffer.size());
  }
  ws.close(websocket::close_code::normal);
  echo.join();
}

BENCHMARK(BM_HubInvokeRoundTrip)->UseRealTime();
BENCHMARK(BM_BareWebSocketEcho)->UseRealTime();

// Keeps each benchmark's real time per iteration, repetition by repetition, for the ratio of the
// medians printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                      static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& name) const {
    const auto it = seconds.find(name);
    if (it == seconds.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  // The two sides take turns, five repetitions each in shuffled order, so that a burst of the
  // machine's other work falls on both: one run of each in turn moved the ratio from 0.65x to 1.69x
  // within minutes.
  std::vector<char*> args = halvane::bench::ShuffledRepetitions(argc, argv);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double hub = reporter.Median("BM_HubInvokeRoundTrip"), bare = reporter.Median("BM_BareWebSocketEcho");
  if (hub > 0 && bare > 0) {
    std::printf(
        "hub round trip / bare echo: %.2fx, the medians of %zu and %zu interleaved runs (goal: at most "
        "1.5x)\n",
        hub / bare, reporter.seconds["BM_HubInvokeRoundTrip"].size(),
        reporter.seconds["BM_BareWebSocketEcho"].size());
  } else {
    std::printf("hub round trip / bare echo: not measured\n");
  }
  benchmark::Shutdown();
  return 0;
}

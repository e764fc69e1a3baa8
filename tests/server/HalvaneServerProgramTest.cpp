/*
 * Starts the server program as a child process and tests it from outside, through its options,
 * output lines, exit status, files and hub connection. The first line a server prints carries the
 * address it listens on; the tests start it with port 0, so they must read that line before they
 * can connect. From there a hub client, or a node script, sends requests, and a signal ends the
 * process. Reading the output comes before waiting for the exit, because a child blocked on a full
 * pipe would never end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "NetTestSupport.h"
#include "platform/hub/HubConnection.h"
#include "server/Envelope.h"
#include "support/TestSupport.h"

// POSIX leaves it to the program to declare this variable itself; the constructor below copies it
// into the child's environment.
extern char** environ;

namespace {

// A child process with its standard output on a pipe.
class Child {
 public:
  // args[0] must be a path to the program, since posix_spawn does not search PATH. When the pipe
  // or the spawn fails, pid_ stays or becomes -1 and Started() tells the caller.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
        bool withErrors = false) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in the order added: its standard output, and on request its
    // errors too, go to the pipe's write end, then it drops the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra entries go ahead of the inherited ones, so a lookup that takes the first match
    // finds the extra one when a name occurs twice.
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    // Pointers are taken only once envText is complete; a later push could move the strings and
    // leave the pointers dangling.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. While it stayed open, read would never
    // report the end of output after the child exits, and ReadLine would sit out its whole bound.
    close(out[1]);
    out_ = out[0];
  }
  // An ASSERT that fails leaves the test early, perhaps with the server still running, so the
  // child is killed and reaped here. A child already waited for is left alone, because the system
  // may have given its number to another process.
  ~Child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }
  // The next line of output; empty when none came within the bound or the output ended.
  std::string ReadLine() {
    std::string line;
    for (;;) {
      pollfd p{out_, POLLIN, 0};
      // The 20000 milliseconds apply to each byte, not to the line, so slow output restarts the
      // bound. On a timeout or the end of output, whatever part of the line has arrived is
      // returned.
      if (poll(&p, 1, 20000) <= 0) return line;
      char c;
      if (read(out_, &c, 1) != 1) return line;
      if (c == '\n') return line;
      line.push_back(c);
    }
  }
  // Collects lines until ReadLine gives an empty one, so a blank line stops it just as the end of
  // output does. Every line gets its newline back, even a last one that had none.
  std::string ReadAll() {
    std::string all, line;
    while (!(line = ReadLine()).empty()) all += line + "\n";
    return all;
  }
  // Needs a started child: with pid_ at -1, kill would address every process the user may signal.
  // The tests first see Started() or a listening line.
  void Signal(int sig) { kill(pid_, sig); }
  // Blocks until the child ends. A death by signal is reported as shells do it, 128 plus the
  // signal's number, so SIGKILL (9) gives 137 and cannot be mistaken for an ordinary exit with 0
  // or 1.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
};

std::string HubUrlFrom(const std::string& line) {
  std::smatch m;
  static const std::regex pattern("^listening on (http://127\\.0\\.0\\.1:[0-9]+/halvane_hub)$");
  return std::regex_match(line, m, pattern) ? m[1].str() : std::string();
}

// The parameter is the number of the signal that stops the server.
class HalvaneServerProgram : public ::testing::TestWithParam<int> {};

TEST_P(HalvaneServerProgram, ServesAClientAndStopsCleanlyOnASignal) {
  testsupport::TempDir data;
  // The maintenance text and the version 200 come back in the answer checked below. The "server"
  // folder is not made by the test; the program has to create it.
  Child server({HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", (data.path() / "server").string(),
                "--content", data.path().string(), "--maintenance", "back soon", "--app-version", "200"});
  ASSERT_TRUE(server.Started());
  const std::string url = HubUrlFrom(server.ReadLine());
  ASSERT_FALSE(url.empty());
  {
    // Declared before the connection, so it is destroyed after it.
    engine::TestHost host;
    platform::hub::HubConnection c(url);
    auto start = c.StartAsync();
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    ASSERT_NO_THROW(start.Result());
    halvane::server::RequestEnvelope request;
    request.protocolType = 104;
    // Version 181 is below the server's 200, which is why the answer is expected to announce an
    // update.
    request.json = R"({"userID":0,"instantID":"install-1","appVersion":181})";
    request.guid = "0123456789abcdef0123456789abcdef";
    auto call = c.InvokeRawAsync("OnServerJSONAsync", {halvane::server::EncodeRequestEnvelope(request)});
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    const auto answer = halvane::server::DecodeResponseEnvelope(call.Result());
    EXPECT_EQ(1, answer.rCode) << answer.error.value_or("");
    const std::string body = answer.json.value_or("");
    EXPECT_NE(std::string::npos, body.find(R"("serverCheck":{"state":2,"comments":"back soon"})")) << body;
    EXPECT_NE(std::string::npos, body.find(R"("isUpdate":true,"appVersion":200,"updateType":1)")) << body;
    EXPECT_NE(std::string::npos, body.find(R"("UniqueID":1)")) << body;
    // The signal arrives while the client is still connected: the server closes it first.
    server.Signal(GetParam());
    ASSERT_TRUE(
        nettest::PumpUntil(host, [&] { return c.State() == platform::hub::ConnectionState::Closed; }));
  }
  // The listening line was consumed earlier, so an exact match means that "stopped" is all the
  // server printed after it.
  EXPECT_EQ("stopped\n", server.ReadAll());
  // Zero shows that the program handled the signal and left by itself; dying of it would give 130
  // for SIGINT or 143 for SIGTERM.
  EXPECT_EQ(0, server.Wait());
  EXPECT_TRUE(std::filesystem::exists(data.path() / "server" / "halvane-server.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(Signals, HalvaneServerProgram, ::testing::Values(SIGINT, SIGTERM));

TEST(HalvaneServerProgramOptions, RefusesBadOptions) {
  // Each inner list is what follows the program's path. 70000 lies above 65535, the highest TCP
  // port, and the last case gives two options that contradict each other.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--port", "70000"},
                                             {"--port"},
                                             {"--bogus"},
                                             {"--cert", "only.pem"},
                                             {"--content", "/no/such/folder"},
                                             {"--app-version", "-3"},
                                             {"--maintenance", "x", "--open"}}) {
    std::vector<std::string> argv{HALVANE_SERVER_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv);
    ASSERT_TRUE(child.Started());
    EXPECT_NE(0, child.Wait()) << args[0];
  }
}

// One envelope over a fresh connection to the program; the answer.
halvane::server::ResponseEnvelope Ask(const std::string& url, int32_t protocol, const std::string& json,
                                      const std::string& guid) {
  engine::TestHost host;
  platform::hub::HubConnection c(url);
  auto start = c.StartAsync();
  // EXPECT is used because an ASSERT can only return from a function without a result; a wait that
  // runs out is recorded and the function goes on.
  EXPECT_TRUE(nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
  start.Result();
  halvane::server::RequestEnvelope request;
  request.protocolType = protocol;
  request.json = json;
  request.guid = guid;
  auto call = c.InvokeRawAsync("OnServerJSONAsync", {halvane::server::EncodeRequestEnvelope(request)});
  EXPECT_TRUE(nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
  auto answer = halvane::server::DecodeResponseEnvelope(call.Result());
  // The close is waited for while the host and the connection still exist, so the client is gone
  // before the caller signals the server.
  auto close = c.CloseAsync();
  EXPECT_TRUE(nettest::PumpUntil(host, [&] { return close.IsCompleted(); }));
  return answer;
}

// Every answered change is on disk when its answer leaves: a server killed outright keeps them.
TEST(HalvaneServerProgramKill, KeepsEveryAnsweredChangeThroughAKill) {
  testsupport::TempDir data;
  // All rounds share one data folder, so each new server opens the database its killed predecessor
  // left.
  const std::vector<std::string> args{
      HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", (data.path() / "server").string(), "--content",
      data.path().string()};
  std::vector<std::string> answers;
  // Round 2, for example, repeats the requests of installs 0 and 1 with their old guids, expects
  // the very same answer text, and then makes install 2.
  for (int round = 0; round < 3; ++round) {
    Child server(args);
    const std::string url = HubUrlFrom(server.ReadLine());
    ASSERT_FALSE(url.empty());
    // The accounts made in earlier rounds, and their answers, are all still there.
    for (int i = 0; i < round; ++i)
      EXPECT_EQ(
          answers[static_cast<size_t>(i)],
          Ask(url, 104, R"({"instantID":"install-)" + std::to_string(i) + R"("})", "g" + std::to_string(i))
              .json.value_or(""));
    const auto made = Ask(url, 104, R"({"instantID":"install-)" + std::to_string(round) + R"("})",
                          "g" + std::to_string(round));
    ASSERT_EQ(1, made.rCode);
    // Numbers run on across restarts: 1, 2, 3. Had a kill lost the earlier accounts, the count
    // would fall behind the round.
    EXPECT_NE(std::string::npos, made.json->find("\"UniqueID\":" + std::to_string(round + 1))) << *made.json;
    answers.push_back(*made.json);
    // SIGKILL cannot be caught, so the server gets no chance to write anything more. Waiting for
    // its end also keeps the next round from opening the folder while this process lives.
    server.Signal(SIGKILL);
    EXPECT_EQ(128 + SIGKILL, server.Wait());
  }
}

TEST(HalvaneServerProgramOptions, RefusesToStartWithoutContentNamingTheOption) {
  testsupport::TempDir data;
  // Errors are joined to the output here, since the test looks for the option's name in what the
  // program says.
  Child child({HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", data.path().string()}, {}, true);
  ASSERT_TRUE(child.Started());
  const std::string output = child.ReadAll();
  EXPECT_EQ(1, child.Wait());
  EXPECT_NE(std::string::npos, output.find("--content")) << output;
  // The refusal has to come before the database is created.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "halvane-server.sqlite3"));
}

TEST(HalvaneServerProgramOptions, KeepsItsFilesToItsOwnerAndNamesThePortItCannotTake) {
  testsupport::TempDir data;
  const auto folder = data.path() / "server";
  Child first({HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", folder.string(), "--content",
               data.path().string()});
  const std::string url = HubUrlFrom(first.ReadLine());
  ASSERT_FALSE(url.empty());
  namespace fs = std::filesystem;
  // Exact equality leaves no permission for group or others: 0700 for the folder and 0600 for the
  // database.
  EXPECT_EQ(fs::perms::owner_all, fs::status(folder).permissions() & fs::perms::all);
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
            fs::status(folder / "halvane-server.sqlite3").permissions() & fs::perms::all);
  // A second server on the same port says which port it could not take.
  const std::string port = url.substr(url.rfind(':') + 1, url.find('/', url.rfind(':')) - url.rfind(':') - 1);
  // Its own data folder leaves the port as the thing the two servers compete for; the first one
  // holds it until it is signalled below.
  Child second({HALVANE_SERVER_PROGRAM, "--port", port, "--data-dir", (data.path() / "other").string(),
                "--content", data.path().string()},
               {}, true);
  const std::string output = second.ReadAll();
  EXPECT_EQ(1, second.Wait());
  EXPECT_NE(std::string::npos, output.find("port " + port)) << output;
  first.Signal(SIGTERM);
  EXPECT_EQ(0, first.Wait());
}

// The published JavaScript hub client with its MessagePack protocol, where node and the
// packages are installed (scripts/standard-client puts them under build/node).
TEST(StandardClient, NegotiatesConnectsInvokesAndStops) {
  const auto modules = testsupport::SourceDir() / "build" / "node" / "node_modules";
  const char* node = "/usr/bin/node";
  // Without an executable node or the package folder the test is skipped rather than failed.
  if (access(node, X_OK) != 0 ||
      !std::filesystem::exists(modules / "@microsoft" / "signalr-protocol-msgpack"))
    GTEST_SKIP() << "node or the standard client packages are not installed (scripts/standard-client)";
  testsupport::TempDir data;
  Child server({HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", data.path().string(), "--content",
                data.path().string()});
  const std::string url = HubUrlFrom(server.ReadLine());
  ASSERT_FALSE(url.empty());
  const auto script = testsupport::SourceDir() / "tests" / "server" / "standard_client.js";
  // NODE_PATH lets node find the packages although the script lies outside the folder that holds
  // them.
  Child client({node, script.string(), url}, {"NODE_PATH=" + modules.string()});
  const std::string output = client.ReadAll();
  EXPECT_EQ(0, client.Wait()) << output;
  // The account the standard client's install got, and the answer's parts.
  EXPECT_EQ("1 1 1 true\n", output);
  server.Signal(SIGTERM);
  EXPECT_EQ(0, server.Wait());
}

}  // namespace

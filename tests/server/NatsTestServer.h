#pragma once
// A nats-server on a free loopback port, set up by the project's own broker configuration
// (config/nats-server.conf: the game's subscribe-only user, which anonymous connections also are,
// and the game server's publishing user), ready once it says so on its log. For the suites that
// talk to a real chat broker; they skip when nats-server is not installed.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace halvane::natstest {

// The users of config/nats-server.conf, as config/halvane.conf names them.
inline constexpr const char* GameUser = "halvane-game";
inline constexpr const char* GamePassword = "halvane-game-read-only";
inline constexpr const char* ServerUser = "halvane-server";
// The publisher's password the suites hand nats-server through its environment.
inline constexpr const char* ServerPassword = "test-publisher-password";

inline std::string NatsServerProgram() {
  for (const char* p : {"/usr/sbin/nats-server", "/usr/bin/nats-server"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

class NatsServer {
 public:
  // `sourceDir`: the repository (its config/nats-server.conf).
  explicit NatsServer(const std::filesystem::path& sourceDir) {
    const std::string program = NatsServerProgram();
    if (program.empty()) return;
    port_ = FreePort();
    const std::string conf = (sourceDir / "config" / "nats-server.conf").string();
    const std::string port = std::to_string(port_);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("HALVANE_CHAT_PUBLISHER_PASSWORD=", 0) != 0) env.emplace_back(*e);
    env.push_back(std::string("HALVANE_CHAT_PUBLISHER_PASSWORD=") + ServerPassword);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("-c"),
                            const_cast<char*>(conf.c_str()),    const_cast<char*>("-a"),
                            const_cast<char*>("127.0.0.1"),     const_cast<char*>("-p"),
                            const_cast<char*>(port.c_str()),    nullptr};
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(pipeFds[0]);
      return;
    }
    // Its log until it is ready (or it ended).
    char buffer[512];
    for (ssize_t n; log_.find("Server is ready") == std::string::npos &&
                    (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      log_.append(buffer, static_cast<size_t>(n));
    ready_ = log_.find("Server is ready") != std::string::npos;
    logFd_ = pipeFds[0];
  }
  ~NatsServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (logFd_ >= 0) close(logFd_);
  }
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  bool ready() const { return ready_; }
  const std::string& startLog() const { return log_; }
  std::string url() const { return "nats://127.0.0.1:" + std::to_string(port_); }

 private:
  static uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

  pid_t pid_ = -1;
  int logFd_ = -1;
  uint16_t port_ = 0;
  bool ready_ = false;
  std::string log_;
};

}  // namespace halvane::natstest

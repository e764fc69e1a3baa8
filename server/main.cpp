// halvane-server: the local game server on its own, for playing and testing against a
// server process. It serves the hub on 127.0.0.1 until SIGINT or SIGTERM.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "server/GameServer.h"

namespace {

void Usage() {
  std::cerr
      << "usage: halvane-server --content DIR [--port N] [--data-dir DIR] [--cert PEM --key PEM]\n"
         "                      [--maintenance TEXT | --open] [--app-version N] [--required-app-version N]\n"
         "  --port N        port on 127.0.0.1 (0, the default, picks a free one)\n"
         "  --data-dir DIR  where the server keeps its accounts (default ./halvane-server-data)\n"
         "  --content DIR   the game's content folder the server answers from (required)\n"
         "  --cert, --key   serve https/wss with this certificate and private key\n"
         "  --maintenance TEXT      the server is under maintenance, with this text for the players\n"
         "  --open                  the server is open again (the default)\n"
         "  --app-version N         the newest app version: older apps are told an update is out,\n"
         "                          and only an update up to it earns the update reward\n"
         "  --required-app-version N  the oldest app version that may play\n"
         "  --chat-url URL  the chat service (NATS: nats:// to loopback, else tls://) the server publishes "
         "on\n"
         "  (the state and versions are kept with the accounts until changed)\n"
         "  settings (config file or HALVANE_* environment): allowed_origins, max_sessions,\n"
         "  chat.publisher_user, chat.publisher_password\n";
}

// Reads in binary so the bytes reach the caller unchanged. A file that cannot be opened gives
// false and leaves out as it was; an empty file that opens gives true with empty text.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

// The steps go from cheap to lasting: arguments, their combinations, the files they name, the
// hub's settings, the signal mask, then the server itself. The exit code is 2 for arguments or
// settings that cannot be used, 1 for a missing content folder or a failed start, and 0 after
// --help or an ordered stop.
int main(int argc, char** argv) {
  halvane::server::GameServerOptions options;
  options.dataDir = "halvane-server-data";
  std::string certFile, keyFile;
  std::string chatUrl;
  // Optional rather than an empty string, so that --maintenance with an empty text still counts as
  // given.
  std::optional<std::string> maintenance;
  bool open = false;
  std::optional<int32_t> appVersion, requiredAppVersion;
  // Takes the text only if strtol used all of it and the number lies in 0 to INT32_MAX: "12" gives
  // 12, while "12a" stops at the a and is refused. Empty text needs its own test, because strtol
  // then leaves end on the terminator as it does after a full number. On false, out keeps its old
  // value.
  auto version = [](const std::string& text, std::optional<int32_t>& out) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || n > INT32_MAX) return false;
    out = static_cast<int32_t>(n);
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Steps i past the value it takes, so the loop goes on with the next option. The next argument
    // is taken whatever it looks like: in "--port --open" the port text becomes "--open", which
    // the port check then refuses.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "halvane-server: " << arg << " needs a value\n";
        std::exit(2);
      }
      out = argv[++i];
    };
    std::string text;
    if (arg == "--port") {
      value(text);
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      // Zero passes and 65536 does not; this range is what lets the cast to uint16_t below keep
      // the number whole.
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
        std::cerr << "halvane-server: not a port: " << text << "\n";
        return 2;
      }
      options.hub.port = static_cast<uint16_t>(port);
    } else if (arg == "--data-dir") {
      value(text);
      options.dataDir = text;
    } else if (arg == "--content") {
      value(text);
      options.contentDir = text;
    } else if (arg == "--chat-url") {
      value(chatUrl);
    } else if (arg == "--cert") {
      value(certFile);
    } else if (arg == "--key") {
      value(keyFile);
    } else if (arg == "--maintenance") {
      value(text);
      maintenance = text;
    } else if (arg == "--open") {
      open = true;
    } else if (arg == "--app-version" || arg == "--required-app-version") {
      value(text);
      // The conditional yields the chosen optional itself, not a copy, so the lambda writes
      // straight into appVersion or requiredAppVersion.
      if (!version(text, arg == "--app-version" ? appVersion : requiredAppVersion)) {
        std::cerr << "halvane-server: not a version number: " << text << "\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "halvane-server: unknown option " << arg << "\n";
      Usage();
      return 2;
    }
  }
  // Tested after the loop, so the order of the two options on the command line makes no
  // difference.
  if (maintenance && open) {
    std::cerr << "halvane-server: --maintenance and --open exclude each other\n";
    return 2;
  }
  // Both empty means no TLS files and both filled means a pair; the two sides differ only when
  // exactly one was given.
  if (certFile.empty() != keyFile.empty()) {
    std::cerr << "halvane-server: --cert and --key go together\n";
    return 2;
  }
  if (!certFile.empty() && !ReadFile(certFile, options.hub.tlsCertificatePem)) {
    std::cerr << "halvane-server: cannot read the certificate " << certFile << "\n";
    return 2;
  }
  if (!keyFile.empty() && !ReadFile(keyFile, options.hub.tlsPrivateKeyPem)) {
    std::cerr << "halvane-server: cannot read the private key " << keyFile << "\n";
    return 2;
  }
  // Without the content every balance answer would be empty and new accounts would start with
  // nothing: the server does not pretend to serve the game.
  if (options.contentDir.empty()) {
    std::cerr << "halvane-server: no content folder: name the game's content with --content DIR\n";
    return 1;
  }
  // A path that does not exist also answers false here, so a mistyped folder ends the same way as
  // a regular file.
  if (!std::filesystem::is_directory(options.contentDir)) {
    std::cerr << "halvane-server: --content " << options.contentDir.string() << " is not a folder\n";
    return 1;
  }
  if (const std::string problem = halvane::server::ApplyHubSettings(options.hub); !problem.empty()) {
    std::cerr << "halvane-server: " << problem << "\n";
    return 2;
  }

  // The signals are taken by sigwait below; every thread started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to come before the server starts its threads. A thread without this mask could receive the
  // signal, and its default action would end the process before Stop runs. A signal arriving
  // during the start stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (!chatUrl.empty()) {
    if (const std::string problem = platform::chat::AddressProblem(chatUrl); !problem.empty()) {
      std::cerr << "halvane-server: --chat-url: " << problem << "\n";
      return 2;
    }
    options.chat = halvane::server::ChatSettings::FromSettings(chatUrl);
  }
  halvane::server::GameServer server(options);
  if (!server.Start()) {
    // The two prefixes below are compared with the hub's own wording. If that wording changes, the
    // error is still printed, but without the file's name.
    std::string error = server.Error();
    // The hub names what failed; the files are named here.
    if (error.starts_with("the TLS certificate")) error += " (" + certFile + ")";
    if (error.starts_with("the TLS private key")) error += " (" + keyFile + ")";
    std::cerr << "halvane-server: " << error << "\n";
    return 1;
  }
  // Reads the current settings, changes just the fields named on the command line and writes the
  // whole back, so options left out keep their kept values. For example, --app-version 7 alone
  // sets latestAppVersion to 7 and leaves the state and its text alone.
  if (maintenance || open || appVersion || requiredAppVersion) {
    halvane::server::ServerSettings settings = server.Requests().Settings();
    if (open) settings.state = halvane::server::ServerSettings::Open;
    if (maintenance) {
      settings.state = halvane::server::ServerSettings::Maintenance;
      settings.comments = *maintenance;
    }
    if (appVersion) settings.latestAppVersion = *appVersion;
    if (requiredAppVersion) settings.requiredAppVersion = *requiredAppVersion;
    server.Requests().SetSettings(settings);
  }
  // std::endl flushes, so a process reading this output through a pipe sees the address at once
  // instead of when the buffer fills.
  std::cout << "listening on " << server.HubUrl() << std::endl;

  int signal = 0;
  // Holds the main thread until either signal comes. Which one it was does not matter, since both
  // lead to the same Stop.
  sigwait(&stopSignals, &signal);
  server.Stop();
  std::cout << "stopped" << std::endl;
  return 0;
}

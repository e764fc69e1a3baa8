// Chat lines come off the channels from other players (through the game server) and reach the
// server from any logged-in client: the bodies' readers and the server's stamping take any
// bytes without crashing, and what the server lets out always reads back with its sender.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "realtime/ChatChannelBodies.h"
#include "server/ChatPublisher.h"

HALVANE_FUZZ_TARGET(chat_message) {
  using namespace halvane;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)ChatBodies::ReadSystemChannel(text);
  (void)ChatBodies::ReadSystemChannelLogin(text);
  (void)ChatBodies::ReadNoticeChannel(text);
  if (const auto world = ChatBodies::ReadChattingChannel(text))
    (void)ChatBodies::ReadChattingChannelInfo(world->json);
  const char* channel = (data[0] & 1) ? "SystemChannel" : "WorldChat_1_1";
  std::string why;
  const auto body = server::ChatPublisher::Stamp(channel, text, 77, "Nick", 1, &why);
  if (!body) return 0;
  int32_t sender = -1;
  if (data[0] & 1) {
    const auto outer = ChatBodies::ReadSystemChannel(*body);
    const auto inner = outer ? ChatBodies::ReadSystemChannelLogin(outer->json) : std::nullopt;
    if (inner) sender = inner->userID;
  } else {
    const auto outer = ChatBodies::ReadChattingChannel(*body);
    const auto inner = outer ? ChatBodies::ReadChattingChannelInfo(outer->json) : std::nullopt;
    if (inner) sender = inner->userID;
  }
  if (sender != 77) {
    std::fprintf(stderr, "chat_message: a published body without its stamped sender\n");
    std::abort();
  }
  return 0;
}

/*
 * Runs the content check and then the server's start on one worker thread, which trades results
 * with the main thread through promises. The verdict comes first, then the thread sleeps until a
 * server or null arrives, and the start's result goes back before the read-ahead, so Started does
 * not wait for that.
 */
#include "app/LocalServerStart.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "server/ContentRows.h"
#include "server/GameServer.h"

namespace halvane::app {

std::unique_ptr<LocalServerStart> LocalServerStart::Begin(const std::filesystem::path& contentDir) {
  std::unique_ptr<LocalServerStart> start(new LocalServerStart(contentDir));
  try {
    LocalServerStart* self = start.get();
    start->thread_ = std::thread([self] {
      try {
        self->verdictPromise_.set_value(server::SchemaPayloadProblem(self->contentDir_));
      } catch (...) {
        self->verdictPromise_.set_value(std::nullopt);
      }
      std::future<server::GameServer*> handed = self->handOver_.get_future();
      server::GameServer* server = handed.get();
      if (!server) return;
      bool started = false;
      try {
        started = server->Start();
        self->startedPromise_.set_value(started);
      } catch (...) {
        self->startedPromise_.set_exception(std::current_exception());
      }
      if (started) server->PrepareAhead();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return start;
}

LocalServerStart::LocalServerStart(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)),
      verdict_(verdictPromise_.get_future().share()),
      started_(startedPromise_.get_future()) {}

LocalServerStart::~LocalServerStart() {
  // A thread still waiting for a server would block the join below for good; null wakes it and it
  // returns.
  if (!handedOver_) handOver_.set_value(nullptr);
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> LocalServerStart::Verdict(const std::filesystem::path& contentDir) {
  if (contentDir != contentDir_) return std::nullopt;
  return verdict_.get();
}

void LocalServerStart::HandOver(server::GameServer& server) {
  if (handedOver_) return;
  handedOver_ = true;
  handOver_.set_value(&server);
}

std::optional<bool> LocalServerStart::Started(bool block) {
  // The get below empties the future, so a second call after the result was taken answers none.
  if (!handedOver_ || !started_.valid()) return std::nullopt;
  // A zero wait only polls.
  if (!block && started_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  return started_.get();
}

}  // namespace halvane::app

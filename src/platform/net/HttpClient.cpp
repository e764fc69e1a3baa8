/*
 * Runs each request as a coroutine on one I/O thread and posts its answer to the engine's
 * dispatcher, which calls the caller's callback. SendAsync wraps Send in a task. The TLS context
 * is made in Send and shared with the coroutines that use it.
 */
#include "platform/net/HttpClient.h"

#include <thread>

#include "engine/Engine.h"
#include "platform/net/AsioNet.h"
#include "platform/net/Url.h"

namespace platform {

struct HttpClient::Impl {
  net::asio::io_context io;
  // Keeps run() from returning while no request is under way; without it the thread would end at
  // once.
  net::asio::executor_work_guard<net::asio::io_context::executor_type> work{io.get_executor()};
  TlsOptions tlsOptions;
  // Made for the first https request, on the main thread: reading the system's trusted
  // authorities costs more than a request to this machine, and most clients never go secure.
  std::shared_ptr<net::ssl::context> tls;
  std::thread thread;
};

HttpClient::HttpClient(TlsOptions tls) : impl_(std::make_shared<Impl>()) {
  impl_->tlsOptions = std::move(tls);
  // A raw pointer is enough here, since the destructor joins the thread before it lets go of Impl.
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

HttpClient::~HttpClient() {
  impl_->work.reset();
  // Exchanges still under way are abandoned, and their callbacks are not called.
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void HttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> onDone) {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) {
    HttpResponse failed;
    failed.error = "no main loop to complete the request on";
    // Without an engine the callback runs right here, before Send returns.
    if (onDone) onDone(std::move(failed));
    return;
  }
  auto dispatcher = engine->Dispatcher();
  if (!impl_->tls) {
    if (const auto url = Url::Parse(request.url); url && url->Secure())
      impl_->tls = net::MakeClientTlsContext(impl_->tlsOptions);
  }
  net::asio::co_spawn(
      impl_->io,
      [request = std::move(request), tls = impl_->tls, dispatcher,
       onDone = std::move(onDone)]() mutable -> net::asio::awaitable<void> {
        HttpResponse response = co_await net::Fetch(std::move(request), tls.get());
        dispatcher->Post([onDone = std::move(onDone), response = std::move(response)]() mutable {
          if (onDone) onDone(std::move(response));
        });
      },
      net::asio::detached);
}

engine::Task<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
  engine::TaskCompletionSource<HttpResponse> done;
  Send(std::move(request), [done](HttpResponse response) mutable { done.TrySetResult(std::move(response)); });
  return done.GetTask();
}

}  // namespace platform

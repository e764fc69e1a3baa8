/*
 * Performs single HTTP exchanges as coroutines over Boost.Asio and Beast, and holds the connect
 * and TLS steps they are built from. Fetch checks the address, connects with ConnectTcp, does the
 * TLS handshake for a secure address, and passes the stream to Exchange, which writes the request
 * and reads the answer. PrepareTlsStream must run before the handshake, because it sets the name
 * that the handshake checks. The steps under Fetch report failure by throwing; Fetch catches that
 * and returns it as text in the response's error.
 */
#include "platform/net/AsioNet.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>

namespace platform::net {

std::shared_ptr<ssl::context> MakeClientTlsContext(const TlsOptions& options) {
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
  // tls_client negotiates the version with the peer, so the old ones are switched off one by one;
  // TLS 1.2 and later remain.
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                   ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  // A failure to load authorities is not reported here: verify_peer is on, so a peer whose
  // authority is missing is refused at its handshake.
  boost::system::error_code ignored;
  if (options.useSystemTrust) ctx->set_default_verify_paths(ignored);
  if (!options.extraAuthorityPem.empty()) {
    ctx->add_certificate_authority(asio::buffer(options.extraAuthorityPem), ignored);
  }
  ctx->set_verify_mode(ssl::verify_peer);
  return ctx;
}

void PrepareTlsStream(SSL* ssl, const Url& url) {
  // OpenSSL checks the name during the handshake itself: a certificate for another host fails
  // the handshake like an untrusted one.
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  // A certificate for *.example.com still matches a host below it, but one with a wildcard inside
  // a label, like w*.example.com, does not.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (url.HostIsIpAddress()) {
    // An address is compared with the certificate's IP entries, and no server name is sent, since
    // that TLS extension carries DNS names only.
    X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, url.host.c_str());
    X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), 0);
  }
}

std::string DescribeError(const boost::system::error_code& ec) {
  // stream_truncated has a category of its own, apart from OpenSSL's errors, so it needs its own
  // test to be called a TLS failure.
  if (ec.category() == asio::error::get_ssl_category() || ec == asio::ssl::error::stream_truncated) {
    return "TLS failure: " + ec.message();
  }
  return ec.message();
}

namespace {
std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}
}  // namespace

ContextSocket OntoContext(tcp::socket socket, asio::io_context& context) {
  // Read before release(), which leaves the old socket without a descriptor to ask.
  const auto protocol = socket.local_endpoint().protocol();
  ContextSocket moved(context.get_executor());
  // release() gives up the descriptor without closing it, so the connection lives on with moved as
  // its one owner.
  moved.assign(protocol, socket.release());
  return moved;
}

asio::awaitable<void> ConnectTcp(beast::tcp_stream& stream, const Url& url, double timeoutSeconds) {
  // An address written out (the local server's loopback one) is its own endpoint: resolving it
  // gives that one endpoint back, after starting the resolver's thread for the lookup.
  boost::system::error_code notAddress;
  const asio::ip::address address =
      url.HostIsIpAddress() ? asio::ip::make_address(url.host, notAddress) : asio::ip::address();
  // A host that looks like an address but does not parse as one falls through to the resolver.
  if (url.HostIsIpAddress() && !notAddress) {
    stream.expires_after(Seconds(timeoutSeconds));
    co_await stream.async_connect(tcp::endpoint(address, url.port), asio::use_awaitable);
  } else {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(url.host, std::to_string(url.port), asio::use_awaitable);
    stream.expires_after(Seconds(timeoutSeconds));
    // The endpoints are tried in turn until one connects; only when none does is it an error.
    co_await stream.async_connect(endpoints, asio::use_awaitable);
  }
  stream.socket().set_option(tcp::no_delay(true));
}

namespace {

template <class Stream>
asio::awaitable<HttpResponse> Exchange(Stream& stream, beast::tcp_stream& lowest, const Url& url,
                                       const HttpRequest& request) {
  http::request<http::string_body> req;
  req.method_string(request.method);
  req.target(url.Target());
  req.version(11);
  req.set(http::field::host, url.HostHeader());
  req.set(http::field::user_agent, "Halvane");
  req.set(http::field::connection, "close");
  // set() replaces a field of the same name, so a caller's header overrides the three above, and
  // the last of two equal names wins.
  for (const auto& [name, value] : request.headers) req.set(name, value);
  req.body() = request.body;
  // Derives the length header from the body, so it has to come after the body is set.
  req.prepare_payload();
  // One deadline for the write and the read together, replacing the connect's. It is set on the
  // lowest layer because that is where the timer lives, under TLS or not.
  lowest.expires_after(Seconds(request.timeoutSeconds));
  co_await http::async_write(stream, req, asio::use_awaitable);

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Beast's own limit for a response is 8 MB, so the larger one must be set before the read.
  parser.body_limit(MaxHttpBodySize);
  co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
  auto res = parser.release();
  HttpResponse out;
  out.status = static_cast<int>(res.result_int());
  for (const auto& field : res)
    out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  out.body = std::move(res.body());
  co_return out;
}

}  // namespace

// The request is taken by value so that it lives in the coroutine's frame: Exchange uses it by
// reference across suspensions. ctx is borrowed and must outlive the call.
asio::awaitable<HttpResponse> Fetch(HttpRequest request, ssl::context* ctx) {
  HttpResponse failed;
  const auto url = Url::Parse(request.url);
  if (!url || url->IsWebSocket()) {
    failed.error = "not an http or https address: " + request.url;
    co_return failed;
  }
  if (!url->Secure() && !url->IsLoopback()) {
    failed.error = "plain http is only allowed to this machine: " + url->host;
    co_return failed;
  }
  try {
    auto executor = co_await asio::this_coro::executor;
    if (url->Secure()) {
      if (!ctx) {
        failed.error = "no TLS context for " + request.url;
        co_return failed;
      }
      beast::ssl_stream<beast::tcp_stream> stream(executor, *ctx);
      PrepareTlsStream(stream.native_handle(), *url);
      co_await ConnectTcp(beast::get_lowest_layer(stream), *url, request.timeoutSeconds);
      // Still under the deadline that ConnectTcp set, which keeps counting after the connect.
      co_await stream.async_handshake(ssl::stream_base::client, asio::use_awaitable);
      auto out = co_await Exchange(stream, beast::get_lowest_layer(stream), *url, request);
      // The answer is complete by now, so an error while shutting down does not spoil it.
      boost::system::error_code ignored;
      beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
      co_return out;
    }
    beast::tcp_stream stream(executor);
    co_await ConnectTcp(stream, *url, request.timeoutSeconds);
    auto out = co_await Exchange(stream, stream, *url, request);
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    co_return out;
  } catch (const boost::system::system_error& e) {
    // system_error derives from std::exception, so its handler must stand first for the code to
    // reach DescribeError.
    failed.error = DescribeError(e.code());
  } catch (const std::exception& e) {
    failed.error = e.what();
  }
  co_return failed;
}

}  // namespace platform::net

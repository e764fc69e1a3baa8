#pragma once

// The Asio and Beast plumbing shared by the HTTP client, the hub client and the local server.
// Only .cpp files include it, so Boost stays out of the game's headers.

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/TlsOptions.h"
#include "platform/net/Url.h"

namespace platform::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

// A TCP socket bound to one I/O context's own executor. A WebSocket that lives on it after its
// connect or upgrade goes without the type-erased executor and the time-out layer of
// beast::tcp_stream, which its every read and write would otherwise pass through; its time-outs
// are the WebSocket's own.
using ContextSocket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

// The socket a stream's lowest layer is (a beast::tcp_stream holds one; a socket is one).
template <class Lowest>
auto& TcpSocketOf(Lowest& lowest) {
  if constexpr (requires { lowest.socket(); })
    return lowest.socket();
  else
    return lowest;
}

// Moves a connected socket (a beast::tcp_stream's, with nothing under way on it) onto a socket of
// the context's own executor.
ContextSocket OntoContext(tcp::socket socket, asio::io_context& context);

// A client context that verifies peers against the system's and the given authorities.
std::shared_ptr<ssl::context> MakeClientTlsContext(const TlsOptions& options);
// Sets the server name and the host-name (or IP address) check on one TLS stream.
void PrepareTlsStream(SSL* ssl, const Url& url);

// Connects a TCP stream to the address's host and port, within timeoutSeconds of real time.
asio::awaitable<void> ConnectTcp(beast::tcp_stream& stream, const Url& url, double timeoutSeconds);

// One HTTP exchange. Plain http to a host that is not loopback is refused; https uses ctx.
// Never throws: failures come back as status 0 with the error.
asio::awaitable<HttpResponse> Fetch(HttpRequest request, ssl::context* ctx);

// "the peer's certificate is not trusted" and the like, for a TLS failure.
std::string DescribeError(const boost::system::error_code& ec);

}  // namespace platform::net

/*
 * Plays the client's side of the network tests against a server on the loopback address: single
 * HTTP requests, a kept connection and a raw WebSocket, all blocking the calling thread. A
 * WebSocket test typically takes a token from the negotiate call and puts it into the target it
 * opens. Waits for an answer are bounded, so a server that stays quiet fails a test and does not
 * hang it. A listener that never answers and a self-signed certificate serve the cases where the
 * test plays the other side.
 */
#include "NetTestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/net/AsioNet.h"

namespace nettest {

using namespace platform::net;

// Steps the engine on the calling thread until the condition holds. It gives up after 100,000
// steps or when no work arrives for ten seconds, and returns what the condition says then.
bool PumpUntil(engine::TestHost& host, const std::function<bool()>& done) {
  auto queue = host.engine().Dispatcher();
  for (int i = 0; i < 100000; ++i) {
    if (done()) return true;
    // With nothing queued it sleeps until work arrives, so waiting for the network does not use up
    // the steps.
    if (queue->Pending() == 0 && !queue->WaitForWork(std::chrono::seconds(10))) return done();
    host.Step(0);
  }
  return done();
}

namespace {

// Asio's blocking reads poll without a limit; the kernel's receive time-out still bounds the
// plain HTTP reads, which go through the socket directly.
void BoundReads(tcp::socket& socket) {
  timeval tv{10, 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace

// Opens a new connection for each call. A failed connect or write throws, while a failed read, the
// ten-second limit included, gives a default answer.
HttpAnswer HttpExchange(uint16_t port, const std::string& method, const std::string& target,
                        const std::vector<std::pair<std::string, std::string>>& headers) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  BoundReads(socket);
  http::request<http::string_body> req;
  req.method_string(method);
  req.target(target);
  // Beast writes HTTP/1.1 as 11.
  req.version(11);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [k, v] : headers) req.set(k, v);
  // Sets the length header to suit the body; a POST without a body needs it as well.
  req.prepare_payload();
  http::write(socket, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  boost::system::error_code ec;
  http::read(socket, buffer, res, ec);
  if (ec) return {};
  return {static_cast<int>(res.result_int()), res.body()};
}

// The buffer lives as long as the connection, because a read may take in bytes that belong to the
// next answer. The socket is declared after the context it uses and so is destroyed before it.
struct KeptHttpConnection::Impl {
  asio::io_context io;
  tcp::socket socket{io};
  beast::flat_buffer buffer;
};

KeptHttpConnection::KeptHttpConnection(uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  BoundReads(impl_->socket);
}

KeptHttpConnection::~KeptHttpConnection() = default;

HttpAnswer KeptHttpConnection::Exchange(const std::string& method, const std::string& target,
                                        const std::vector<std::pair<std::string, std::string>>& headers) {
  http::request<http::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.keep_alive(true);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [k, v] : headers) req.set(k, v);
  req.prepare_payload();
  boost::system::error_code ec;
  // A server that has already closed the kept connection shows up as a default answer here, not as
  // an exception.
  http::write(impl_->socket, req, ec);
  if (ec) return {};
  http::response<http::string_body> res;
  http::read(impl_->socket, impl_->buffer, res, ec);
  if (ec) return {};
  return {static_cast<int>(res.result_int()), res.body()};
}

std::string Negotiate(uint16_t port) {
  const auto answer =
      HttpExchange(port, "POST", "/halvane_hub/negotiate?negotiateVersion=1",
                   {{"X-Requested-With", "XMLHttpRequest"}, {"Content-Type", "text/plain;charset=UTF-8"}});
  // Throws on a refusal, as does a body without the token, so callers can use the result
  // unchecked.
  if (answer.status != 200) throw std::runtime_error("negotiate answered " + std::to_string(answer.status));
  return nlohmann::json::parse(answer.body).at("connectionToken").get<std::string>();
}

struct RawWebSocket::Impl {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  bool connected = false;
  int refused = 0;
  bool closedByPeer = false;
};

// Throws when the TCP connection fails, but a refused handshake is an expected outcome: the object
// is still made, with `Connected` false and the status kept.
RawWebSocket::RawWebSocket(uint16_t port, const std::string& target) : impl_(std::make_unique<Impl>()) {
  auto& socket = impl_->ws.next_layer();
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  BoundReads(socket);
  boost::system::error_code ec;
  impl_->ws.handshake("127.0.0.1", target, ec);
  if (ec) {
    // The refusal's status, from a plain upgrade request (the WebSocket handshake keeps it).
    impl_->refused = HttpExchange(port, "GET", target,
                                  {{"Connection", "Upgrade"},
                                   {"Upgrade", "websocket"},
                                   {"Sec-WebSocket-Version", "13"},
                                   {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}})
                         .status;
    return;
  }
  impl_->connected = true;
}

RawWebSocket::~RawWebSocket() {
  boost::system::error_code ignored;
  // Drops the TCP connection without a WebSocket close frame, so the server sees the client
  // vanish.
  impl_->ws.next_layer().close(ignored);
}

bool RawWebSocket::Connected() const { return impl_->connected; }
int RawWebSocket::RefusedStatus() const { return impl_->refused; }
bool RawWebSocket::ClosedByPeer() const { return impl_->closedByPeer; }

void RawWebSocket::SendText(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text));
}

void RawWebSocket::SendBinary(const std::vector<uint8_t>& bytes) {
  impl_->ws.binary(true);
  impl_->ws.write(asio::buffer(bytes));
}

std::optional<std::vector<uint8_t>> RawWebSocket::Read() {
  beast::flat_buffer buffer;
  boost::system::error_code ec = asio::error::timed_out;
  bool done = false;
  // Read asynchronously, because the socket's receive time-out does not bound this stream's
  // blocking reads; the limit comes from running the context for ten seconds.
  impl_->ws.async_read(buffer, [&](boost::system::error_code e, size_t) {
    ec = e;
    done = true;
  });
  // A context that ran out of work in an earlier read stays stopped, and would return at once
  // without this.
  impl_->io.restart();
  impl_->io.run_for(std::chrono::seconds(10));
  if (!done) {  // nothing came: give up on the connection rather than hang the test
    boost::system::error_code ignored;
    impl_->ws.next_layer().close(ignored);
    impl_->io.restart();
    // The pending read refers to this function's local variables. Closing the socket cancels it,
    // and this run lets its handler finish while they still exist.
    impl_->io.run_for(std::chrono::seconds(1));
    return std::nullopt;
  }
  if (ec) {
    // True for a proper WebSocket close; a connection that merely breaks off gives no value either
    // but leaves this false.
    impl_->closedByPeer = ec == websocket::error::closed;
    return std::nullopt;
  }
  const auto data = static_cast<const uint8_t*>(buffer.data().data());
  // An empty message gives an empty vector, which differs from no value.
  return std::vector<uint8_t>(data, data + buffer.size());
}

// Never accepts. The kernel completes connections from the backlog, so a client connects and then
// hears nothing. The port is left at 0, so the system picks a free one, read back afterwards.
SilentListener::SilentListener() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd_, 8);
  socklen_t len = sizeof addr;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() { close(fd_); }

Certificate MakeSelfSignedCertificate(const std::string& dnsName) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago, so a slightly slow clock does not reject it, and for thirty days from
  // now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(dnsName.c_str()), -1, -1, 0);
  // Issuer and subject are the same name, and the extension context below gets the certificate in
  // both roles.
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  const std::string san = "DNS:" + dnsName;
  // The host name is matched against the alternative name; being marked as a CA lets the
  // certificate serve as its own trust root.
  for (const auto& [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, san},
                                   {NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signed last, since the signature covers the extensions.
  X509_sign(cert, key, EVP_sha256());

  auto pem = [](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data still belongs to the BIO, so it is copied out before the BIO is freed.
    std::string out(data, static_cast<size_t>(size));
    BIO_free(bio);
    return out;
  };
  Certificate out;
  out.certificatePem = pem([&](BIO* bio) { PEM_write_bio_X509(bio, cert); });
  out.privateKeyPem =
      pem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace nettest

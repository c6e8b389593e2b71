// Loopback TCP stand-ins for the live-target tests (see loopback.h).
#include "loopback.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <initializer_list>

namespace loopback {
namespace {

#ifdef _WIN32
constexpr Socket kNone = INVALID_SOCKET;
constexpr int kSendFlags = 0;
void CloseSocket(Socket s) { closesocket(s); }
using Length = int;
#else
constexpr Socket kNone = -1;
constexpr int kSendFlags = MSG_NOSIGNAL;  // a peer gone is a result, not a signal
void CloseSocket(Socket s) { close(s); }
using Length = socklen_t;
#endif

sockaddr_in Address(uint32_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

// A socket bound to a free loopback port, listening when listening is set.
Socket Bound(bool listening, uint32_t& port) {
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  // Binding port 0 makes the system pick a free port, and getsockname reads back which one it
  // chose.
  sockaddr_in address = Address(0);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  if (listening) listen(s, 8);
  Length size = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return s;
}

// Both handles are set to kNone afterwards, so a second call closes nothing twice.
void CloseBoth(Socket& client, Socket& server) {
  if (client != kNone) CloseSocket(client);
  if (server != kNone) CloseSocket(server);
  client = server = kNone;
}

}  // namespace

void StartSockets() {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
}

// The port was free a moment ago and nothing listens on it once the socket is closed.
uint32_t ClosedPort() {
  uint32_t port = 0;
  CloseSocket(Bound(false, port));
  return port;
}

SilentListener::SilentListener() : socket_(Bound(true, port_)) {}

SilentListener::~SilentListener() { CloseSocket(socket_); }

bool SilentListener::Connected(uint32_t waitMs) const {
  fd_set readable;  // a listener is readable once a connection waits in its backlog
  FD_ZERO(&readable);
  FD_SET(socket_, &readable);
  // waitMs is split into seconds and microseconds: 1500 gives {1, 500000}.
  timeval wait{static_cast<long>(waitMs / 1000), static_cast<long>(waitMs % 1000 * 1000)};
  return select(static_cast<int>(socket_) + 1, &readable, nullptr, nullptr, &wait) > 0;
}

// The thread starts in the body, after listener_ and port_ are set, so Run never sees them unset.
Relay::Relay(uint32_t serverPort) : serverPort_(serverPort), listener_(Bound(true, port_)) {
  thread_ = std::thread([this] { Run(); });
}

Relay::~Relay() { Stop(); }

// reset_ is stored before drop_, so Run reads the right kind of close; the caller then waits until
// Run has closed the connection and cleared drop_, or until the relay stops.
void Relay::Drop(Close how) {
  reset_ = how == Close::kReset;
  drop_ = true;
  while (drop_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Relay::Stop() {
  // The exchange makes a second Stop, such as the destructor's after an explicit one, return at
  // once; the thread is joined before the listener it selects on is closed.
  if (stop_.exchange(true)) return;
  thread_.join();
  CloseSocket(listener_);
}

bool Relay::Carried(uint32_t chunks, uint32_t waitMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (carried_ < chunks && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return carried_ >= chunks;
}

void Relay::Run() {
  Socket client = kNone;
  Socket server = kNone;
  while (!stop_) {
    // The drop happens here, on the relay thread, so only the thread that uses the sockets ever
    // closes them.
    if (drop_) {
      if (reset_ && client != kNone) {
        // Lingering on with a zero timeout makes the close send a reset instead of a FIN.
        const linger abort{1, 0};  // closing sends a reset
        setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                   sizeof(abort));
      }
      CloseBoth(client, server);
      drop_ = false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener_, &readable);
    Socket highest = listener_;
    for (const Socket s : {client, server}) {
      if (s == kNone) continue;
      FD_SET(s, &readable);
      if (s > highest) highest = s;
    }
    // A 20 ms timeout lets the loop see stop_ and drop_ within about 20 ms when no data flows.
    timeval wait{0, 20000};
    if (select(static_cast<int>(highest) + 1, &readable, nullptr, nullptr, &wait) <= 0) continue;
    if (FD_ISSET(listener_, &readable)) {
      // A new client replaces the current pair; if the server cannot be reached, the client is
      // closed too, so it sees the refusal as a closed connection.
      CloseBoth(client, server);
      client = accept(listener_, nullptr, nullptr);
      server = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = Address(serverPort_);
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        CloseBoth(client, server);
      }
      continue;
    }
    for (const bool fromClient : {true, false}) {
      const Socket from = fromClient ? client : server;
      const Socket to = fromClient ? server : client;
      if (from == kNone || !FD_ISSET(from, &readable)) continue;
      char chunk[512];
      const int got = static_cast<int>(recv(from, chunk, sizeof(chunk), 0));
      // A peer that closed (0), a receive error or a short send closes both ends, so the other
      // side sees the loss as well.
      if (got <= 0 || static_cast<int>(send(to, chunk, got, kSendFlags)) != got) {
        CloseBoth(client, server);
        break;
      }
      // carried_ counts received chunks from the client, not bytes, so a request that arrives in
      // two pieces counts twice.
      if (fromClient) ++carried_;
    }
  }
  CloseBoth(client, server);
}

}  // namespace loopback

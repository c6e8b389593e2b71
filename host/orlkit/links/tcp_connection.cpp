// TCP connections for live targets: a non-blocking connect bounded by the timeout, which
// watches for failure as well as success (Windows reports a refusal among the exceptions of
// select, not among the writable sockets).
#include "orlkit/links/tcp_connection.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace orlkit {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
using OptionLength = int;
// Winsock needs closesocket; a plain close does not apply to its sockets.
void CloseSocket(Socket s) { closesocket(s); }
bool MakeNonBlocking(Socket s) {
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) == 0;
}
int LastError() { return WSAGetLastError(); }
// A non-blocking connect on Windows reports WSAEWOULDBLOCK while pending, so both codes mean "wait
// for it".
bool StillConnecting(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
bool IsRefusal(int error) { return error == WSAECONNREFUSED; }
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
using OptionLength = socklen_t;
void CloseSocket(Socket s) { close(s); }
// Besides non-blocking mode, marks the descriptor close-on-exec so a child process does not
// inherit the connection; failing any of the three steps fails the whole.
bool MakeNonBlocking(Socket s) {
  const int flags = fcntl(s, F_GETFL);
  return flags != -1 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(s, F_SETFD, FD_CLOEXEC) == 0;
}
int LastError() { return errno; }
bool StillConnecting(int error) { return error == EINPROGRESS; }
bool IsRefusal(int error) { return error == ECONNREFUSED; }
#endif

// Only a refusal is told apart; every other error code, 0 included, maps to the generic failure.
uint32_t FailureOf(int error) {
  return IsRefusal(error) ? ORL_SIM_FAILURE_REFUSED : ORL_SIM_FAILURE_OTHER;
}

// Opens one socket for address and connects within timeoutMs: the connected socket, or kNoSocket
// with failure set, and a failed socket is closed before returning.
Socket TryAddress(const addrinfo& address, uint32_t timeoutMs, uint32_t& failure) {
  const Socket s = socket(address.ai_family, SOCK_STREAM, address.ai_protocol);
  if (s == kNoSocket || !MakeNonBlocking(s)) {
    if (s != kNoSocket) CloseSocket(s);
    failure = ORL_SIM_FAILURE_OTHER;
    return kNoSocket;
  }
  // Requests are small and answered one by one: send each at once.
  const int on = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
  // An immediate success skips the wait.
  if (connect(s, address.ai_addr, static_cast<OptionLength>(address.ai_addrlen)) == 0) return s;
  const int error = LastError();
  if (!StillConnecting(error)) {
    CloseSocket(s);
    failure = FailureOf(error);
    return kNoSocket;
  }
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval wait{};
  // Splits the timeout for select: 2500 ms gives 2 s and 500000 microseconds.
  wait.tv_sec = static_cast<long>(timeoutMs / 1000);
  wait.tv_usec = static_cast<long>(timeoutMs % 1000 * 1000);
  // POSIX marks a finished connect writable whether it worked or not; Windows puts a failed one in
  // the exception set. The first argument counts descriptors on POSIX and is ignored by Winsock.
  const int ready = select(static_cast<int>(s) + 1, nullptr, &writable, &failed, &wait);
  if (ready <= 0) {
    CloseSocket(s);
    // Zero ready means the timeout ran out, a connect failure; a negative count is a select error.
    failure = ready == 0 ? ORL_SIM_FAILURE_CONNECT : ORL_SIM_FAILURE_OTHER;
    return kNoSocket;
  }
  int pending = 0;
  OptionLength length = sizeof(pending);
  // SO_ERROR holds the outcome of the pending connect; if it cannot be read, the call's own error
  // stands in.
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) != 0) {
    pending = LastError();
  }
  // Success needs both no pending error and no exception flag; an exception with SO_ERROR 0 still
  // fails, as ORL_SIM_FAILURE_OTHER.
  if (pending == 0 && !FD_ISSET(s, &failed)) return s;
  CloseSocket(s);
  failure = FailureOf(pending);
  return kNoSocket;
}

}  // namespace

// Each true result is matched by one StopSockets, since Winsock counts starts; on POSIX there is
// nothing to start.
bool StartSockets() {
#ifdef _WIN32
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
#else
  return true;
#endif
}

void StopSockets() {
#ifdef _WIN32
  WSACleanup();
#endif
}

namespace {

// Connects to the first of host's addresses in family that takes the connection; connected
// gets that address.
Socket OpenConnection(const char* host, const char* service, int family, uint32_t timeoutMs,
                      uint32_t& failure, sockaddr_storage& connected) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  if (getaddrinfo(host, service, &hints, &addresses) != 0 || addresses == nullptr) {
    failure = ORL_SIM_FAILURE_NAME;
    return kNoSocket;
  }
  // Each address tried overwrites failure, so when all fail the reason is the last address's.
  failure = ORL_SIM_FAILURE_OTHER;
  Socket s = kNoSocket;
  for (const addrinfo* address = addresses; address != nullptr && s == kNoSocket;
       address = address->ai_next) {
    s = TryAddress(*address, timeoutMs, failure);
    // sockaddr_storage is large enough for the address of any family.
    if (s != kNoSocket) std::memcpy(&connected, address->ai_addr, address->ai_addrlen);
  }
  freeaddrinfo(addresses);
  if (s != kNoSocket) failure = ORL_SIM_FAILURE_NONE;
  return s;
}

}  // namespace

int OpenTcpConnection(const char* host, const char* service, uint32_t timeoutMs,
                      uint32_t& failure) {
  sockaddr_storage connected{};
  // AF_UNSPEC lets getaddrinfo return IPv4 and IPv6 addresses, tried in its order.
  const Socket s = OpenConnection(host, service, AF_UNSPEC, timeoutMs, failure, connected);
  return s == kNoSocket ? -1 : static_cast<int>(s);
}

bool ProbeIpv4(const char* host, const char* service, uint32_t timeoutMs, uint32_t& failure,
               char (&dotted)[16]) {
  sockaddr_storage connected{};
  // AF_INET keeps to IPv4, so connected holds a sockaddr_in below.
  const Socket s = OpenConnection(host, service, AF_INET, timeoutMs, failure, connected);
  if (s == kNoSocket) return false;
  // Connecting proves the address answers; the socket itself is not kept.
  CloseSocket(s);
  const auto* ip =
      reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in*>(&connected)->sin_addr);
  std::snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  return true;
}

// Clears errno and Winsock's separate error, so SocketErrorAsErrno afterwards sees only what this
// transfer set.
void ClearSocketError() {
  errno = 0;
#ifdef _WIN32
  WSASetLastError(0);
#endif
}

int SocketErrorAsErrno() {
#ifdef _WIN32
  switch (WSAGetLastError()) {
    // A zero Winsock error means the failure was recorded in errno, which passes through.
    case 0:
      return errno;
    case WSAECONNRESET:
    case WSAENETRESET:
      return ECONNRESET;
    case WSAECONNABORTED:
      return ECONNABORTED;
    case WSAENOTCONN:
      return ENOTCONN;
    // A send on a shut-down socket maps to EPIPE, as a write to a closed pipe reports.
    case WSAESHUTDOWN:
      return EPIPE;
    case WSAENOTSOCK:
      return EBADF;
    case WSAETIMEDOUT:
      return ETIMEDOUT;
    case WSAECONNREFUSED:
      return ECONNREFUSED;
    // Any unlisted Winsock error becomes EIO.
    default:
      return EIO;
  }
#else
  return errno;
#endif
}

}  // namespace orlkit

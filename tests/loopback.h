// Loopback TCP stand-ins for the live-target tests, on POSIX sockets and on Winsock alike: a
// port on which nothing listens, a listener that never answers, and a relay to a server that
// can drop the connection it carries or stop altogether, as a gateway that restarts or a
// server that is shut down does.
#ifndef ZELSTR_TESTS_LOOPBACK_H
#define ZELSTR_TESTS_LOOPBACK_H

#include <atomic>
#include <cstdint>
#include <thread>

namespace loopback {

#ifdef _WIN32
using Socket = std::uintptr_t;
#else
using Socket = int;
#endif

// Starts the socket library (Winsock) for the test program; nothing elsewhere.
void StartSockets();

// A loopback port on which nothing listens.
uint32_t ClosedPort();

// A listener that takes connections (the system completes them) and never answers.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  uint32_t Port() const { return port_; }
  // Whether a client has connected, waiting up to waitMs for one.
  bool Connected(uint32_t waitMs) const;

 private:
  uint32_t port_ = 0;  // before socket_, whose initializer sets it
  Socket socket_;
};

// Relays one connection at a time between a client and the server at serverPort.
class Relay {
 public:
  explicit Relay(uint32_t serverPort);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;
  uint32_t Port() const { return port_; }
  // Closes the connection it carries, in order (FIN) or with a reset (RST) as a restarting
  // gateway may; it goes on listening.
  enum class Close { kOrderly, kReset };
  void Drop(Close how = Close::kOrderly);
  // Closes the connection and the listener, as a server that stops: later connects are refused.
  void Stop();
  // Whether the client has sent at least chunks pieces through it (requests, as a client sends
  // them), waiting up to waitMs for them.
  bool Carried(uint32_t chunks, uint32_t waitMs) const;

 private:
  void Run();

  uint32_t serverPort_;
  uint32_t port_ = 0;  // before listener_, whose initializer sets it
  Socket listener_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> drop_{false};
  std::atomic<bool> reset_{false};
  std::atomic<uint32_t> carried_{0};
  std::thread thread_;
};

}  // namespace loopback

#endif

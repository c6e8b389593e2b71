// The first interrupt is noted; the second ends the program as the signal does.
#include "zelhost/session/interruption.h"

#include <csignal>

#include "zelhost/session/scratch_directory.h"

namespace zelhost {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int signal);

void Arm(int signal) {
#if defined(_WIN32)
  std::signal(signal, OnInterrupt);  // the C library disarms a handler once it has run
#else
  // Without SA_RESTART, so that a read that waits returns at once.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
#endif
}

extern "C" void OnInterrupt(int signal) {
  if (gInterrupted == 0) {
    gInterrupted = 1;
    Arm(signal);
    return;
  }
  RemoveScratchNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void WatchInterrupts() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  Arm(SIGINT);
  Arm(SIGTERM);
#if defined(_WIN32)
  Arm(SIGBREAK);
#else
  Arm(SIGHUP);
#endif
}

bool Interrupted() { return gInterrupted != 0; }

}  // namespace zelhost

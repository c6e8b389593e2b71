// The stand-in as a whole: its identity, so that a tool can tell it from the host's own
// ORLKIT, and the reset that brings every room back to the start.
#include "orlkit/kinds/target_kind.h"

extern "C" ORLKIT_API const char* OrlSimStandIn(void) {
  return "zelstr stand-in ORLKIT " ZELSTR_VERSION;
}

extern "C" ORLKIT_API void OrlSimReset(void) {
  orlkit::SimState& state = orlkit::State();
  std::unique_lock<std::mutex> lock(state.mutex);
  orlkit::ResetState(lock, state);
}

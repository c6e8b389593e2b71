// The stand-in as a whole: its identity, so that a tool can tell it from the host's own
// ORLKIT, and the reset that brings every room back to the start.
#include "orlkit/live_target.h"
#include "orlkit/sim_state.h"

extern "C" ORLKIT_API const char* OrlSimStandIn(void) {
  return "zelstr stand-in ORLKIT " ZELSTR_VERSION;
}

extern "C" ORLKIT_API void OrlSimReset(void) {
  for (uint32_t target = 0; target < ORL_SIM_TARGETS; ++target) orlkit::DetachLiveTarget(target);
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  orlkit::ResetState(state);
}

// The stand-in's identity, so that a tool can tell it from the host's own ORLKIT.
#include "orlkit/orlkit_sim.h"

extern "C" ORLKIT_API const char* OrlSimStandIn(void) {
  return "zelstr stand-in ORLKIT " ZELSTR_VERSION;
}

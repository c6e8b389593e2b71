// Live targets in a build without a Modbus library (the Windows build, or one configured
// without it): none can be attached, and a tool asking for one is told so.
#include "orlkit/live_target.h"

namespace orlkit {

int32_t AttachModbusTcp(uint32_t, const char*, uint32_t, uint32_t, uint32_t) { return -2; }

int32_t AttachModbusRtu(uint32_t, const char*, uint32_t, char, uint32_t, uint32_t, uint32_t,
                        uint32_t) {
  return -2;
}

bool IsLiveTarget(uint32_t) { return false; }

void DetachLiveTarget(uint32_t) {}

uint32_t ServeLive(uint32_t, uint8_t, const char*, uint32_t, char*, OrlSimCall&) {
  return ORL_RESULT_NOT_INSTALLED;
}

}  // namespace orlkit

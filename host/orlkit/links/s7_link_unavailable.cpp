// S7 in a build without snap7: every function says there is none.
#include "orlkit/links/s7_link.h"

namespace orlkit {

bool S7Available() { return false; }
void* NewS7Client() { return nullptr; }
void FreeS7Client(void*) {}
bool S7Connect(void*, const char*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t& failure) {
  failure = ORL_SIM_FAILURE_OTHER;
  return false;
}
void S7Disconnect(void*) {}
Outcome S7Request(void*, const S7Address&, const Request&, OrlSimCall&) {
  return Outcome{ORL_RESULT_COMM_ERROR, ORL_SIM_FAILURE_OTHER, true};
}

Outcome S7ReadMost(void*, uint32_t& bytes) {
  bytes = 0;
  return Outcome{ORL_RESULT_COMM_ERROR, ORL_SIM_FAILURE_OTHER, true};
}
Outcome S7ReadBytes(void*, S7Area, uint32_t, uint32_t, uint32_t, uint8_t*) {
  return Outcome{ORL_RESULT_COMM_ERROR, ORL_SIM_FAILURE_OTHER, true};
}
Outcome S7ListDataBlocks(void*, OrlBlock*, uint32_t, uint32_t& count) {
  count = 0;
  return Outcome{ORL_RESULT_COMM_ERROR, ORL_SIM_FAILURE_OTHER, true};
}

}  // namespace orlkit

// ColdStart, the handler of function code 1: prepares an instance before any of its gates is
// parsed.
#ifndef ZELSTR_CONFIG_COLD_START_H
#define ZELSTR_CONFIG_COLD_START_H

#include "zelstr/host_interface.h"

namespace zelstr {

// Reports the build stamp, clears the gate counter, applies the INT file and returns
// ZEL_RESULT_FAILED (reported, class 32) when the own number is not above 1. The INT file's
// settings stay applied either way.
int32_t ColdStart(const DriverRequest* request);

}  // namespace zelstr

#endif

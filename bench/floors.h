// The floors: for each request, the least that any correct implementation must do, written
// as plainly as the host's own code would be, without the checks and messages of the driver.
#ifndef ZELSTR_BENCH_FLOORS_H
#define ZELSTR_BENCH_FLOORS_H

#include <cstdint>

#include "driver_request.h"

namespace zelstr_bench {

// A bare table call, entered as the host enters ZelMain: through a pointer.
int32_t ZEL_STDCALL FloorDispatch(const DriverRequest* request);

// The fixed answers of GetZelInfo and its one message.
void FloorInfo(DriverInfo& info);

// The same copy, the three numbers read at their columns (which the instance's width places),
// the cut and the same call: no checks, no white space or signs, no messages.
int32_t FloorParse(GateDefinition& gate, DriverInstance& instance);

// A read or write of count elements through target 3: the address part cut, the host library
// called, and the exchanges as one unconditional pass over the string's bytes each way.
void FloorRead(const GateAccess& access, int32_t width, uint32_t count, bool swapBytes,
               bool swapWords);
void FloorWrite(const GateAccess& access, int32_t width, uint32_t count, bool swapBytes,
                bool swapWords);

// Reads the INT file of the current folder with fgets; the number of lines.
int64_t FloorColdStart();

}  // namespace zelstr_bench

#endif

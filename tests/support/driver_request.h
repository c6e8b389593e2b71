// The host's side of one request: the DriverRequest record as the host fills it.
#ifndef ZELSTR_TESTS_SUPPORT_DRIVER_REQUEST_H
#define ZELSTR_TESTS_SUPPORT_DRIVER_REQUEST_H

#include "zelstr/host_interface.h"

namespace zelstr_test {

// A request for one function code; the word the driver never reads is 0.
DriverRequest MakeRequest(uint32_t functionCode, DriverInstance* instance = nullptr,
                          int32_t ownNumber = 2, void* subject = nullptr);

// Sends one request through entry (the linked ZelMain, or one found in a loaded library).
int32_t CallDriver(ZelMainFunction entry, uint32_t functionCode, DriverInstance* instance = nullptr,
                   int32_t ownNumber = 2, void* subject = nullptr);

}  // namespace zelstr_test

#endif

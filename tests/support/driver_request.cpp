// Requests as the host builds them.
#include "driver_request.h"

namespace zelstr_test {

DriverRequest MakeRequest(uint32_t functionCode, DriverInstance* instance, int32_t ownNumber,
                          void* subject) {
  // The request is value-initialised, so every field not set here is zero, among them the word the
  // driver never reads.
  DriverRequest request{};
  request.instance = instance;
  request.functionCode = functionCode;
  request.ownNumber = ownNumber;
  request.subject = subject;
  return request;
}

int32_t CallDriver(ZelMainFunction entry, uint32_t functionCode, DriverInstance* instance,
                   int32_t ownNumber, void* subject) {
  // The request lives only on this frame during the call, and entry gets its address.
  const DriverRequest request = MakeRequest(functionCode, instance, ownNumber, subject);
  return entry(&request);
}

}  // namespace zelstr_test

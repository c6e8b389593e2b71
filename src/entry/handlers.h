// The handlers that belong to the entry itself: the ones that do nothing, the refusals of the
// block functions and GetZelInfo. Each takes the host's request and returns ZEL_RESULT_DONE or
// ZEL_RESULT_FAILED (already reported through err); none returns ZEL_RESULT_NO_HANDLER.
#ifndef ZELSTR_ENTRY_HANDLERS_H
#define ZELSTR_ENTRY_HANDLERS_H

#include "zelstr/host_interface.h"

namespace zelstr {

using Handler = int32_t (*)(const DriverRequest* request);

int32_t DoNothing(const DriverRequest* request);
int32_t RefuseBlockParse(const DriverRequest* request);
int32_t RefuseBlockRead(const DriverRequest* request);
int32_t RefuseBlockWrite(const DriverRequest* request);
int32_t GetZelInfo(const DriverRequest* request);

}  // namespace zelstr

#endif

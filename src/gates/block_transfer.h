// SingleRead and SingleWrite, the handlers of function codes 5 and 7: move one string gate's
// value as a block of elements through its target driver.
#ifndef ZELSTR_GATES_BLOCK_TRANSFER_H
#define ZELSTR_GATES_BLOCK_TRANSFER_H

#include "zelstr/host_interface.h"

namespace zelstr {

// Reads the gate's value into its value buffer in the host's order and ends it with a NUL at
// the string length. On a failed block call the buffer stays as the call left it, one class-8
// message is reported and the result is ZEL_RESULT_FAILED.
int32_t SingleRead(const DriverRequest* request);

// Sends the gate's value in the target's order and gives the host its buffer back exactly as
// it was, whatever the block call answered; a failure is reported once (class 8).
int32_t SingleWrite(const DriverRequest* request);

}  // namespace zelstr

#endif

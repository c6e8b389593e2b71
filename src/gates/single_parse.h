// SingleParse, the handler of function code 3: checks and decodes one string gate's address
// string and has the target driver judge its address part.
#ifndef ZELSTR_GATES_SINGLE_PARSE_H
#define ZELSTR_GATES_SINGLE_PARSE_H

#include "zelstr/host_interface.h"

namespace zelstr {

// Numbers the gate, stores its target number and size word in the GateDefinition and returns
// ZEL_RESULT_DONE when the target driver accepts the address part; otherwise reports the first
// check that failed (class 8) and returns ZEL_RESULT_FAILED.
int32_t SingleParse(const DriverRequest* request);

}  // namespace zelstr

#endif

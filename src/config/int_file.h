// The INT file: an optional text file in the host's working directory that sets the width of
// the address part and the swap code of each target driver for one instance.
#ifndef ZELSTR_CONFIG_INT_FILE_H
#define ZELSTR_CONFIG_INT_FILE_H

#include <cstddef>
#include <cstdio>

#include "zelstr_rules.h"

namespace zelstr {

// Sets gasLength to its default, then applies the instance's INT file line by line: width
// settings, swap entries, comments and blank lines; every other line is reported (class 32)
// with its number. Nothing it finds stops the cold start.
void ReadIntFile(const DriverRequest* request);

}  // namespace zelstr

#endif

// What the loaded driver itself reads from a target's bytes under every element size and swap
// code: each way is a cold start with an INT file of that swap code, a gate of that element
// size on a simulated target that holds the bytes, and one SingleRead. zelhost swaps ranks
// these readings.
#ifndef ZELHOST_ANALYSIS_DRIVER_READINGS_H
#define ZELHOST_ANALYSIS_DRIVER_READINGS_H

#include "zelhost/analysis/readings.h"
#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {

// Every text the driver reads from bytes (at most 80), ranked; false when the driver did not
// read them back. Installs simulated target 1 for them and leaves the other targets alone.
bool ReadEveryWay(const Bytes& bytes, ZelMainFunction zelMain, Ranking& ranking);

// The gate's string length that holds bytes in whole elements of size: the bytes NUL-padded.
std::size_t PaddedLength(std::size_t bytes, uint32_t size);

}  // namespace zelhost

#endif

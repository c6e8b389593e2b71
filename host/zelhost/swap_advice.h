// What check --live proposes when a gate's text reads better under another swap code of the
// same element size, and the INT-file change that gives the target that code. The other swap
// codes are decoded with zelhost's own copy of the driver's exchanges (the rules library that
// the driver is built from), not by the loaded driver; zelhost swaps asks the driver itself.
#ifndef ZELHOST_SWAP_ADVICE_H
#define ZELHOST_SWAP_ADVICE_H

#include <cstdint>
#include <optional>
#include <string>

#include "zelhost/int_file_lint.h"
#include "zelhost/text_format.h"

namespace zelhost {

struct SwapProposal {
  unsigned code;
  std::string text;
};

// The swap code of the same element size whose text reads best, when it reads clearly better
// than text, the one that code gives for these bytes from the target.
std::optional<SwapProposal> BetterSwapCode(const Bytes& fromTarget, uint32_t length, uint32_t size,
                                           unsigned code, const std::string& text);

// What to do in the INT file so that target gets code: change its entry's line, add one, or
// make a file.
std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code);

}  // namespace zelhost

#endif

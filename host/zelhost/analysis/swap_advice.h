// What check --live makes of the bytes that a gate's read brought from a device: every text
// they give under each element size and swap code, ranked by plausibility, and the advice that
// follows. The other element sizes and swap codes are decoded with the driver's own exchanges
// (the rules library that the driver is built from), not by the loaded driver; zelhost swaps
// asks the driver itself.
#ifndef ZELHOST_ANALYSIS_SWAP_ADVICE_H
#define ZELHOST_ANALYSIS_SWAP_ADVICE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/analysis/readings.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

// Every distinct text that the bytes give for a gate of length characters, ranked.
Ranking ReadingsOf(const Bytes& fromTarget, uint32_t length);

struct Advice {
  enum Kind {
    kKeep,         // the gate's own reading is the best, or no other reads clearly better
    kSwapCode,     // another swap code of the same element size reads clearly better
    kElementSize,  // only another element size (with a swap code) reads clearly better
    kDoubt,        // the gate's reading is clearly worse, but the best two are a near-tie
  };
  Kind kind = kKeep;
  Way way{};             // kSwapCode, kElementSize: what to set
  std::string text;      // what it reads then
  std::string runnerUp;  // kDoubt: the second of the near-tie
};

// The advice for a gate of element size whose read gave own.
Advice Advise(const Ranking& ranking, uint32_t size, const std::string& own);

// The swap codes that give text with elements of size; none when no code does.
std::vector<unsigned> CodesFor(const Ranking& ranking, const std::string& text, uint32_t size);

// What to do in the INT file so that target gets code: change its entry's line, add one, or
// make a file.
std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code);

// The gate address string with its address part, an address of kind, in the kind's form
// (orlkit_kinds.h) and with element size size, padded to width; "" when the part is no address
// of the kind or the new part is wider than width.
std::string AddressInForm(const OrlKindFacts& kind, const std::string& address,
                          const std::string& part, uint32_t width, uint32_t form, uint32_t size);

// Where the bytes that 2-byte units gave hold one character in every unit (the other byte 0
// throughout, two characters at least, padding at the end aside): the byte of each unit that
// holds it (1 the low byte, 0 the high byte); none otherwise.
std::optional<int32_t> CharacterPerUnit(const Bytes& fromTarget);

// The gate address string for another element size: its string length rounded up to whole
// elements (80 at most), its last digit changed and, where the target is a device (kind not
// null), the address part in the kind's form that moves such elements in whole units (HR600
// with 2-byte elements, HR600.D with 4-byte ones, DB1.DBW0 with 2-byte ones), padded to width.
// "" when the address part has no such form, or the driver's grammar would refuse the result.
std::string AddressForSize(const OrlKindFacts* kind, const std::string& address,
                           const std::string& part, uint32_t width, uint32_t length, uint32_t size);

}  // namespace zelhost

#endif

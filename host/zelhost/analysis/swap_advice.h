// What check --live makes of the bytes that a gate's read brought from a device: every text
// they give under each element size and swap code, ranked by plausibility, and the advice that
// follows. The other element sizes and swap codes are decoded with the driver's own exchanges
// (the rules library that the driver is built from), not by the loaded driver; zelhost swaps
// asks the driver itself.
#ifndef ZELHOST_ANALYSIS_SWAP_ADVICE_H
#define ZELHOST_ANALYSIS_SWAP_ADVICE_H

#include <cstdint>
#include <string>
#include <vector>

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

// The gate address string on a Modbus target with its address part in the form suffix ("",
// ".D", ".H" or ".L") and element size size, padded to width; "" when the part is no Modbus
// address or the new part is wider than width.
std::string AddressForForm(const std::string& address, const std::string& part, uint32_t width,
                           const std::string& suffix, uint32_t size);

// Where the bytes that registers gave hold one character in every register (the other byte 0
// throughout, two characters at least, padding at the end aside): ".L" when the text stands in
// the low bytes, ".H" when it stands in the high bytes; "" otherwise.
std::string CharacterPerRegister(const Bytes& fromTarget);

// The gate address string for another element size: its last digit changed and, on a Modbus
// target, the address part in the form that moves such elements (HR600 with 2-byte elements,
// HR600.D with 4-byte ones), padded to width. "" when the address part has no such form.
std::string AddressForSize(const std::string& address, const std::string& part, uint32_t width,
                           uint32_t size, bool modbus);

}  // namespace zelhost

#endif

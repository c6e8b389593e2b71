// What check --live makes of the bytes that a gate's read brought from a device: every text
// they give under each element size and swap code, ranked by plausibility, and the advice that
// follows. The other element sizes and swap codes are decoded with zelhost's own copy of the
// driver's exchanges (the rules library that the driver is built from), not by the loaded
// driver; zelhost swaps asks the driver itself.
#ifndef ZELHOST_SWAP_ADVICE_H
#define ZELHOST_SWAP_ADVICE_H

#include <cstdint>
#include <string>
#include <vector>

#include "zelhost/int_file_lint.h"
#include "zelhost/text_format.h"

namespace zelhost {

struct Way {
  uint32_t size;
  unsigned code;
};

struct Reading {
  std::string text;
  double score;
  std::vector<Way> ways;  // element size 1, 2, 4 within swap code 0 to 3
};

// Every distinct text that the bytes give for a gate of length characters, the most plausible
// first.
std::vector<Reading> ReadingsOf(const Bytes& fromTarget, uint32_t length);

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
  double margin = 0;     // how far the best stands ahead of the next reading
  std::string runnerUp;  // kDoubt: the second of the near-tie
};

// The advice for a gate of element size whose read gave own.
Advice Advise(const std::vector<Reading>& readings, uint32_t size, const std::string& own);

// The swap codes that give text with elements of size; none when no code does.
std::vector<unsigned> CodesFor(const std::vector<Reading>& readings, const std::string& text,
                               uint32_t size);

// What to do in the INT file so that target gets code: change its entry's line, add one, or
// make a file.
std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code);

// The gate address string for another element size: its last digit changed and, on a Modbus
// target, the address part in the form that moves such elements (HR600 with 2-byte elements,
// HR600.D with 4-byte ones), padded to width. "" when the address part has no such form.
std::string AddressForSize(const std::string& address, const std::string& part, uint32_t width,
                           uint32_t size, bool modbus);

}  // namespace zelhost

#endif

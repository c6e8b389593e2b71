// The grammar of one INT-file line: a width setting ("GASLENGTH=12"), a swap entry ("3 = 1"),
// an empty line or a comment ("* ..."), or anything else, which is illegal. The driver applies
// what this says; tools that explain an INT file judge its lines with the same function.
#ifndef ZELSTR_CONFIG_INT_LINE_H
#define ZELSTR_CONFIG_INT_LINE_H

#include <cstdint>

namespace zelstr {

enum class IntLineKind {
  kWidth,           // "GASLENGTH=" and a width of 0 to 31
  kBadWidth,        // "GASLENGTH=" without a number, or with one outside 0 to 31
  kSwapEntry,       // two numbers around "="; either may be out of range
  kBlankOrComment,  // starts with a line feed or "*"
  kIllegal,         // anything else
};

struct IntLine {
  IntLineKind kind;
  int32_t width;       // kWidth: the width
  uint32_t target;     // kSwapEntry: the target number as read
  uint32_t code;       // kSwapEntry: the swap code as read
  bool targetInRange;  // kSwapEntry: target 0 to 17
  bool codeInRange;    // kSwapEntry: code 0 to 3
};

// Judges one piece of the file as the driver's line reading gives it (up to and including its
// line feed, at most 255 characters, NUL-terminated).
IntLine ClassifyIntLine(const char* piece);

}  // namespace zelstr

#endif

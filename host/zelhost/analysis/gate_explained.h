// What zelhost says beside the driver's own text about a gate address string: why SingleParse
// refused it, and what it accepted that was hardly meant. Every word comes from the driver's
// own grammar (DecodeGateAddress of the rules library: what each field read, from which
// columns) and from the target driver's answer, never from the driver's message texts; and
// every change it advises is one the driver accepts (a width of 0 to 31, a string length of 0
// to 80, an element size of 1, 2 or 4).
#ifndef ZELHOST_ANALYSIS_GATE_EXPLAINED_H
#define ZELHOST_ANALYSIS_GATE_EXPLAINED_H

#include <cstdint>
#include <string>
#include <vector>

#include "orlkit/orlkit_sim.h"

namespace zelhost {

// Why SingleParse refused address at width. parse is the driver's call to the target driver
// (null when it made none): its result and the kind of target that answered. "" when the
// driver's message needs no more.
std::string RefusalExplained(const std::string& address, int32_t width, const OrlSimCall* parse);

// Something an accepted address string holds that was hardly meant.
struct AddressDoubt {
  const char* kind;  // "trailer" or "address part"
  std::string text;
};

// Each doubt about an accepted address string: a blank, sign or letter in the five trailer
// columns, or a number that ran on into the next field (with what the driver read of it); a tab
// or another control character in the address part, or an empty one.
std::vector<AddressDoubt> AddressDoubts(const std::string& address, int32_t width);

// One piece of an address string as the driver reads it at width.
struct AddressPiece {
  std::string text;
  const char* field;  // "part", "target", "length", "size", or "rest" for what no field read
  const char* title;  // "address part", "target number", ...; for "rest", why it was not read
};

// The address string cut into its fields as the driver's decoder reads them (a number that
// ran on takes the columns it read), in order, every character in one piece.
std::vector<AddressPiece> AddressPieces(const std::string& address, int32_t width);

}  // namespace zelhost

#endif

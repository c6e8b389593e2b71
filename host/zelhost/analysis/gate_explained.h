// What zelhost says beside the driver's own text about a gate address string: why SingleParse
// refused it, in words an integrator can act on, and what it accepted that was hardly meant.
#ifndef ZELHOST_ANALYSIS_GATE_EXPLAINED_H
#define ZELHOST_ANALYSIS_GATE_EXPLAINED_H

#include <cstdint>
#include <string>

namespace zelhost {

// Why SingleParse refused address (at the instance's width), from the driver's message: the
// length the string should have and the part that is too long or short, the field that is
// out of range and its range, the nearest valid lengths. "" when the message needs no more.
std::string RefusalExplained(const std::string& message, const std::string& address, int32_t width);

// What an accepted address part holds that was hardly meant: a tab or another control
// character (the target receives it as it stands), or nothing at all. "" when nothing.
std::string AddressPartDoubt(const std::string& part);

}  // namespace zelhost

#endif

// What a gate's block really moves on its target: the driver passes only an element count, and
// the target counts it in its own elements, which the address form decides (a simulated
// target's element size; on a device, the bytes of its address's form). Where the
// gate's element size differs, part of the string never moves, or more than the string does.
#ifndef ZELHOST_ANALYSIS_BYTES_MOVED_H
#define ZELHOST_ANALYSIS_BYTES_MOVED_H

#include <cstdint>
#include <string>

#include "zelhost/text/text_format.h"

namespace zelhost {

// "has 2-byte elements, but ZEL3 moves elements of 1 byte at 'HR400.L': its 4 elements are
// 4 bytes, only 4 of the string's 8; 'HR400.L 03081' moves the whole string", for a gate of
// address (accepted) whose address part is part; "" when the sizes agree or the target cannot
// tell.
std::string ElementMismatch(const std::string& address, uint32_t target, uint32_t length,
                            uint32_t size, const std::string& part);

// A read or write that moved fewer bytes than the gate's length: "the target filled 4 of the 8
// bytes; the other 4 are what the host's buffer held before" (a write: "took"), and for a read
// whose exchanges went on past the bytes filled (no NUL among them), that the exchanges moved
// those too. "" when it moved them all.
std::string PartlyMoved(bool write, uint32_t moved, uint32_t length, bool exchangedOn = false);

// Whether a read's exchanges for size and swapCode went on past the bytes the target filled:
// they apply, and no NUL among those bytes stopped them.
bool ExchangedPast(const Bytes& filled, uint32_t size, unsigned swapCode);

}  // namespace zelhost

#endif

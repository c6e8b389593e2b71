// The exchanges between the host's byte order and a target driver's, in place on the first 80
// bytes of a value buffer. Each stops right after the unit or group that holds the first NUL,
// reads and writes nothing at offset 80 or beyond, and undoes itself when applied again.
#ifndef ZELSTR_GATES_BYTE_ORDER_H
#define ZELSTR_GATES_BYTE_ORDER_H

#include "zelstr/host_interface.h"

namespace zelstr {

// The exchanges that a transfer applies: SwapBytes for 2- and 4-byte elements when the swap
// code has ZEL_SWAP_BIT_BYTES, SwapWords for 4-byte elements when it has ZEL_SWAP_BIT_WORDS.
// Toward the target SwapBytes runs first; back to the host's order, SwapWords first.
struct Exchanges {
  bool swapBytes;
  bool swapWords;
};

constexpr Exchanges ExchangesFor(uint32_t elementSize, unsigned swapCode) {
  return Exchanges{elementSize >= 2 && (swapCode & ZEL_SWAP_BIT_BYTES) != 0,
                   elementSize == 4 && (swapCode & ZEL_SWAP_BIT_WORDS) != 0};
}

// Exchanges the two bytes of each 16-bit unit (offsets 0-1, 2-3, ... 78-79): p q -> q p.
void SwapBytes(char* buffer);

// Exchanges the 16-bit halves of each 32-bit group (offsets 0-3, ... 76-79): p q r s -> r s p q.
void SwapWords(char* buffer);

// Host order to target order, before a write: bytes first, then words.
void ToTargetOrder(Exchanges exchanges, char* buffer);

// Target order to host order: the exact inverse of ToTargetOrder (each exchange undoes
// itself, so they run in the reverse order). It gives the host its buffer back after a write,
// and it decodes a read, so that a value that was written reads back unchanged even when its
// NUL lies inside a 32-bit element with both exchanges on: there the two orders stop at
// different units, and running them in the write's order would lose characters.
void ToHostOrder(Exchanges exchanges, char* buffer);

}  // namespace zelstr

#endif

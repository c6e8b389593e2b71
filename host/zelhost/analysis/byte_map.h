// Where each byte of a transfer's result comes from, as the driver's exchanges move them: the
// map that a picture of the transfer draws (reports/byte_picture.h). The exchanges are followed
// on byte positions exactly as the driver applies them to the data, each stopping after the
// unit or group that holds its first NUL.
#ifndef ZELHOST_ANALYSIS_BYTE_MAP_H
#define ZELHOST_ANALYSIS_BYTE_MAP_H

#include <cstdint>

#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {

struct ByteMap {
  Bytes target;     // what the target gave (a read) or received (a write), in its order
  Bytes host;       // the host's buffer after the transfer (at least length bytes)
  uint32_t length;  // the string's characters: the host bytes shown, at most 80
  uint8_t from[ZEL_MAX_STRING_LENGTH];  // host byte k comes from target byte from[k]
  // No transfer, only the exchanges: every byte labelled with its place in the target's order
  // (target and host empty).
  bool layout = false;
  bool write = false;  // a write: the exchanges ran on the host's buffer, toward the target
};

// A read: the target's bytes, and the host's buffer that the driver left.
ByteMap MapRead(const Bytes& target, const Bytes& host, uint32_t length, uint32_t elementSize,
                unsigned swapCode);
// A write: the host's buffer as given, and the bytes that reached the target.
ByteMap MapWrite(const Bytes& target, const Bytes& host, uint32_t length, uint32_t elementSize,
                 unsigned swapCode);
// The exchanges of a read alone, with no NUL to stop them.
ByteMap MapLayout(uint32_t length, uint32_t elementSize, unsigned swapCode);

// The exchanges of elementSize and swapCode followed on the byte positions of data (80 bytes) as
// the driver applies them to data, toward the host's order (a read) or the target's (a write).
// result[k] == data[from[k]].
void ExchangedFrom(const uint8_t* data, uint32_t elementSize, unsigned swapCode, bool toHost,
                   uint8_t (&from)[ZEL_MAX_STRING_LENGTH]);

}  // namespace zelhost

#endif

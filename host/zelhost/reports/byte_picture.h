// One transfer of a string gate as a picture (inline SVG) for the HTML report: the bytes as the
// target holds them, in hex; a line from each to its place in the host's buffer, the exchanges
// of the gate's swap code drawn as crossing lines; the host's bytes with their characters; and
// the host's bytes that the target did not fill, marked as such. Rows of 16 bytes (exchanges
// stay within 4-byte groups, so no line leaves its row).
#ifndef ZELHOST_REPORTS_BYTE_PICTURE_H
#define ZELHOST_REPORTS_BYTE_PICTURE_H

#include <cstdint>
#include <string>

#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {

struct PictureFacts {
  Bytes target;     // what the target gave (a read) or received (a write), in its order
  uint32_t length;  // the string's characters: the host's buffer shown
  uint32_t size;    // element size
  unsigned swapCode;
  Bytes host;  // the host's buffer after the transfer (at least length bytes)
  // No transfer, only the exchanges: every byte labelled with its place in the target's
  // order (target and host ignored).
  bool layout = false;
  bool write = false;  // a write: the exchanges ran on the host's buffer, toward the target
};

// The picture; "" when there is nothing to draw (length 0).
std::string BytePicture(const PictureFacts& facts);

// Where each byte of a transfer's result comes from: the exchanges of elementSize and swapCode
// followed on the byte positions of data (80 bytes) as the driver applies them to data, toward
// the host's order (a read) or the target's (a write), each exchange stopping where it stops on
// the data, after the unit or group that holds its first NUL. result[k] == data[from[k]].
void ExchangedFrom(const uint8_t* data, uint32_t elementSize, unsigned swapCode, bool toHost,
                   uint8_t (&from)[ZEL_MAX_STRING_LENGTH]);

}  // namespace zelhost

#endif

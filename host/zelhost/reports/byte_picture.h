// One transfer of a string gate as a picture (inline SVG) for the HTML report, drawn from its
// byte map (analysis/byte_map.h): the bytes as the target holds them, in hex; a line from each
// to its place in the host's buffer, the exchanges of the gate's swap code drawn as crossing
// lines; the host's bytes with their characters; and the host's bytes that the target did not
// fill, marked as such. Rows of 16 bytes (exchanges stay within 4-byte groups, so no line
// leaves its row).
#ifndef ZELHOST_REPORTS_BYTE_PICTURE_H
#define ZELHOST_REPORTS_BYTE_PICTURE_H

#include "zelhost/analysis/byte_map.h"
#include "zelhost/reports/markup.h"

namespace zelhost {

// The picture; empty when there is nothing to draw (length 0).
Markup BytePicture(const ByteMap& map);

}  // namespace zelhost

#endif

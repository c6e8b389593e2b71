// Reading the bytes that users paste: plain hex ("47 69 74", "476974", "0x47,0x69"), and the
// dumps of hexdump -C, xxd, od -An -tx1 and zelhost's own rows ("target 47 69 ... |Git|"),
// their offsets and ASCII columns left out. What is not understood is refused with its line
// and column, never read as something else.
#ifndef ZELHOST_TEXT_HEX_DUMP_H
#define ZELHOST_TEXT_HEX_DUMP_H

#include <cstddef>
#include <string>

#include "zelhost/text/text_format.h"

namespace zelhost {

struct DumpError {
  std::size_t line;    // 1-based
  std::size_t column;  // 1-based
  std::string what;
};

// Reads every line of text; false with error filled on anything it does not understand.
bool ReadHexDump(const std::string& text, Bytes& bytes, DumpError& error);

}  // namespace zelhost

#endif

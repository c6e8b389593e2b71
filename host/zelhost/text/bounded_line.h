// Reading text a line at a time whatever a line's length: of each line at most a limit of
// characters is kept, the rest is counted and dropped, so that one line of any length costs no
// more memory than the limit. A CR before the LF is dropped.
#ifndef ZELHOST_TEXT_BOUNDED_LINE_H
#define ZELHOST_TEXT_BOUNDED_LINE_H

#include <cstddef>
#include <istream>
#include <string>

namespace zelhost {

struct BoundedLine {
  std::string text;        // the first characters of the line, at most the limit
  std::size_t length = 0;  // the whole line's characters, its LF and a CR before it aside
  bool Cut() const { return length > text.size(); }
};

// Reads the next line of input into line; false at the end of the input (or when reading
// failed: input.bad()) with no line read.
bool ReadBoundedLine(std::istream& input, std::size_t limit, BoundedLine& line);

}  // namespace zelhost

#endif

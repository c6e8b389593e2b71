// Reading bounded lines.
#include "zelhost/text/bounded_line.h"

namespace zelhost {

// Reads the stream buffer one character at a time with sbumpc; every character is counted in
// length, but text grows only to limit.
bool ReadBoundedLine(std::istream& input, std::size_t limit, BoundedLine& line) {
  line.text.clear();
  line.length = 0;
  const auto keep = [&](char c) {
    ++line.length;
    if (line.text.size() < limit) line.text.push_back(c);
  };
  std::streambuf* source = input.rdbuf();
  if (source == nullptr || !input.good()) {
    input.setstate(std::ios::failbit);
    return false;
  }
  bool any = false;
  // Holds a CR until the next character: "a\r\n" gives "a", "a\rb" keeps "a\rb", and a CR at the
  // end is dropped.
  bool carriageReturn = false;  // a CR waits: dropped before an LF or the end, else kept
  for (;;) {
    const std::char_traits<char>::int_type next = source->sbumpc();
    if (std::char_traits<char>::eq_int_type(next, std::char_traits<char>::eof())) {
      // A last line without an LF is still returned with only eofbit set; only when nothing was
      // read is failbit added and false returned.
      input.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      return any;
    }
    any = true;
    const char c = std::char_traits<char>::to_char_type(next);
    if (c == '\n') return true;
    if (carriageReturn) keep('\r');
    carriageReturn = c == '\r';
    if (!carriageReturn) keep(c);
  }
}

}  // namespace zelhost

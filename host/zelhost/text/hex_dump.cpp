// One line at a time: first what the line's layout says is not data (an offset, an ASCII
// column, a row label), then the hex tokens of what is left.
#include "zelhost/text/hex_dump.h"

#include <cctype>

namespace zelhost {
namespace {

bool AllHex(const std::string& text, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    if (HexDigitValue(text[i]) < 0) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// A row of hexdump -C: eight hex digits of offset, two blanks, then hex.
bool IsHexdumpRow(const std::string& line) {
  return line.size() > 12 && AllHex(line, 0, 8) && line.compare(8, 2, "  ") == 0 &&
         HexDigitValue(line[10]) >= 0;
}

// The data part of one line, as [begin, end) of the line. In a hexdump -C dump, a line of
// eight hex digits alone is its closing offset; elsewhere it is four bytes.
void DataPart(const std::string& line, bool hexdump, std::size_t& begin, std::size_t& end) {
  begin = 0;
  end = line.size();
  while (begin < end && IsSeparator(line[begin])) ++begin;
  // A row label of zelhost's own output: "target", "host".
  for (const char* label : {"target", "host"}) {
    const std::string word = label;
    if (line.compare(begin, word.size(), word) == 0 &&
        (begin + word.size() == end || IsSeparator(line[begin + word.size()]))) {
      begin += word.size();
    }
  }
  // An ASCII column between bars (hexdump -C, zelhost): everything from the first bar.
  const std::size_t bar = line.find('|', begin);
  if (bar != std::string::npos) end = bar;
  // An offset: hex digits and a colon (xxd, "0000:"), or hexdump -C's eight digits and two
  // blanks, or hexdump's closing line of the length alone.
  std::size_t token = begin;
  while (token < end && !IsSeparator(line[token])) ++token;
  const bool xxd = token > begin + 1 && line[token - 1] == ':' && AllHex(line, begin, token - 1);
  const bool hexdumpOffset = token - begin == 8 && AllHex(line, begin, token) &&
                             ((hexdump && token == end) || line.compare(token, 2, "  ") == 0);
  if (xxd) {
    begin = token;
    // xxd's ASCII column follows the hex after two blanks or more.
    std::size_t at = begin;
    while (at < end && IsSeparator(line[at])) ++at;
    const std::size_t gap = line.find("  ", at);
    if (gap != std::string::npos && gap < end) end = gap;
  } else if (hexdumpOffset) {
    begin = token;
  }
}

}  // namespace

bool ReadHexDump(const std::string& text, Bytes& bytes, DumpError& error) {
  bytes.clear();
  bool hexdump = false;
  for (std::size_t at = 0; at < text.size() && !hexdump;) {
    std::size_t next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    hexdump = IsHexdumpRow(text.substr(at, next - at));
    at = next + 1;
  }
  std::size_t lineStart = 0;
  std::size_t lineNumber = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    ++lineNumber;
    std::size_t begin = 0;
    std::size_t end = 0;
    DataPart(line, hexdump, begin, end);
    if (line.find_first_not_of(" \t\r", begin) < end &&
        line[line.find_first_not_of(" \t\r", begin)] == '*') {
      error = {lineNumber, line.find('*') + 1,
               "hexdump's '*' stands for repeated lines, whose bytes it does not show; "
               "dump with hexdump -v -C"};
      return false;
    }
    for (std::size_t at = begin; at < end;) {
      if (IsSeparator(line[at])) {
        ++at;
        continue;
      }
      std::size_t stop = at;
      while (stop < end && !IsSeparator(line[stop])) ++stop;
      std::size_t digits = at;
      if (stop - at > 2 && line[at] == '0' && (line[at + 1] == 'x' || line[at + 1] == 'X')) {
        digits += 2;
      }
      if (!AllHex(line, digits, stop)) {
        error = {lineNumber, at + 1, Quote(line.substr(at, stop - at)) + " is not hex bytes"};
        return false;
      }
      if ((stop - digits) % 2 != 0) {
        const bool odOffset = at == begin && stop - at == 7;
        error = {lineNumber, at + 1,
                 Quote(line.substr(at, stop - at)) + " has an odd number of hex digits" +
                     (odOffset ? " (od's offset? dump with od -An -tx1)" : "")};
        return false;
      }
      for (std::size_t i = digits; i < stop; i += 2) {
        bytes.push_back(
            static_cast<uint8_t>(HexDigitValue(line[i]) * 16 + HexDigitValue(line[i + 1])));
      }
      at = stop;
    }
    if (lineEnd == text.size()) break;
    lineStart = lineEnd + 1;
  }
  if (bytes.empty()) {
    error = {1, 1, "no hex bytes"};
    return false;
  }
  return true;
}

}  // namespace zelhost

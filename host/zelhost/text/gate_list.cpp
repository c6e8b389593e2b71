// Reading check's gate lists.
#include "zelhost/text/gate_list.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "zelhost/text/bounded_line.h"
#include "zelhost/text/text_encoding.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Space, tab, vertical tab and form feed count as blanks; empty lines never reach this test.
bool OnlyBlanks(const std::string& line) {
  return line.find_first_not_of(" \t\v\f") == std::string::npos;
}

}  // namespace

// Standard input needs no check; a folder is tested before the open so that it gets its own
// message.
std::string GateListProblem(const std::string& path) {
  if (path == "-") return "";
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return "--gates " + QuotePath(path) + " is a folder, not a gate list file";
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read the gate list " + QuotePath(path);
  return "";
}

std::string ReadGateList(const std::string& path, const GateListEvents& events) {
  const bool standardInput = path == "-";
  const std::string shown = EscapePath(standardInput ? "(standard input)" : path);
  std::ifstream file;
  if (!standardInput) file.open(path, std::ios::binary);
  std::istream& input = standardInput ? std::cin : file;
  BoundedLine read;
  std::size_t number = 0;
  // stop is asked before each line, so an interrupt ends the reading between lines, never inside
  // one.
  while ((!events.stop || !events.stop()) && ReadBoundedLine(input, kGateLineKept, read)) {
    ++number;
    std::string& line = read.text;
    const std::string where = shown + ":" + std::to_string(number);
    // Only the first line is sniffed; UTF-16 ends the whole reading with a message, while a UTF-8
    // mark is cut from both text and length so that Cut stays right.
    if (number == 1) {
      const Encoding encoding = SniffEncoding(line);
      if (encoding == Encoding::kUtf16) {
        return shown +
               " is UTF-16 text (as Windows editors save \"Unicode\"); zelhost reads "
               "8-bit text: save it as ANSI, ASCII or UTF-8";
      }
      if (encoding == Encoding::kUtf8Bom) {
        line.erase(0, kUtf8BomSize);
        read.length -= kUtf8BomSize;
        events.warn(where,
                    "starts with a UTF-8 byte-order mark, which zelhost leaves out of the first "
                    "gate; save the list without it");
      }
    }
    // Empty lines and # comments are skipped with no event at all.
    if (line.empty() || line[0] == '#') continue;
    if (const std::size_t column = NulColumn(line); column != 0) {
      events.bad(where, "a NUL byte at column " + std::to_string(column) +
                            ": an address string ends at its first NUL, so this line is no gate "
                            "address (remove the byte)");
    } else if (!read.Cut() && OnlyBlanks(line)) {
      events.blank(where);
    } else {
      events.gate(GateLine{line, where, read.length});
    }
  }
  if (input.bad()) return "reading " + Quote(path) + " failed";
  return "";
}

}  // namespace zelhost

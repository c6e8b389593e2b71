// Where check's gate address strings come from, in the order given: gate lists (a file, or
// standard input as "-") and single arguments. A list is read line by line while the gates
// are checked, so that memory does not grow with its size, nor with a line's length.
#ifndef ZELHOST_TEXT_GATE_LIST_H
#define ZELHOST_TEXT_GATE_LIST_H

#include <functional>
#include <string>

namespace zelhost {

// Of a gate list line at most this many characters are kept: any longer line is no gate at any
// width (36 characters at most), and the driver, given this much of it, refuses it alike,
// quoting the same first 255 characters.
constexpr std::size_t kGateLineKept = 4096;

struct GateLine {
  std::string address;     // the line, or its first kGateLineKept characters
  std::string where;       // FILE:LINE, or "argument N"
  std::size_t length = 0;  // the whole line's characters
  bool Cut() const { return length > address.size(); }
};

struct GateSource {
  bool list;
  std::string text;   // the list's path, or the address string
  std::string where;  // for an argument: "argument N"
};

// Why a gate list cannot be read ("... is a folder, not a gate list file"), or "" when it can;
// checked before anything runs.
std::string GateListProblem(const std::string& path);

// What reading a gate list meets besides gates, each with its FILE:LINE.
struct GateListEvents {
  // Asked before each line: true ends the reading there (an interrupt).
  std::function<bool()> stop;
  std::function<void(const GateLine&)> gate;
  std::function<void(const std::string& where)> blank;  // a line of blanks only
  // A line that cannot be a gate address (a NUL byte in it): a finding.
  std::function<void(const std::string& where, const std::string& why)> bad;
  // Something the reading mended (a UTF-8 byte-order mark left out): a warning.
  std::function<void(const std::string& where, const std::string& what)> warn;
};

// Reads a gate list line by line: CR before LF dropped, # starts a comment, a line of blanks
// goes to blank; every other line to gate. "" when it was read, else why not (reading failed,
// or the list is UTF-16).
std::string ReadGateList(const std::string& path, const GateListEvents& events);

}  // namespace zelhost

#endif

// Where check's gate address strings come from, in the order given: gate lists (a file, or
// standard input as "-") and single arguments. A list is read line by line while the gates
// are checked, so that memory does not grow with its size.
#ifndef ZELHOST_GATE_LIST_H
#define ZELHOST_GATE_LIST_H

#include <functional>
#include <string>

namespace zelhost {

struct GateLine {
  std::string address;
  std::string where;  // FILE:LINE, or "argument N"
};

struct GateSource {
  bool list;
  std::string text;   // the list's path, or the address string
  std::string where;  // for an argument: "argument N"
};

// Why a gate list cannot be read ("... is a folder, not a gate list file"), or "" when it can;
// checked before anything runs.
std::string GateListProblem(const std::string& path);

// Reads a gate list line by line: CR before LF dropped, # starts a comment, a line of blanks
// goes to blank (with its FILE:LINE); every other line to gate. False when reading failed.
bool ReadGateList(const std::string& path, const std::function<void(const GateLine&)>& gate,
                  const std::function<void(const std::string&)>& blank);

}  // namespace zelhost

#endif

// Reading check's gate lists.
#include "zelhost/gate_list.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "zelhost/text_format.h"

namespace zelhost {
namespace {

// An empty string also counts as blank here, because find_first_not_of returns npos. ReadGateList
// skips empty lines before calling this, so only lines made of spaces, tabs, vertical tabs or form
// feeds reach blank.
bool OnlyBlanks(const std::string& line) {
  return line.find_first_not_of(" \t\v\f") == std::string::npos;
}

}  // namespace

std::string GateListProblem(const std::string& path) {
  // "-" names standard input, which is not probed at all.
  if (path == "-") return "";
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return "--gates " + QuotePath(path) + " is a folder, not a gate list file";
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read the gate list " + QuotePath(path);
  return "";
}

bool ReadGateList(const std::string& path, const std::function<void(const GateLine&)>& gate,
                  const std::function<void(const std::string&)>& blank) {
  const bool standardInput = path == "-";
  const std::string shown = standardInput ? "(standard input)" : path;
  std::ifstream file;
  if (!standardInput) file.open(path, std::ios::binary);
  std::istream& input = standardInput ? std::cin : file;
  std::string line;
  std::size_t number = 0;
  while (std::getline(input, line)) {
    ++number;
    // Only one trailing CR is dropped, so a list saved with CRLF reads like an LF one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The position is built before comments and empty lines are skipped, so the numbers match an
    // editor's line count.
    const std::string where = EscapePath(shown) + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    if (OnlyBlanks(line)) {
      blank(where);
    } else {
      gate(GateLine{line, where});
    }
  }
  // Reaching end of file sets eof and fail but not bad, so a list read to its end returns true.
  return !input.bad();
}

}  // namespace zelhost

// zelhost's commands. Each takes its own arguments and the driver entry point, prints its
// results to standard output (errors to standard error) and returns the exit status:
// 0 all clean, 1 findings (a refused gate, a fault, a failed expectation), 2 the command
// could not run.
#ifndef ZELHOST_COMMANDS_H
#define ZELHOST_COMMANDS_H

#include <string>
#include <vector>

#include "zelhost/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {

using Arguments = std::vector<std::string>;

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kCannotRun = 2;

int CheckCommand(const Arguments& arguments, ZelMainFunction zelMain);
int RunCommand(const Arguments& arguments, ZelMainFunction zelMain);
int SwapsCommand(const Arguments& arguments, ZelMainFunction zelMain);

// Each command's --help text.
std::string CheckHelp();
std::string RunHelp();
std::string SwapsHelp();

// Reads a whole decimal number within [low, high]; false with why ("'x' is not a whole
// number", "'100000000000' is out of range, LOW to HIGH") on anything else.
bool ReadWholeNumber(const std::string& text, long long low, long long high, long long& value,
                     std::string& why);

// True for a name that names a file in the current folder: not empty, not "." or "..", no
// folder separator, no drive, no control character.
bool IsPlainFileName(const std::string& name);

// "[8]  text" or "[32] text": a driver message with its class.
std::string ShowMessage(int32_t messageClass, const std::string& text);

}  // namespace zelhost

#endif

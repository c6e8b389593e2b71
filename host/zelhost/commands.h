// zelhost's commands. Each takes its own arguments and the driver entry point, prints its
// results to standard output (errors to standard error) and returns the exit status:
// 0 all clean, 1 findings (a refused gate, a fault, a failed expectation), 2 the command
// could not run.
#ifndef ZELHOST_COMMANDS_H
#define ZELHOST_COMMANDS_H

#include <string>
#include <vector>

#include "orlkit/plain_text.h"
#include "zelhost/host_session.h"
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
// number (1 to 247)", "'100000000000' is out of range (1 to 247)") on anything else: the
// stand-in's own reading, so that its URLs and zelhost's options read alike.
using orlkit::ReadWholeNumber;

// True for a name that names a file in the current folder: not empty, not "." or "..", no
// folder separator, no drive, no control character.
bool IsPlainFileName(const std::string& name);

// "[8]  text" or "[32] text": a driver message with its class.
std::string ShowMessage(int32_t messageClass, const std::string& text);

// The most messages of one call that zelhost shows one by one.
constexpr std::size_t kMessagesShown = 20;

// A call's messages as zelhost shows them: the first kMessagesShown (of one class only, when
// onlyClass is not 0) with their class, then how many more there are of each kind ("and 1,976
// more 'illegal line' messages"), those the host library kept and those it only counted.
std::vector<std::string> MessageLines(const CallOutcome& outcome, int32_t onlyClass = 0);

// 1976 as "1,976".
std::string Thousands(std::size_t number);

}  // namespace zelhost

#endif

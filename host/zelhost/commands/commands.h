// zelhost's commands. Each takes its own arguments and the driver entry point, prints its
// results to standard output (errors to standard error) and returns the exit status
// (exit_status.h).
#ifndef ZELHOST_COMMANDS_COMMANDS_H
#define ZELHOST_COMMANDS_COMMANDS_H

#include <string>
#include <vector>

#include "zelhost/records/exit_status.h"
#include "zelstr/host_interface.h"

namespace zelhost {

using Arguments = std::vector<std::string>;

int CheckCommand(const Arguments& arguments, ZelMainFunction zelMain);
int RunCommand(const Arguments& arguments, ZelMainFunction zelMain);
int SwapsCommand(const Arguments& arguments, ZelMainFunction zelMain);
int SurveyCommand(const Arguments& arguments, ZelMainFunction zelMain);

// Each command's --help text.
std::string CheckHelp();
std::string RunHelp();
std::string SwapsHelp();
std::string SurveyHelp();

}  // namespace zelhost

#endif

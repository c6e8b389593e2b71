// zelhost's command-line options: each command has one table of its options (name, value,
// help), from which its arguments are read and its usage line and option help are made.
// Options may stand in any position; everything else is an operand, "-" included.
#ifndef ZELHOST_OPTIONS_H
#define ZELHOST_OPTIONS_H

#include <string>
#include <vector>

#include "zelhost/commands.h"

namespace zelhost {

struct Option {
  const char* name;   // "--dir"
  const char* value;  // the value's name ("DIR"), or nullptr for an option without one
  const char* help;   // one or more lines
  bool repeatable;    // may be given more than once (usage shows "...")
};

using OptionTable = std::vector<Option>;

// One option or operand as given, in the order given: option is null for an operand.
struct Given {
  const Option* option;
  std::string value;  // the option's value, or the operand
};

// True when given is option (by its name); false for an operand.
bool IsOption(const Given& given, const Option& option);

// Reads arguments against table; false with why ("unknown option '-q'", "--dir needs a value
// (DIR)") on the first that does not fit.
bool ReadArguments(const Arguments& arguments, const OptionTable& table, std::vector<Given>& given,
                   std::string& why);

// "usage: zelhost COMMAND [--dir DIR] [--reject N]... [--quiet] OPERANDS"
std::string UsageLine(const std::string& command, const OptionTable& table,
                      const std::string& operands);

// One block of "  --dir DIR          help" lines, the help aligned in one column.
std::string OptionsHelp(const OptionTable& table);

// The options that attach live targets, in every command's table.
extern const Option kTargetOption;
extern const Option kTimeoutOption;

}  // namespace zelhost

#endif

// Reading a command's arguments against its option table, and its usage and help from it.
#include "zelhost/options.h"

#include <cstring>

namespace zelhost {

// Its help has line breaks inside, which OptionsHelp indents to the help column; it is marked
// repeatable, so the usage line shows "...".
const Option kTargetOption = {
    "--target", "N=URL",
    "target N is a Modbus device: URL modbus-tcp://HOST[:PORT][/UNIT] (port 502,\n"
    "unit 1 by default) or modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&\n"
    "stop=1|2] (unit 1, 19200 baud, 8E1 by default); repeatable (docs/modbus.md)",
    true};
const Option kTimeoutOption = {
    "--timeout", "MS", "how long a live target's connect or answer may take (default 1000)", false};

namespace {

// Help text starts at this column; a head of 21 characters or more puts its help on the next line
// instead.
constexpr std::size_t kHelpColumn = 21;

// A lone "-" and an empty argument are operands; anything else starting with '-' is looked up as
// an option.
bool LooksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

// Compares names rather than pointers, so an Option copied into another table still matches.
bool IsOption(const Given& given, const Option& option) {
  return given.option != nullptr && std::strcmp(given.option->name, option.name) == 0;
}

bool ReadArguments(const Arguments& arguments, const OptionTable& table, std::vector<Given>& given,
                   std::string& why) {
  given.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!LooksLikeOption(argument)) {
      given.push_back({nullptr, argument});
      continue;
    }
    const Option* option = nullptr;
    // The scan goes on past a match, so if two entries share a name the last one wins.
    for (const Option& candidate : table) {
      if (argument == candidate.name) option = &candidate;
    }
    if (option == nullptr) {
      why = "unknown option " + Quote(argument);
      return false;
    }
    if (option->value == nullptr) {
      given.push_back({option, ""});
      continue;
    }
    if (i + 1 >= arguments.size()) {
      why = argument + " needs a value (" + option->value + ")";
      return false;
    }
    // The argument after the option is taken as its value even when it starts with '-', and ++i
    // keeps it from being read again.
    given.push_back({option, arguments[++i]});
  }
  return true;
}

std::string UsageLine(const std::string& command, const OptionTable& table,
                      const std::string& operands) {
  std::string line = "usage: zelhost " + command;
  for (const Option& option : table) {
    line += " [" + std::string(option.name) +
            (option.value != nullptr ? " " + std::string(option.value) : "") + "]" +
            (option.repeatable ? "..." : "");
  }
  return line + (operands.empty() ? "" : " " + operands);
}

std::string OptionsHelp(const OptionTable& table) {
  const std::string indent(kHelpColumn, ' ');
  std::string help;
  for (const Option& option : table) {
    std::string head = "  " + std::string(option.name) +
                       (option.value != nullptr ? " " + std::string(option.value) : "");
    // For example, "  --timeout MS" is 14 characters, so 7 blanks bring its help to column 21.
    head +=
        head.size() + 1 > kHelpColumn ? "\n" + indent : std::string(kHelpColumn - head.size(), ' ');
    std::string text = option.help;
    // ++at steps past the '\n', the indent goes in there, and at then skips the indent so the next
    // search starts after it.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += indent.size()) {
      text.insert(++at, indent);
    }
    help += head + text + "\n";
  }
  return help;
}

}  // namespace zelhost

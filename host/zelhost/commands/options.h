// zelhost's command-line options: each command has one table of rows (name, value, help, and
// the setter that takes the option into the command's settings), from which its arguments
// are read and its usage line and option help are made. Options may stand in any position;
// everything else is an operand, "-" included. The rows that several commands share (live
// targets, --quiet, --json) are made once here.
#ifndef ZELHOST_COMMANDS_OPTIONS_H
#define ZELHOST_COMMANDS_OPTIONS_H

#include <iostream>
#include <string>
#include <vector>

#include "zelhost/commands/commands.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

// How wide an option's help may be, after its column (help made from parts is wrapped to it).
constexpr std::size_t kHelpWidth = 80;

// What usage and help show of an option.
struct OptionText {
  const char* name;   // "--dir"
  const char* value;  // the value's name ("DIR"), or nullptr for an option without one
  const char* help;   // one or more lines
  bool repeatable;    // may be given more than once (usage shows "...")
};

// One option of a command whose settings are Settings: its text, and the setter that takes
// its value (empty for an option without one) into the settings; false with why.
template <typename Settings>
struct OptionRow {
  OptionText text;
  bool (*set)(Settings& settings, const std::string& value, std::string& why);
};

template <typename Settings>
using OptionTable = std::vector<OptionRow<Settings>>;

// What every command's settings have: its live targets, whether it is quiet or prints JSON,
// and its operands in the order given (a command's settings may take them otherwise, with a
// TakeOperand of their own).
struct CommonSettings {
  LiveOptions live;
  bool quiet = false;
  bool json = false;
  std::string report;  // --report: the HTML report's path; "" for none
  std::vector<std::string> operands;
  void TakeOperand(const std::string& operand) { operands.push_back(operand); }
};

// True when argument looks like an option ("-q", "--dir"), not an operand ("-" is one).
bool LooksLikeOption(const std::string& argument);

// Reads arguments against table into settings (operands through settings.TakeOperand); false with
// why ("unknown option '-q'", "--dir needs a value (DIR)", or what a setter said) at the first
// that does not fit.
template <typename Settings>
bool ReadArguments(const Arguments& arguments, const OptionTable<Settings>& table,
                   Settings& settings, std::string& why) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!LooksLikeOption(argument)) {
      settings.TakeOperand(argument);
      continue;
    }
    const OptionRow<Settings>* row = nullptr;
    for (const OptionRow<Settings>& candidate : table) {
      if (argument == candidate.text.name) row = &candidate;
    }
    if (row == nullptr) {
      why = "unknown option " + Quote(argument);
      return false;
    }
    std::string value;
    if (row->text.value != nullptr) {
      if (i + 1 >= arguments.size()) {
        why = argument + " needs a value (" + row->text.value + ")";
        return false;
      }
      value = arguments[++i];
    }
    if (!row->set(settings, value, why)) return false;
  }
  return true;
}

// "usage: zelhost COMMAND [--dir DIR] [--reject N]... [--quiet] OPERANDS"
std::string UsageLine(const std::string& command, const std::vector<OptionText>& texts,
                      const std::string& operands);

// One block of "  --dir DIR          help" lines, the help aligned in one column.
std::string OptionsHelp(const std::vector<OptionText>& texts);

template <typename Settings>
std::vector<OptionText> TextsOf(const OptionTable<Settings>& table) {
  std::vector<OptionText> texts;
  for (const OptionRow<Settings>& row : table) texts.push_back(row.text);
  return texts;
}

// True when the arguments ask for JSON, wherever --json stands: even an error of use found
// before it is read is then told as one JSON document.
bool AsksForJson(const Arguments& arguments);

// How a command says that it cannot run: "zelhost COMMAND: why" on standard error (an error of
// use with the usage line), and with --json also one document on standard output,
// {"command", "version", "error", "exitStatus": 2}. Each returns the exit status 2.
class CannotRun {
 public:
  CannotRun(const char* command, std::vector<OptionText> texts, const char* operands, bool json)
      : command_(command), texts_(std::move(texts)), operands_(operands), json_(json) {}
  int Usage(const std::string& why) const;
  int Say(const std::string& why) const;

 private:
  const char* command_;
  std::vector<OptionText> texts_;
  const char* operands_;
  bool json_;
};

// The rows that attach live targets, in every command's table, and --quiet and --json. The
// help of --target lists the URLs of every kind of target that the stand-in serves.
const OptionText& TargetText();
extern const OptionText kTimeoutText;
extern const OptionText kJsonText;
extern const OptionText kReportText;

template <typename Settings>
OptionRow<Settings> TargetRow() {
  return {TargetText(), [](Settings& settings, const std::string& value, std::string& why) {
            return TakeTarget(value, settings.live, why);
          }};
}

template <typename Settings>
OptionRow<Settings> TimeoutRow() {
  return {kTimeoutText, [](Settings& settings, const std::string& value, std::string& why) {
            return TakeTimeout(value, settings.live, why);
          }};
}

template <typename Settings>
OptionRow<Settings> QuietRow(const char* help) {
  return {{"--quiet", nullptr, help, false},
          [](Settings& settings, const std::string&, std::string&) {
            settings.quiet = true;
            return true;
          }};
}

template <typename Settings>
OptionRow<Settings> JsonRow() {
  return {kJsonText, [](Settings& settings, const std::string&, std::string&) {
            settings.json = true;
            return true;
          }};
}

template <typename Settings>
OptionRow<Settings> ReportRow() {
  return {kReportText, [](Settings& settings, const std::string& value, std::string& why) {
            if (value.empty()) {
              why = "--report takes the path of the HTML file to write";
              return false;
            }
            settings.report = value;
            return true;
          }};
}

}  // namespace zelhost

#endif

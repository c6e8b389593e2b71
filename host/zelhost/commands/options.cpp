// Reading a command's arguments against its option table, and its usage and help from it.
#include "zelhost/commands/options.h"

#include <algorithm>

#include "zelhost/reports/json_output.h"
#include "zelhost/session/target_kinds.h"

namespace zelhost {

const OptionText kTimeoutText = {
    "--timeout", "MS", "how long a live target's connect or answer may take (default 1000)", false};
const OptionText kJsonText = {"--json", nullptr, "print one JSON document instead (docs/json.md)",
                              false};
const OptionText kReportText = {
    "--report", "FILE.html",
    "also write the results as one HTML page to FILE.html, to open in a browser\n"
    "and file with the plant's records (docs/report.md)",
    false};

namespace {

// Column where every option's help starts. For example, the head "  --timeout MS" is 14
// characters, so 7 blanks pad it to column 21. A head too long to leave one blank before that
// column puts its help on the next line instead.
constexpr std::size_t kHelpColumn = 21;

}  // namespace

// Both statics are built on the first call. The help string must outlive the returned OptionText,
// because OptionText keeps only the raw pointer from c_str().
const OptionText& TargetText() {
  static const std::string help =
      Wrapped("target N is a device: URL " + UrlsHelp() + "; repeatable", kHelpWidth);
  static const OptionText text = {"--target", "N=URL", help.c_str(), true};
  return text;
}

// A lone "-" is one character, so it stays an operand. Any longer argument starting with '-', "-5"
// included, is taken as an option.
bool LooksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

std::string UsageLine(const std::string& command, const std::vector<OptionText>& texts,
                      const std::string& operands) {
  std::string line = "usage: zelhost " + command;
  // Each option becomes " [NAME VALUE]", with "..." added when it is repeatable. For example, the
  // --target row gives " [--target N=URL]...".
  for (const OptionText& option : texts) {
    line += " [" + std::string(option.name) +
            (option.value != nullptr ? " " + std::string(option.value) : "") + "]" +
            (option.repeatable ? "..." : "");
  }
  return line + (operands.empty() ? "" : " " + operands);
}

std::string OptionsHelp(const std::vector<OptionText>& texts) {
  const std::string indent(kHelpColumn, ' ');
  std::string help;
  for (const OptionText& option : texts) {
    std::string head = "  " + std::string(option.name) +
                       (option.value != nullptr ? " " + std::string(option.value) : "");
    // The "+ 1" keeps at least one blank between head and help. A 20-character head gets one blank
    // of padding; a 21-character head moves its help to a new line indented to the column.
    head +=
        head.size() + 1 > kHelpColumn ? "\n" + indent : std::string(kHelpColumn - head.size(), ' ');
    std::string text = option.help;
    // After each newline in the help, the indent is inserted so continuation lines align under the
    // help column. The pre-increment puts the insertion just past the '\n'. The loop step then
    // skips the inserted blanks, so the search resumes after them.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += indent.size()) {
      text.insert(++at, indent);
    }
    help += head + text + "\n";
  }
  return help;
}

bool AsksForJson(const Arguments& arguments) {
  // Only an argument equal to "--json" counts. It is matched anywhere in the list, even where it
  // would be read as another option's value.
  return std::find(arguments.begin(), arguments.end(), kJsonText.name) != arguments.end();
}

// Usage is for errors of use and adds the usage line. Say prints only the reason. Both return
// kCannotRun.
int CannotRun::Usage(const std::string& why) const {
  std::cerr << "zelhost " << command_ << ": " << why << "\n"
            << UsageLine(command_, texts_, operands_) << "\n";
  if (json_) PrintErrorJson(command_, why);
  return kCannotRun;
}

int CannotRun::Say(const std::string& why) const {
  std::cerr << "zelhost " << command_ << ": " << why << "\n";
  if (json_) PrintErrorJson(command_, why);
  return kCannotRun;
}

}  // namespace zelhost

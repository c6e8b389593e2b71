// zelhost run SCENARIO: runs a scenario (scenario.h) against the loaded driver and reports it
// (run_report.h). Exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a
// failed transfer that no expect checked, a failed expectation); 2 a line that cannot run, or
// no scenario to read.
#include <fstream>
#include <iostream>

#include "orlkit/orlkit_sim.h"
#include "zelhost/commands.h"
#include "zelhost/live_targets.h"
#include "zelhost/options.h"
#include "zelhost/run_report.h"
#include "zelhost/scenario.h"

namespace zelhost {
namespace {

const Option kQuiet = {"--quiet", nullptr, "print only findings and the summary", false};
const Option kJson = {"--json", nullptr, "print one JSON document instead (docs/json.md)", false};
const OptionTable kRunOptions = {kTargetOption, kTimeoutOption, kQuiet, kJson};
constexpr char kOperands[] = "SCENARIO|-";

std::string ShortUsage() {
  return UsageLine("run", kRunOptions, kOperands) + " (zelhost run --help)\n";
}

int UsageError(const std::string& why) {
  std::cerr << "zelhost run: " << why << "\n" << ShortUsage();
  return kCannotRun;
}

}  // namespace

std::string RunHelp() {
  return UsageLine("run", kRunOptions, kOperands) +
         "\n"
         "\n"
         "Runs a scenario file ('-' reads standard input): one command per line; blank lines and\n"
         "lines starting with # are skipped; words are separated by blanks; \"quoted words\" may\n"
         "hold blanks and the escapes \\\\ \\\" \\t \\r \\n \\xHH.\n"
         "\n" +
         OptionsHelp(kRunOptions) +
         "\n"
         "exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a failed\n"
         "transfer that no expect checked, a failed expectation, no request at all); 2 the\n"
         "scenario could not run.\n"
         "\n"
         "commands:\n" +
         ScenarioCommandsHelp();
}

int RunCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  std::vector<Given> given;
  std::string why;
  if (!ReadArguments(arguments, kRunOptions, given, why)) return UsageError(why);
  bool quiet = false;
  bool json = false;
  std::vector<std::string> files;
  LiveOptions live;
  for (const Given& item : given) {
    if (TakeLiveOption(item, live, why) < 0) return UsageError(why);
    if (IsOption(item, kQuiet)) quiet = true;
    if (IsOption(item, kJson)) json = true;
    if (item.option == nullptr) files.push_back(item.value);
  }
  if (files.size() != 1) {
    std::cerr << ShortUsage();
    return kCannotRun;
  }
  const std::string& path = files[0];
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTargets(live, why)) {
    std::cerr << "zelhost run: " << why << "\n";
    return kCannotRun;
  }
  if (path == "-") {  // the scenario comes on standard input; its folder is the current one
    RunReport report("(standard input)", quiet, json);
    Scenario(zelMain, ".", live.timeoutMs, report).Run(std::cin);
    return report.Finish();
  }
  std::error_code error;
  std::ifstream file(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, error) || !file) {
    std::cerr << "zelhost run: cannot read " << QuotePath(path)
              << " (no such file, or not a file)\n";
    return kCannotRun;
  }
  RunReport report(EscapePath(path), quiet, json);
  Scenario(zelMain, std::filesystem::path(path).parent_path(), live.timeoutMs, report).Run(file);
  return report.Finish();
}

}  // namespace zelhost

// zelhost run SCENARIO: runs a scenario (scenario_run.h) against the loaded driver and reports
// it (run_report.h). Exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a
// failed transfer that no expect checked, a failed expectation); 2 a line that cannot run, or
// no scenario to read.
#include <fstream>
#include <iostream>

#include "orlkit/orlkit_sim.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/reports/run_report.h"
#include "zelhost/scenario/scenario_language.h"
#include "zelhost/scenario/scenario_run.h"

namespace zelhost {
namespace {

struct RunSettings : CommonSettings {};

const OptionTable<RunSettings> kRunOptions = {
    TargetRow<RunSettings>(),
    TimeoutRow<RunSettings>(),
    QuietRow<RunSettings>("print only findings and the summary"),
    JsonRow<RunSettings>(),
};
constexpr char kOperands[] = "SCENARIO|-";

}  // namespace

std::string RunHelp() {
  return UsageLine("run", TextsOf(kRunOptions), kOperands) +
         "\n"
         "\n"
         "Runs a scenario file ('-' reads standard input): one command per line; blank lines and\n"
         "lines starting with # are skipped; words are separated by blanks; \"quoted words\" may\n"
         "hold blanks and the escapes \\\\ \\\" \\t \\r \\n \\xHH.\n"
         "\n" +
         OptionsHelp(TextsOf(kRunOptions)) +
         "\n"
         "exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a failed\n"
         "transfer that no expect checked, a failed expectation, no request at all); 2 the\n"
         "scenario could not run.\n"
         "\n"
         "commands:\n" +
         ScenarioCommandsHelp();
}

int RunCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  const CannotRun cannot("run", TextsOf(kRunOptions), kOperands, AsksForJson(arguments));
  RunSettings settings;
  std::string why;
  if (!ReadArguments(arguments, kRunOptions, settings, why)) return cannot.Usage(why);
  if (settings.operands.size() != 1) return cannot.Usage("one scenario file, or '-'");
  const std::string& path = settings.operands[0];
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTargets(settings.live, why)) return cannot.Say(why);
  if (path == "-") {  // the scenario comes on standard input; its folder is the current one
    RunReport report("(standard input)", settings.quiet, settings.json);
    ScenarioRun(zelMain, ".", settings.live.timeoutMs, report).Run(std::cin);
    return report.Finish();
  }
  std::error_code error;
  std::ifstream file(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, error) || !file) {
    return cannot.Say("cannot read " + QuotePath(path) + " (no such file, or not a file)");
  }
  RunReport report(EscapePath(path), settings.quiet, settings.json);
  ScenarioRun(zelMain, std::filesystem::path(path).parent_path(), settings.live.timeoutMs, report)
      .Run(file);
  return report.Finish();
}

}  // namespace zelhost

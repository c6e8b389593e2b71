// zelhost run SCENARIO: runs a scenario (scenario_run.h) against the loaded driver and reports
// it (run_report.h). Exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a
// failed transfer that no expect checked, a failed expectation); 2 a line that cannot run, or
// no scenario to read.
#include <fstream>
#include <iostream>
#include <optional>

#include "orlkit/orlkit_sim.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/records/exit_status.h"
#include "zelhost/reports/run_printer.h"
#include "zelhost/reports/run_sink.h"
#include "zelhost/scenario/scenario_language.h"
#include "zelhost/scenario/scenario_run.h"
#include "zelhost/session/host_session.h"

namespace zelhost {
namespace {

// RunSettings adds nothing to CommonSettings. It is its own type so run's option table and
// ReadArguments are instantiated for it.
struct RunSettings : CommonSettings {};

const OptionTable<RunSettings> kRunOptions = {
    TargetRow<RunSettings>(),
    TimeoutRow<RunSettings>(),
    QuietRow<RunSettings>("print only findings and the summary"),
    JsonRow<RunSettings>(),
    ReportRow<RunSettings>(),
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
         "scenario could not run; 130 interrupted (Ctrl-C), after the lines done so far.\n"
         "\n"
         "commands:\n" +
         ScenarioCommandsHelp();
}

int RunCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  // Whether to answer in JSON is decided from the raw arguments before they are read. This lets
  // even an argument error be reported as JSON.
  const CannotRun cannot("run", TextsOf(kRunOptions), kOperands, AsksForJson(arguments));
  RunSettings settings;
  std::string why;
  if (!ReadArguments(arguments, kRunOptions, settings, why)) return cannot.Usage(why);
  // Exactly one operand is accepted: zero or two or more is an error of use.
  if (settings.operands.size() != 1) return cannot.Usage("one scenario file, or '-'");
  const std::string& path = settings.operands[0];
  // The simulator is reset and its echo turned off first, and only then are the live targets
  // attached.
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTargets(settings.live, why)) return cannot.Say(why);
  const bool fromInput = path == "-";  // its folder is then the current one
  std::error_code error;
  std::ifstream file;
  if (!fromInput) {
    // The file is opened before the check so that both tests share one attempt. is_regular_file
    // rejects a folder or a missing path even if the stream happened to open.
    file.open(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, error) || !file) {
      return cannot.Say("cannot read " + QuotePath(path) + " (no such file, or not a file)");
    }
  }
  // This name labels every printer's output. Standard input gets a fixed label instead of "-".
  const std::string name = fromInput ? "(standard input)" : EscapePath(path);
  RunSink sink(name);
  // Exactly one of the JSON or text printers is added. The HTML page printer, when --report is
  // given, is a second output fed the same run.
  sink.Add(settings.json ? RunJsonPrinter(name) : RunTextPrinter(settings.quiet, name));
  if (!settings.report.empty()) {
    // This session exists only to ask the driver for its name for the page header.
    HostSession probe(zelMain);
    sink.Add(RunPagePrinter(settings.report, DriverName(probe), name));
  }
  // Relative paths inside the scenario are resolved against the scenario file's folder, or the
  // current folder for standard input. Run reads every line before the sink is finished.
  ScenarioRun(zelMain, fromInput ? "." : std::filesystem::path(path).parent_path(),
              settings.live.timeoutMs, sink)
      .Run(fromInput ? std::cin : file);
  std::string unwritten;
  // Finish gives the exit status. If an output such as the report could not be written, it fills
  // unwritten; that is printed here, but the status returned is still Finish's.
  const int status = sink.Finish(unwritten);
  if (!unwritten.empty()) std::cerr << "zelhost run: " << unwritten << "\n";
  return status;
}

}  // namespace zelhost

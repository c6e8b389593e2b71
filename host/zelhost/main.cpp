// zelhost: the host, offline. Loads the driver library by name as the host does and runs one
// command against it with simulated target drivers.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "orlkit/orlkit_sim.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/reports/json_output.h"
#include "zelhost/session/driver_loader.h"
#include "zelhost/session/interruption.h"
#include "zelhost/text/text_format.h"

namespace {

// One command: its name, the function run with the remaining arguments and the driver's entry
// point, its help text, and its line in the usage.
struct Subcommand {
  const char* name;
  int (*run)(const zelhost::Arguments&, ZelMainFunction);
  std::string (*help)();
  const char* summary;
};

// Scans stop at the null entry, so a new command needs only a row before it.
const Subcommand kSubcommands[] = {
    {"check", zelhost::CheckCommand, zelhost::CheckHelp,
     "cold-start an instance with a folder's INT files and parse gate address strings"},
    {"run", zelhost::RunCommand, zelhost::RunHelp,
     "run a scenario: simulated targets, INT files, gates, reads, writes and expectations"},
    {"swaps", zelhost::SwapsCommand, zelhost::SwapsHelp,
     "show the host text of a target's bytes under every element size and swap code"},
    {"survey", zelhost::SurveyCommand, zelhost::SurveyHelp,
     "find every text on a device, write the gate list and INT file, prove each gate"},
    {nullptr, nullptr, nullptr, nullptr},
};

std::string Usage() {
  std::string usage =
      "zelhost: runs the string-gate driver as the host does, without the plant.\n"
      "\n"
      "usage: zelhost [--library PATH] COMMAND [--help] ...\n"
      "       zelhost --version | --help\n"
      "\n"
      "commands:\n";
  for (const Subcommand* command = kSubcommands; command->name != nullptr; ++command) {
    // Pads each name to seven characters so the summaries line up: "check" gets two spaces,
    // "survey" one.
    usage += "  " + std::string(command->name) + std::string(7 - std::strlen(command->name), ' ') +
             command->summary + "\n";
  }
  usage +=
      "\n"
      "  --library PATH   the driver library (default: the one beside this program, or the one\n"
      "                   a release installs relative to it)\n"
      "\n"
      "exit status: 0 clean; 1 findings (a refused gate, a cold-start fault, a failed\n"
      "expectation); 2 the command could not run (usage, library, input that cannot be read);\n"
      "130 interrupted (Ctrl-C or SIGTERM): what was done so far is printed and written.\n";
  return usage;
}

std::string CommandNames() {
  std::string names;
  for (const Subcommand* command = kSubcommands; command->name != nullptr; ++command) {
    names += (names.empty() ? "" : ", ") + std::string(command->name);
  }
  return names;
}

// Scans every argument after the command, so --help anywhere wins over everything else given.
bool AsksForHelp(const zelhost::Arguments& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  zelhost::Arguments arguments(argv + 1, argv + argc);
  std::string library = zelhost::DefaultLibraryPath();
  // Only leading --library options are read, before the command. When it is repeated, the last
  // path wins.
  while (!arguments.empty() && arguments.front() == "--library") {
    if (arguments.size() < 2) {
      std::cerr << "zelhost: --library needs a path\n";
      return zelhost::kCannotRun;
    }
    library = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  // Without a command the usage goes to standard error with kCannotRun. Help asked for goes to
  // standard output with kClean.
  if (arguments.empty()) {
    std::cerr << Usage();
    return zelhost::kCannotRun;
  }
  const std::string command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << Usage();
    return zelhost::kClean;
  }
  // OrlSimStandIn's report is checked against ZELSTR_VERSION before anything else runs, --version
  // included.
  const std::string standIn = zelhost::StandInProblem(OrlSimStandIn(), ZELSTR_VERSION);
  if (!standIn.empty()) {
    std::cerr << "zelhost: " << standIn << "\n";
    return zelhost::kCannotRun;
  }
  if (command == "--version") {
    // --version tries to load the library so it can show whether that works. A load failure prints
    // the error and exits with kCannotRun.
    const zelhost::LoadedDriver driver = zelhost::LoadDriver(library);
    std::cout << "zelhost " << ZELSTR_VERSION << "\n"
              << "driver  " << library
              << (driver.zelMain != nullptr ? "" : " (" + driver.error + ")") << "\n"
              << "host    " << OrlSimStandIn() << "\n";
    return driver.zelMain != nullptr ? zelhost::kClean : zelhost::kCannotRun;
  }
  // Removes the command name so the command sees only its own arguments.
  arguments.erase(arguments.begin());
  const Subcommand* subcommand = kSubcommands;
  while (subcommand->name != nullptr && command != subcommand->name) ++subcommand;
  if (subcommand->name == nullptr) {
    std::cerr << "zelhost: unknown command " << zelhost::Quote(command)
              << " (commands: " << CommandNames() << "; see zelhost --help)\n";
    return zelhost::kCannotRun;
  }
  // Help is answered before the library is loaded, so it works even without a loadable driver.
  if (AsksForHelp(arguments)) {
    std::cout << subcommand->help();
    return zelhost::kClean;
  }
  // With --json, a command that cannot start still gives one document.
  const bool json = zelhost::AsksForJson(arguments);
  // The library is loaded only now, after usage, version and help have been handled.
  const zelhost::LoadedDriver driver = zelhost::LoadDriver(library);
  if (driver.zelMain == nullptr) {
    std::cerr << "zelhost: " << driver.error << "\n";
    if (json) zelhost::PrintErrorJson(command, driver.error);
    return zelhost::kCannotRun;
  }
  // The first Ctrl-C asks the command to stop and finish what it prints (exit status 130).
  zelhost::WatchInterrupts();
  try {
    // An interruption overrides the command's own status, so a stopped run always exits with 130.
    const int status = subcommand->run(arguments, driver.zelMain);
    return zelhost::Interrupted() ? zelhost::kInterrupted : status;
  } catch (const std::exception& failure) {  // a file system error, say: reported, no crash
    // The exception text is escaped like a path before it is printed.
    const std::string why = zelhost::EscapePath(failure.what());
    std::cerr << "zelhost " << command << ": " << why << "\n";
    // Such errors come from the file system at a cold start, before a command prints.
    if (json) zelhost::PrintErrorJson(command, why);
    return zelhost::kCannotRun;
  }
}

// The scenario language of zelhost run: one table of commands (name, syntax, one help line,
// handler), from which the help and the errors of use come. A Scenario runs the lines of one
// script against the loaded driver and tells its report what happened.
#ifndef ZELHOST_SCENARIO_H
#define ZELHOST_SCENARIO_H

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "zelhost/host_session.h"
#include "zelhost/live_targets.h"
#include "zelhost/run_report.h"
#include "zelhost/scenario_lexer.h"
#include "zelhost/scratch_directory.h"

namespace zelhost {

// The scenario's commands, one or more lines each: every form of a command, then its help.
std::string ScenarioCommandsHelp();

class Scenario {
 public:
  // base is the folder that the scenario's paths are relative to; liveTimeoutMs bounds the
  // live targets that the scenario names.
  Scenario(ZelMainFunction zelMain, std::filesystem::path base, uint32_t liveTimeoutMs,
           RunReport& report);

  // Runs every line up to the end or the first that cannot run.
  void Run(std::istream& input);

  using Words = std::vector<Word>;
  struct Command {
    const char* name;
    const char* syntax;  // its forms, " | " between them
    const char* help;
    void (Scenario::*handler)(const Words& words);
  };
  static const Command kCommands[];

 private:
  void Target(const Words& words);
  void Area(const Words& words);
  void Memory(const Words& words);
  void Show(const Words& words);
  void Inject(const Words& words);
  void Clear(const Words& words);
  void IntFile(const Words& words);
  void Directory(const Words& words);
  void ColdStart(const Words& words);
  void Gate(const Words& words);
  void Write(const Words& words);
  void Read(const Words& words);
  void Info(const Words& words);
  void CallCode(const Words& words);
  void Echo(const Words& words);
  void ExpectCommand(const Words& words);

  // Stops the run unless condition holds, naming the current command's syntax.
  void ExpectSyntax(bool condition);
  // A request's outcome: reported, and kept for the expectations that may follow.
  void Outcome(const std::string& request, const CallOutcome& outcome);
  void SettlePending();
  // Why a read or write of a live target failed, beside the driver's message.
  void ExplainFailure(const CallOutcome& outcome);

  Bytes ValueOf(const Words& words, std::size_t at);
  HostGate& GateNamed(const Word& name);
  uint8_t* AreaOf(const Words& words, uint32_t& size);
  // The gate just parsed: its facts and the tool's warnings about it.
  void DescribeGate(const std::string& name, const CallOutcome& outcome);

  HostSession session_;
  std::filesystem::path base_;
  uint32_t liveTimeoutMs_;
  RunReport& report_;
  // Made when the scenario writes its first INT file, or cold-starts before it names a folder
  // (an empty one, so that no INT file is found).
  std::optional<ScratchDirectory> scratch_;
  std::filesystem::path intDirectory_;
  std::istream* input_ = nullptr;
  std::size_t line_ = 0;
  const Command* command_ = nullptr;  // the line's command
  bool coldStarted_ = false;
  // The last request, for expect.
  std::optional<CallOutcome> last_;
  std::string lastRequest_;
  HostGate* lastGate_ = nullptr;
  // A refusal or fault of the last request that no expect has checked yet.
  std::string pending_;
  std::size_t pendingLine_ = 0;
};

}  // namespace zelhost

#endif

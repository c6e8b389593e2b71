// zelhost check: cold-starts one instance in a folder of INT files, parses a list of gate
// address strings and works out what the driver makes of each (gate_facts.h), with the tool's
// own warnings kept apart from the driver's messages; each record goes to the printers
// (check_printer.h).
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/orlkit_kinds.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/analysis/gate_facts.h"
#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/reports/check_printer.h"
#include "zelhost/reports/check_sink.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/interruption.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/scratch_directory.h"
#include "zelhost/text/gate_list.h"

namespace zelhost {
namespace {

// The first few blank gate-list lines are named, the rest only counted.
constexpr std::size_t kBlankLinesNamed = 10;

struct CheckSettings : CommonSettings {
  std::string directory = ".";
  long long ownNumber = 2;
  std::vector<GateSource> sources;  // gate lists and single address strings, in the order given
  std::set<long long> uninstalled;
  std::set<long long> rejecting;
  bool readLive = false;
  bool exactCase = false;
  void TakeOperand(const std::string& operand) {
    sources.push_back({false, operand, "argument " + std::to_string(++arguments)});
  }
  std::size_t arguments = 0;
};

bool TakeTargetNumber(const char* option, const std::string& value, std::set<long long>& into,
                      std::string& why) {
  long long number = 0;
  if (!orlkit::ReadWholeNumber(value, 0, ZEL_MAX_TARGET_NUMBER, number, why)) {
    why = std::string(option) + " takes a target number: " + why;
    return false;
  }
  into.insert(number);
  return true;
}

const OptionTable<CheckSettings> kCheckOptions = {
    {{"--dir", "DIR", "where the INT file is looked for (the host's working directory)", false},
     [](CheckSettings& settings, const std::string& value, std::string&) {
       settings.directory = value;
       return true;
     }},
    {{"--own", "N", "the instance's own number in the host's list", false},
     [](CheckSettings& settings, const std::string& value, std::string& why) {
       if (orlkit::ReadWholeNumber(value, INT32_MIN, INT32_MAX, settings.ownNumber, why)) {
         return true;
       }
       why = "--own: " + why;
       return false;
     }},
    {{"--gates", "FILE",
      "one address string per line; '-' reads standard input; lines that\n"
      "start with # are comments; blanks count, so do not pad the lines",
      true},
     [](CheckSettings& settings, const std::string& value, std::string& why) {
       why = GateListProblem(value);
       if (!why.empty()) return false;
       settings.sources.push_back({true, value, ""});
       return true;
     }},
    {{"--uninstalled", "N", "target N is not installed (SingleParse answers 'not installed')",
      true},
     [](CheckSettings& settings, const std::string& value, std::string& why) {
       return TakeTargetNumber("--uninstalled", value, settings.uninstalled, why);
     }},
    {{"--reject", "N", "target N rejects every address", true},
     [](CheckSettings& settings, const std::string& value, std::string& why) {
       return TakeTargetNumber("--reject", value, settings.rejecting, why);
     }},
    TargetRow<CheckSettings>(),
    TimeoutRow<CheckSettings>(),
    {{"--live", nullptr,
      "read every accepted gate of a --target device once and show its text;\n"
      "weigh every element size and swap code (decoded with the driver's own\n"
      "exchanges) and propose the one that reads clearly better, or say where\n"
      "the best two are too close to tell (docs/swaps.md)",
      false},
     [](CheckSettings& settings, const std::string&, std::string&) {
       settings.readLive = true;
       return true;
     }},
    {{"--exact-case", nullptr,
      "find the INT file with its letter case exact, as a Linux host does\n"
      "(by default letter case is ignored, as the Windows host ignores it)",
      false},
     [](CheckSettings& settings, const std::string&, std::string&) {
       settings.exactCase = true;
       return true;
     }},
    QuietRow<CheckSettings>("print only findings, warnings and the summary"),
    JsonRow<CheckSettings>(),
    ReportRow<CheckSettings>(),
};
constexpr char kOperands[] = "[ADDRESS...]";

// A failure that says the device is not there for this check: no answer, no connection, no
// such name, no serial line.
bool Unreachable(uint32_t failure) {
  return failure == ORL_SIM_FAILURE_SILENT || failure == ORL_SIM_FAILURE_CONNECT ||
         failure == ORL_SIM_FAILURE_REFUSED || failure == ORL_SIM_FAILURE_NAME ||
         failure == ORL_SIM_FAILURE_LINE;
}

// The exit status of a check, with each reason for it.
ExitStatus CheckExit(const CheckSummary& summary) {
  ExitStatus exit;
  const auto reason = [&exit](std::size_t count, const char* one, const char* many) {
    if (count > 0) exit.reasons.push_back(std::to_string(count) + " " + (count == 1 ? one : many));
  };
  reason(summary.coldStartFaults, "cold-start fault", "cold-start faults");
  reason(summary.refused, "gate refused", "gates refused");
  reason(summary.liveReadsFailed, "live read failed", "live reads failed");
  reason(summary.blankLines, "blank line", "blank lines");
  reason(summary.proposals, "change proposed", "changes proposed");
  reason(summary.emptyGateLists, "empty gate list", "empty gate lists");
  reason(summary.badLines, "bad line", "bad lines");
  reason(summary.unreadTargets, "--target device read nothing", "--target devices read nothing");
  reason(summary.unreadGates, "gate not read", "gates not read");
  reason(summary.intFileNames, "INT file not read for its name",
         "INT files not read for their names");
  exit.status = exit.reasons.empty() ? kClean : kFindings;
  if (summary.interrupted) {
    exit.reasons.insert(exit.reasons.begin(),
                        "interrupted after " + std::to_string(summary.gates) + " gates");
    exit.status = kInterrupted;
  }
  return exit;
}

}  // namespace

std::string CheckHelp() {
  return UsageLine("check", TextsOf(kCheckOptions), kOperands) +
         "\n"
         "\n"
         "Cold-starts an instance with the INT files of DIR (default: the current folder) and own\n"
         "number N (default 2), as the host does, then parses each gate address string with\n"
         "SingleParse and shows what the driver makes of it. Simulated targets 0 to 15 accept\n"
         "every address, except those given as --uninstalled or --reject.\n"
         "\n" +
         OptionsHelp(TextsOf(kCheckOptions)) +
         "\n"
         "exit status: 0 clean; 1 findings: a gate was refused, a cold-start fault was\n"
         "reported, a gate list line is blank or a gate list holds no gate, an INT file is not\n"
         "read for its name or is shadowed, or with --live a read failed, a gate's target has\n"
         "no --target, a --target device was read from by no gate, or a change is proposed\n"
         "(another swap code, element size, address form, start or length, read back from the\n"
         "device whether it proved right or not; gates of one target that need different swap\n"
         "codes; a reading clearly worse than the best two, which are too close to tell; no\n"
         "reading that looks like text); 2 the check could not run (among others: --live\n"
         "without a --target device); 130 interrupted (Ctrl-C), after what was done so far.\n";
}

namespace {

// Serves targets 0 to 15 by simulated ones, as the options want them, and attaches the live
// ones; false with why.
bool PrepareTargets(const CheckSettings& options, std::string& why) {
  OrlSimReset();
  OrlSimSetEcho(0);
  for (uint32_t target = 0; target <= ZEL_MAX_TARGET_NUMBER; ++target) {
    if (options.uninstalled.count(target) == 0) OrlSimInstall(target, 1, 1);
    if (options.rejecting.count(target) != 0) {
      OrlSimInject(ORL_SIM_PARSE, target, ORL_RESULT_REJECTED, 0);
    }
  }
  return AttachLiveTargets(options.live, why);
}

// The cold start in the folder, with what the INT file's name, encoding and lines say; a file
// whose name's letter case differs is read by the driver under the name it looks for, from a
// copy, as a Windows host reads the original. False with why when the copy cannot be made.
bool StartInstance(HostSession& session, const CheckSettings& options, const IntFileChoice& chosen,
                   IntFileFacts& facts, Warnings& warnings, ColdStartRecord& start,
                   std::string& why) {
  const auto ownNumber = static_cast<int32_t>(options.ownNumber);
  std::optional<ScratchDirectory> copy;
  std::filesystem::path coldStartIn = options.directory;
  if (!chosen.file.empty() && chosen.CaseDiffers()) {
    copy.emplace();
    std::ifstream original(std::filesystem::path(options.directory) / chosen.file,
                           std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(original)),
                              std::istreambuf_iterator<char>());
    if (!original || !copy->Write(chosen.name, content)) {
      why = "cannot copy " + QuotePath(chosen.file) + " to read it as " + chosen.name;
      return false;
    }
    coldStartIn = copy->Path();
  }
  // The file is read as the driver reads it first, so that what its name or encoding hides,
  // and why the driver refuses its lines, are said with the cold start.
  if (!chosen.file.empty()) facts = LintIntFile(options.directory, chosen.file, warnings);
  LintIntFileNames(options.directory, ownNumber, chosen, options.exactCase, warnings);
  start.directory = options.directory;
  start.ownNumber = ownNumber;
  start.intFile = chosen.file;
  start.intFileAs = chosen.CaseDiffers() ? chosen.name : "";
  start.outcome = session.ColdStart(ownNumber, coldStartIn);
  start.instance = session.Instance();
  start.notes = IntFileNotes(options.directory, ownNumber, chosen, facts);
  start.faults = facts.faults;
  start.entryLines = facts.entryLines;
  for (const LiveTarget& live : options.live.targets) {
    start.devices.push_back(DeviceRecordOf(live.target, live.url, options.live.timeoutMs));
  }
  if (!options.report.empty() && !chosen.file.empty()) {
    start.intLines = IntFileLines(options.directory, chosen.file);
  }
  return true;
}

// What check keeps from gate to gate: each gate's facts and warnings to the sink, the counts of
// the summary, the devices read and what they answered, the gates that went unread and why, and
// the swap codes that conflict or serve nothing, told at the end.
class GateRounds {
 public:
  GateRounds(HostSession& session, const CheckSettings& options, const std::set<uint32_t>& live,
             const ColdStartRecord& start, const IntFileFacts& facts, Warnings& warnings,
             CheckSummary& summary, CheckSink& sink)
      : session_(session),
        options_(options),
        live_(live),
        start_(start),
        facts_(facts),
        warnings_(warnings),
        summary_(summary),
        sink_(sink) {}

  void Check(const GateLine& line);
  // The lines of the gate lists; "" or why a list could not be read.
  std::string ReadSources();
  // The listings and the warnings told at the end.
  void Finish();

 private:
  void CountRead(const GateFacts& gate, const GateLine& line);

  HostSession& session_;
  const CheckSettings& options_;
  const std::set<uint32_t>& live_;
  const ColdStartRecord& start_;
  const IntFileFacts& facts_;
  Warnings& warnings_;
  CheckSummary& summary_;
  CheckSink& sink_;
  CheckListings listings_;
  SwapCodeConflicts conflicts_;
  SwapCodeEffects effects_;
  std::set<uint32_t> readTargets_;  // the devices that a gate was read from
  std::set<uint32_t> unserved_;     // target numbers of gates that no --target serves
  // A device that did not answer or refused the connection costs one timeout: later gates on
  // it are not read, and say why.
  std::map<uint32_t, std::string> silent_;
  std::map<uint32_t, DeviceOutcome> outcomes_;
};

void GateRounds::CountRead(const GateFacts& gate, const GateLine& line) {
  readTargets_.insert(gate.target);
  DeviceOutcome& outcome = outcomes_[gate.target];
  outcome.target = gate.target;
  const LiveRead& live = *gate.live;
  if (live.failureKind == "notRead") {
    ++outcome.notRead;
  } else {
    ++outcome.reads;
    if (!Unreachable(live.failure)) ++outcome.answered;
  }
  if (Unreachable(live.failure) && silent_.count(gate.target) == 0) {
    outcome.silent =
        "gate " + std::to_string(gate.gateNumber) + " (" + line.where + "): " + live.why;
    silent_[gate.target] = "not read: ZEL" + std::to_string(gate.target) +
                           "'s device did not answer gate " + std::to_string(gate.gateNumber) +
                           " (" + line.where + "), so no later gate on it is read (" + live.why +
                           ")";
  }
}

void GateRounds::Check(const GateLine& line) {
  if (Interrupted()) return;
  const bool page = !options_.report.empty();
  const GateFacts gate = CheckGate(session_, line, live_, page, silent_);
  if (gate.live) CountRead(gate, line);
  if (options_.readLive && gate.Accepted() && !gate.live) {
    ++listings_.unreadGates;
    unserved_.insert(gate.target);
  }
  ++summary_.gates;
  if (!gate.Accepted()) ++summary_.refused;
  if (gate.LiveFailed()) ++summary_.liveReadsFailed;
  const std::size_t before = warnings_.Shown().size();
  if (gate.Accepted() && WarnAboutGate(gate, start_.intFile, facts_, warnings_)) {
    ++summary_.proposals;
  }
  conflicts_.Add(gate);
  effects_.Add(gate);
  GateRecord record{gate, {}};
  if (page) {
    // The warnings about this gate, which its page rows show beside it.
    for (std::size_t i = before; i < warnings_.Shown().size(); ++i) {
      if (warnings_.Shown()[i].where == line.where) record.warnings.push_back(warnings_.Shown()[i]);
    }
  }
  sink_.Gate(record);
}

std::string GateRounds::ReadSources() {
  for (const GateSource& source : options_.sources) {
    if (Interrupted()) break;
    if (!source.list) {
      Check(GateLine{source.text.substr(0, kGateLineKept), source.where, source.text.size()});
      continue;
    }
    const std::size_t before = summary_.gates;
    GateListEvents events;
    events.stop = [] { return Interrupted(); };
    events.gate = [this](const GateLine& line) { Check(line); };
    events.blank = [this](const std::string& where) {
      if (++listings_.blankTotal <= kBlankLinesNamed) listings_.blankLines.push_back(where);
    };
    events.bad = [this](const std::string& where, const std::string& why) {
      if (listings_.badLines.size() < kBlankLinesNamed) {
        listings_.badLines.push_back(where + ": " + why);
      }
      ++listings_.badTotal;
    };
    events.warn = [this](const std::string& where, const std::string& what) {
      warnings_.Add("encoding", where, what);
    };
    if (const std::string why = ReadGateList(source.text, events); !why.empty()) return why;
    // A gate list that holds no gate checks nothing: a truncated list must not pass.
    if (summary_.gates == before) {
      listings_.emptyGateLists.push_back(source.text == "-" ? "(standard input)" : source.text);
    }
  }
  return "";
}

void GateRounds::Finish() {
  summary_.blankLines = listings_.blankTotal;
  summary_.badLines = listings_.badTotal;
  summary_.emptyGateLists = listings_.emptyGateLists.size();
  // A device that no gate was read from was checked for nothing: a mistyped target number, or
  // gates of another target.
  for (const LiveTarget& live : options_.live.targets) {
    if (options_.readLive && readTargets_.count(live.target) == 0) {
      listings_.unreadTargets.push_back(live);
    }
  }
  listings_.nothingRead = options_.readLive && summary_.gates > 0 && readTargets_.empty();
  listings_.unservedTargets.assign(unserved_.begin(), unserved_.end());
  for (const auto& [target, outcome] : outcomes_) listings_.devices.push_back(outcome);
  summary_.unreadGates = listings_.unreadGates;
  summary_.unreadTargets = listings_.unreadTargets.size();
  sink_.Listings(listings_);
  if (conflicts_.Warn(warnings_)) ++summary_.proposals;
  effects_.Warn(warnings_);
}

}  // namespace

int CheckCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  const CannotRun cannot("check", TextsOf(kCheckOptions), kOperands, AsksForJson(arguments));
  CheckSettings options;
  if (std::string why; !ReadArguments(arguments, kCheckOptions, options, why)) {
    return cannot.Usage(why);
  }
  std::error_code error;
  if (!std::filesystem::is_directory(options.directory, error)) {
    return cannot.Usage(QuotePath(options.directory) + " is not a folder");
  }
  std::set<uint32_t> liveTargets;
  for (const LiveTarget& live : options.live.targets) liveTargets.insert(live.target);
  if (options.readLive && liveTargets.empty()) {
    return cannot.Usage(
        "--live reads gates from devices, and none is given: name each with --target N=URL "
        "(the simulated targets hold nothing to read)");
  }
  if (!options.readLive) liveTargets.clear();
  if (std::string why; !PrepareTargets(options, why)) return cannot.Say(why);

  HostSession session(zelMain);
  const IntFileChoice chosen =
      ChooseIntFile(options.directory, static_cast<int32_t>(options.ownNumber), options.exactCase);
  Warnings warnings;
  IntFileFacts facts;
  ColdStartRecord start;
  if (std::string why; !StartInstance(session, options, chosen, facts, warnings, start, why)) {
    return cannot.Say(why);
  }
  CheckSummary summary;
  // A file that the driver will not read for its name, or that another shadows, leaves every
  // swap code as it is without a word from the driver: a finding.
  for (const std::string& note : start.notes) {
    if (note == facts.encoding) continue;
    warnings.Add("INT file name",
                 start.intFile.empty() ? QuotePath(options.directory) : EscapePath(start.intFile),
                 note);
    ++summary.intFileNames;
  }
  CheckSink sink;
  sink.Add(options.json ? CheckJsonPrinter() : CheckTextPrinter(options.quiet));
  if (!options.report.empty()) sink.Add(CheckPagePrinter(options.report, DriverName(session)));
  sink.ColdStart(start);
  summary.readLive = options.readLive;
  summary.coldStartFaults = start.outcome.MessageCount(ZEL_CLASS_FAULT);

  sink.GatesBegin(!options.sources.empty());
  GateRounds rounds(session, options, liveTargets, start, facts, warnings, summary, sink);
  if (const std::string why = rounds.ReadSources(); !why.empty()) return sink.Abort(why);
  rounds.Finish();
  summary.interrupted = Interrupted();
  summary.exit = CheckExit(summary);
  const int status = summary.exit.status;
  if (std::string why; !sink.Finish(warnings, summary, why)) {
    std::cerr << "zelhost check: " << why << "\n";
    return kCannotRun;
  }
  return status;
}

}  // namespace zelhost

// zelhost survey: reads a device's memory as it lies (never writing), finds every text in it,
// writes the gate list and INT file that read them, and proves each gate through the driver
// cold-started with those files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/progress_line.h"
#include "zelhost/reports/survey_printer.h"
#include "zelhost/session/interruption.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"
#include "zelhost/survey/configuration_text.h"
#include "zelhost/survey/survey_files.h"
#include "zelhost/survey/survey_ranges.h"

namespace zelhost {
namespace {

// Requests a second that a device in production takes beside its own polling.
constexpr double kDefaultRate = 20;

// ownNumber is a long long because ReadWholeNumber writes one. The --own setter bounds it to int32
// range, and it is narrowed when copied into the record.
struct SurveySettings : CommonSettings {
  std::string directory = ".";
  long long ownNumber = 2;
  bool force = false;
  double rate = kDefaultRate;
};

// Built once on first use. It is wrapped to kHelpWidth because RangesHelp supplies part of its
// text.
const std::string& RangesText() {
  static const std::string help = Wrapped("RANGE: " + RangesHelp() + ". Without one: " +
                                              "each device's surveyed areas (docs/survey.md)",
                                          kHelpWidth);
  return help;
}

// The row order here is the order of the options in the usage line and in the help.
const OptionTable<SurveySettings> kSurveyOptions = {
    TargetRow<SurveySettings>(),
    {{"--dir", "DIR",
      "where gates.txt and ZELSTR.INT are written (made where it is not;\n"
      "default: the current folder)",
      false},
     [](SurveySettings& settings, const std::string& value, std::string& why) {
       // An empty value, as from --dir "", is refused rather than taken as the current folder.
       if (value.empty()) {
         why = "--dir takes a folder";
         return false;
       }
       settings.directory = value;
       return true;
     }},
    {{"--force", nullptr, "replace gates.txt and ZELSTR.INT where they are already", false},
     [](SurveySettings& settings, const std::string&, std::string&) {
       settings.force = true;
       return true;
     }},
    {{"--own", "N", "the own number of the instance that proves the files (default 2)", false},
     [](SurveySettings& settings, const std::string& value, std::string& why) {
       // On success the value lands directly in settings.ownNumber. On failure the reader's reason
       // gets an "--own: " prefix.
       if (orlkit::ReadWholeNumber(value, INT32_MIN, INT32_MAX, settings.ownNumber, why)) {
         return true;
       }
       why = "--own: " + why;
       return false;
     }},
    {{"--rate", "N", "at most N requests a second to a device (default 20)", false},
     [](SurveySettings& settings, const std::string& value, std::string& why) {
       long long rate = 0;
       // Only whole numbers from 1 to 100000 are accepted, so the sweep never gets a zero or
       // negative rate. The value is stored as a double.
       if (!orlkit::ReadWholeNumber(value, 1, 100000, rate, why)) {
         why = "--rate: " + why;
         return false;
       }
       settings.rate = static_cast<double>(rate);
       return true;
     }},
    TimeoutRow<SurveySettings>(),
    QuietRow<SurveySettings>("print only findings, warnings and the summary"),
    JsonRow<SurveySettings>(),
    ReportRow<SurveySettings>(),
};
constexpr char kOperands[] = "[RANGE...]";

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The devices that the --targets name, one per URL, with the target numbers given for it.
std::vector<SurveyedDevice> DevicesOf(const LiveOptions& live) {
  std::vector<SurveyedDevice> devices;
  for (const LiveTarget& target : live.targets) {
    // Targets are grouped by exact URL string. For example, --target 1=A --target 3=B --target 2=A
    // gives device A with targets [1, 2] and device B with [3], in order of first appearance.
    auto same = std::find_if(devices.begin(), devices.end(), [&](const SurveyedDevice& device) {
      return device.device.url == target.url;
    });
    if (same == devices.end()) {
      SurveyedDevice device;
      // The device's kind is taken from the URL when the device is first met. Later targets with
      // that URL only add their numbers.
      device.device.kind = KindOfUrl(target.url);
      device.device.url = target.url;
      devices.push_back(device);
      // same is recomputed rather than kept, because push_back may have moved the vector and
      // invalidated the old iterator.
      same = devices.end() - 1;
    }
    same->device.targets.push_back(target.target);
  }
  return devices;
}

// The ranges of each device from the operands, each read by the kinds of the devices given;
// a device that none names reads its kind's defaults. "" or why an operand is no range.
std::string TakeRanges(const std::vector<std::string>& operands,
                       std::vector<SurveyedDevice>& devices,
                       std::vector<std::vector<SurveyRange>>& ranges) {
  // ranges is kept parallel to devices, one list per device, so index d means the same device in
  // both.
  ranges.assign(devices.size(), {});
  for (const std::string& operand : operands) {
    bool taken = false;
    std::string bad;
    // Every operand is tried against every device. One operand may become a range of several
    // devices whose kinds all read it.
    for (std::size_t d = 0; d < devices.size(); ++d) {
      SurveyRange range;
      std::string why;
      const RangeFit fit = ReadRange(*devices[d].device.kind, operand, range, why);
      if (fit == RangeFit::kRead) {
        ranges[d].push_back(range);
        taken = true;
      } else if (fit == RangeFit::kBad && bad.empty()) {
        bad = why;
      }
    }
    // An operand that no device reads ends the reading. A kBad reason is reported in preference to
    // the generic "is no range" message.
    if (!taken) {
      return !bad.empty()
                 ? bad
                 : Quote(operand) + " is no range of the devices given (" + RangesHelp() + ")";
    }
  }
  for (std::size_t d = 0; d < devices.size(); ++d) {
    // Defaults apply only to devices that no operand named. Each range is also kept as text on the
    // device for the printers.
    if (ranges[d].empty()) ranges[d] = DefaultRanges(*devices[d].device.kind);
    for (const SurveyRange& range : ranges[d]) {
      devices[d].ranges.push_back(RangeText(*devices[d].device.kind, range));
    }
  }
  return "";
}

// Reads each device and finds its texts, a progress line on a terminal meanwhile.
void ReadDevices(const SurveySettings& settings,
                 const std::vector<std::vector<SurveyRange>>& ranges, SurveyRecord& record) {
  // The progress line is suppressed with --json or --quiet.
  ProgressLine progress(!settings.json && !settings.quiet);
  for (std::size_t d = 0; d < record.devices.size(); ++d) {
    SurveyedDevice& device = record.devices[d];
    const OrlKindFacts& kind = *device.device.kind;
    // Each device is read through the first target number given for its URL. Its other numbers
    // matter only when gates are planned.
    const uint32_t target = device.device.targets.front();
    device.record = DeviceRecordOf(target, device.device.url, settings.live.timeoutMs);
    const auto started = std::chrono::steady_clock::now();
    SweepSettings sweep;
    sweep.rate = settings.rate;
    sweep.stop = [] { return Interrupted(); };
    std::size_t found = 0;
    // Called as each memory run is closed. Its texts are tagged with device index d, and found
    // feeds the progress line.
    sweep.closed = [&](const MemoryRun& run) {
      for (SurveyText& text : TextsOfRun(kind, d, run)) {
        record.texts.push_back(std::move(text));
        ++found;
      }
    };
    if (progress.Shown())
      sweep.progress = [&](std::size_t done, std::size_t left) {
        // Remaining time is a linear estimate. For example, 50 requests in 10 s gives 0.2 s each,
        // so 300 left shows "60 s left". Before the first request the estimate is 0.
        const double each = done > 0 ? SecondsSince(started) / static_cast<double>(done) : 0;
        // snprintf truncates the line to 159 characters plus the terminator.
        char line[160];
        std::snprintf(line, sizeof(line),
                      "survey ZEL%u: %zu %s done, about %zu to do, %zu %s, %.0f s left",
                      static_cast<unsigned>(target), done, done == 1 ? "request" : "requests", left,
                      found, found == 1 ? "text" : "texts", each * static_cast<double>(left));
        progress.Show(line);
      };
    device.sweep = Sweep(kind, LiveAccess(target), ranges[d], sweep);
    device.seconds = SecondsSince(started);
    // After an interruption no further device is read; those devices keep an empty sweep.
    if (device.sweep.interrupted) {
      record.interrupted = true;
      break;
    }
  }
  // The progress line is cleared before any report text is printed.
  progress.Clear();
}

// The warnings about texts: a string whose unused characters hold old text, a text cut to 80.
void WarnAboutTexts(SurveyRecord& record) {
  // Each warning carries the index t of its text. A text may get both warnings.
  for (std::size_t t = 0; t < record.texts.size(); ++t) {
    const SurveyText& text = record.texts[t];
    const OrlKindFacts& kind = *record.devices[text.device].device.kind;
    const FoundText& found = text.found;
    if (found.stale) {
      record.warnings.push_back(
          {t, TextWords(kind, text) + ": the bytes past its " + std::to_string(found.used) +
                  " characters hold old text, so its gate reads those " +
                  std::to_string(found.used) + " only; a longer text written there later is " +
                  "cut to them"});
    }
    if (found.cut) {
      record.warnings.push_back({t, TextWords(kind, text) +
                                        ": longer than 80 characters; its gate reads the first " +
                                        std::to_string(found.text.size())});
    }
  }
}

// The findings, each in words, and the exit status with its reasons.
void Judge(SurveyRecord& record) {
  std::vector<std::string>& findings = record.findings;
  ExitStatus& exit = record.exit;
  // A reason is added only for a nonzero count, in singular or plural. For example, 3 gives "3
  // devices stopped answering".
  const auto reason = [&exit](std::size_t count, const char* one, const char* many) {
    if (count > 0) exit.reasons.push_back(std::to_string(count) + " " + (count == 1 ? one : many));
  };
  std::size_t silent = 0;
  for (const SurveyedDevice& device : record.devices) {
    // A non-empty stopped reason marks a device that stopped answering during its sweep.
    if (device.sweep.stopped.empty()) continue;
    ++silent;
    findings.push_back("ZEL" + std::to_string(device.device.targets.front()) + "'s device (" +
                       Escape(device.device.url) + ") stopped answering: " + device.sweep.stopped +
                       "; the survey goes on with what was read (" +
                       std::to_string(device.sweep.bytesRead) + " bytes)");
  }
  reason(silent, "device stopped answering", "devices stopped answering");
  // An empty result after an interruption is not called a finding; only a completed survey with no
  // text is.
  if (record.texts.empty() && !record.interrupted) {
    findings.push_back("no text found: nothing is written");
    exit.reasons.push_back("no text found");
  }
  for (const UnservedText& unserved : record.plan.unserved) {
    const SurveyText& text = record.texts[unserved.text];
    const SurveyedDevice& device = record.devices[text.device];
    findings.push_back(TextWords(*device.device.kind, text) + " " +
                       UnservedWords(device.device, unserved));
  }
  reason(record.plan.unserved.size(), "text needs another target number",
         "texts need another target number");
  for (const UnreadableText& unreadable : record.plan.unreadable) {
    const SurveyText& text = record.texts[unreadable.text];
    findings.push_back(TextWords(*record.devices[text.device].device.kind, text) +
                       ": no gate reads it: " + unreadable.why);
  }
  reason(record.plan.unreadable.size(), "text no gate reads", "texts no gate reads");
  // Proof results exist only when the files were written and proved.
  if (record.proved) {
    for (const std::string& fault : record.proof.faults) {
      findings.push_back("the cold start with the files written reports: " + fault);
    }
    reason(record.proof.faults.size(), "cold-start fault", "cold-start faults");
    std::size_t unproven = 0;
    // proof.gates is indexed like plan.gates.
    for (std::size_t g = 0; g < record.plan.gates.size(); ++g) {
      const GateProof& proof = record.proof.gates[g];
      if (proof.proven) continue;
      ++unproven;
      const PlannedGate& gate = record.plan.gates[g];
      const SurveyText& text = record.texts[gate.text];
      findings.push_back("gate \"" + gate.address + "\" on ZEL" + std::to_string(gate.target) +
                         " read " +
                         (proof.done ? Quote(proof.text, '"') + ", not " +
                                           Quote(ExpectedText(text, gate), '"') + " as found"
                                     : "nothing: " + proof.why));
    }
    reason(unproven, "gate not proven", "gates not proven");
  }
  // The status is clean only when no reason was recorded. An interruption overrides it and its
  // reason is put first.
  exit.status = exit.reasons.empty() ? kClean : kFindings;
  if (record.interrupted) {
    exit.reasons.insert(exit.reasons.begin(), "interrupted: nothing is written");
    exit.status = kInterrupted;
  }
}

}  // namespace

std::string SurveyHelp() {
  return UsageLine("survey", TextsOf(kSurveyOptions), kOperands) +
         "\n\n"
         "Reads the memory of each --target device as it lies, never writing to it, finds every\n"
         "text in it (every layout a gate can read: 2 or 4 bytes an element in either order,\n"
         "one character per register, strings with a header), and writes DIR/gates.txt and\n"
         "DIR/ZELSTR.INT: a gate for each text, and for each target number the swap code that\n"
         "serves the most texts of its device. Several --targets may name the same URL: they\n"
         "are the target numbers the survey may give that device, for texts that need another\n"
         "swap code. Then it cold-starts the driver in DIR and reads every gate written through\n"
         "it (docs/survey.md).\n"
         "\n" +
         RangesText() + "\n\n" + OptionsHelp(TextsOf(kSurveyOptions)) +
         "\n"
         "exit status: 0 every text found is written as a gate and read right through the\n"
         "driver; 1 findings: a device stopped answering, no text was found, a text needs a\n"
         "target number that was not given or no gate reads it, a gate did not read its text;\n"
         "2 the survey could not run (usage, the files are there already, a file that cannot\n"
         "be written); 130 interrupted (Ctrl-C): what was read is shown, nothing is written.\n";
}

int SurveyCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  // The same steps as run's start: decide JSON from the raw arguments so even an error of use is
  // told as JSON.
  const CannotRun cannot("survey", TextsOf(kSurveyOptions), kOperands, AsksForJson(arguments));
  SurveySettings settings;
  std::string why;
  if (!ReadArguments(arguments, kSurveyOptions, settings, why)) return cannot.Usage(why);
  if (settings.live.targets.empty()) {
    return cannot.Usage("survey reads devices: give at least one --target N=URL");
  }
  SurveyRecord record;
  record.folder = settings.directory;
  record.ownNumber = static_cast<int32_t>(settings.ownNumber);
  record.rate = settings.rate;
  record.timeoutMs = settings.live.timeoutMs;
  record.devices = DevicesOf(settings.live);
  std::vector<std::vector<SurveyRange>> ranges;
  // A bad range is an error of use, found before the folder is checked or any device is touched.
  why = TakeRanges(settings.operands, record.devices, ranges);
  if (!why.empty()) return cannot.Usage(why);
  // The output folder is checked before any device is read. If the files are already there without
  // --force, or the folder cannot take them, the command stops before the slow sweep.
  why = WriteProblem(settings.directory, record.ownNumber, settings.force);
  if (!why.empty()) return cannot.Say(why);
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTargets(settings.live, why)) return cannot.Say(why);
  SurveySink sink;
  sink.Add(settings.json ? SurveyJsonPrinter() : SurveyTextPrinter(settings.quiet));
  if (!settings.report.empty()) {
    HostSession probe(zelMain);
    sink.Add(SurveyPagePrinter(settings.report, DriverName(probe)));
  }
  const auto started = std::chrono::steady_clock::now();
  ReadDevices(settings, ranges, record);
  WarnAboutTexts(record);
  std::vector<SurveyDevice> devices;
  for (const SurveyedDevice& device : record.devices) devices.push_back(device.device);
  record.plan = PlanGates(devices, record.texts);
  // Files are written unless the survey was interrupted or there is nothing to write. Texts that
  // need another target number alone still cause a write.
  if (!record.interrupted && !(record.plan.gates.empty() && record.plan.unserved.empty())) {
    const std::string stamp = ReportTime();
    const std::filesystem::path folder = settings.directory;
    // Both files are written as one step. On failure, notWritten gets the reason and nothing is
    // proved.
    if (WriteTogether(folder,
                      {{kSurveyGateList, GateListText(devices, record.texts, record.plan, stamp)},
                       {kSurveyIntFile, IntFileText(devices, record.plan, stamp)}},
                      record.notWritten)) {
      record.written = true;
      record.gateList = (folder / kSurveyGateList).string();
      record.intFile = (folder / kSurveyIntFile).string();
      // The proof cold-starts the driver on the folder just written, using the chosen own number.
      record.proof = ProveGates(zelMain, folder, record.ownNumber, record.plan, record.texts);
      record.proved = true;
    }
  }
  // The time covers reading, planning, writing and proving, but not argument checks.
  record.seconds = SecondsSince(started);
  Judge(record);
  // The simulator is reset again after the proof, before printing.
  OrlSimReset();
  // A write failure overrides Judge's status with kCannotRun and puts its reason first.
  if (!record.written && !record.notWritten.empty()) {
    std::cerr << "zelhost survey: " << record.notWritten << "\n";
    record.exit.reasons.insert(record.exit.reasons.begin(), record.notWritten);
    record.exit.status = kCannotRun;
  }
  // Finish gives the exit status and puts any output-writing problem in why. That problem is
  // printed here without changing the status.
  const int status = sink.Finish(record, why);
  if (!why.empty()) std::cerr << "zelhost survey: " << why << "\n";
  return status;
}

}  // namespace zelhost

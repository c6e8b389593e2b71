// zelhost survey's text: each device with what was read and refused, each text with its gate
// and the proof, the files written, the warnings, the findings and the summary.
#include <iostream>
#include <map>

#include "zelhost/reports/survey_printer.h"
#include "zelhost/survey/configuration_text.h"
#include "zelhost/survey/survey_ranges.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Formats with one decimal and a unit, so 2.34 becomes "2.3 s"; the 32-byte buffer is ample for
// that form.
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f s", seconds);
  return text;
}

// Joins with ", " and adds no trailing separator; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

// Prints one device as an indented block: a head line, a line with the sweep's counts, the refused
// units grouped by reason, the sweep's notes, and the point where it stopped answering if it did.
void PrintDevice(const SurveyedDevice& device) {
  const OrlKindFacts& kind = *device.device.kind;
  const DeviceRecord& record = device.record;
  std::string targets;
  for (const uint32_t target : device.device.targets) {
    // Each target number becomes a name such as "ZEL1"; targets {1, 3} give "ZEL1, ZEL3".
    targets += (targets.empty() ? "ZEL" : ", ZEL") + std::to_string(target);
  }
  // The unit is added only when it is nonzero and the device text does not already contain "unit",
  // so it is never said twice.
  std::cout << "  " << targets << "  " << Escape(device.device.url) << ": " << record.kind << ", "
            << Escape(record.device)
            << (record.unit != 0 && record.device.find("unit") == std::string::npos
                    ? ", unit " + std::to_string(record.unit)
                    : std::string())
            << ", timeout " << record.timeoutMs << " ms\n";
  const SweepResult& sweep = device.sweep;
  // The word is singular only for exactly one reconnection; zero and two or more take the plural.
  std::cout << "      read " << Joined(device.ranges) << ": " << sweep.bytesRead << " bytes in "
            << sweep.requests << " requests (" << sweep.refusedRequests << " refused), "
            << sweep.reconnects << (sweep.reconnects == 1 ? " reconnection, " : " reconnections, ")
            << Seconds(device.seconds) << "\n";
  // The refused units, grouped by why.
  std::map<std::string, std::vector<std::string>> refused;
  // The map sorts reasons alphabetically, so this vector keeps them in the order the runs first
  // give them. Runs with reasons B, A, B print B first, with both of its units, then A.
  std::vector<std::string> order;
  for (const RefusedRun& run : sweep.refused) {
    // The reason is counted before the operator[] below, because operator[] inserts the key and
    // would hide a first sighting.
    if (refused.count(run.why) == 0) order.push_back(run.why);
    refused[run.why].push_back(UnitsText(kind, run.place, run.units));
  }
  for (const std::string& why : order) {
    std::cout << "      refused " << Joined(refused[why]) << ": " << why << "\n";
  }
  for (const std::string& note : sweep.notes) std::cout << "      " << note << "\n";
  // An empty stopped string means the device kept answering, so no line is printed.
  if (!sweep.stopped.empty()) std::cout << "      stopped answering: " << sweep.stopped << "\n";
}

// Writes the survey record to standard output. Finish always returns true, so this printer never
// gives SurveySink::Finish a reason and never turns the exit into kCannotRun.
class SurveyTextOutput : public SurveyPrinter {
 public:
  explicit SurveyTextOutput(bool quiet) : quiet_(quiet) {}

  // Quiet drops the devices, texts and files. The tool's warnings, the findings, the summary and
  // the exit status are printed either way, with "none" under an empty heading.
  bool Finish(const SurveyRecord& record, std::string&) override {
    if (!quiet_) {
      std::cout << "devices:\n";
      for (const SurveyedDevice& device : record.devices) PrintDevice(device);
      PrintTexts(record);
      PrintFiles(record);
    }
    std::cout << "zelhost warnings (the tool's own):\n";
    if (record.warnings.empty()) std::cout << "  none\n";
    for (const TextWarning& warning : record.warnings) std::cout << "  " << warning.words << "\n";
    std::cout << "findings:\n";
    if (record.findings.empty()) std::cout << "  none\n";
    for (const std::string& finding : record.findings) std::cout << "  " << finding << "\n";
    std::size_t requests = 0;
    // The summary's request count is the sum of every device's sweep requests.
    for (const SurveyedDevice& device : record.devices) requests += device.sweep.requests;
    // Gates are counted as written only when the files were written; otherwise 0 is printed even
    // if a plan has gates.
    std::cout << "summary: " << record.devices.size()
              << (record.devices.size() == 1 ? " device, " : " devices, ") << requests
              << " requests, " << record.texts.size() << " texts found, "
              << (record.written ? record.plan.gates.size() : 0) << " gates written, "
              << record.proof.Proven() << " proven, " << Seconds(record.seconds) << "\n";
    // Reasons are added in parentheses only when the exit carries any.
    std::cout << "exit status " << StatusWords(record.exit.status)
              << (record.exit.reasons.empty() ? "" : " (" + Joined(record.exit.reasons) + ")")
              << "\n";
    return true;
  }

 private:
  // Builds one line per text index, keyed by the text's position in record.texts, and then prints
  // the texts in that order. Gate lines are filled first, then the unserved, then the unreadable,
  // so a later entry for the same index replaces an earlier one. A text with no entry prints an
  // empty line, because operator[] inserts an empty string.
  static void PrintTexts(const SurveyRecord& record) {
    std::cout << "texts:\n";
    if (record.texts.empty()) std::cout << "  none\n";
    std::map<std::size_t, std::string> told;
    const GatePlan& plan = record.plan;
    for (std::size_t g = 0; g < plan.gates.size(); ++g) {
      const PlannedGate& gate = plan.gates[g];
      std::string said = "gate \"" + gate.address + "\" on ZEL" + std::to_string(gate.target) +
                         " (swap code " + std::to_string(gate.swapCode) + ")";
      if (!gate.gate.cutWhy.empty()) said += ", cut: " + gate.gate.cutWhy;
      // Proof results are matched to gates by position and are read only when the proof ran and
      // has an entry for this gate.
      if (record.proved && g < record.proof.gates.size()) {
        const GateProof& proof = record.proof.gates[g];
        // Three outcomes: the text was proven; the read finished but gave other text; or the read
        // did not finish, with its reason.
        said += proof.proven ? ": proven"
                : proof.done ? ": read " + Quote(proof.text, '"') + " instead"
                             : ": not read: " + proof.why;
      }
      told[gate.text] = said;
    }
    for (const UnservedText& unserved : plan.unserved) {
      // The unserved text's device index picks the device whose facts explain why no gate serves
      // it.
      told[unserved.text] =
          "no gate: " +
          UnservedWords(record.devices[record.texts[unserved.text].device].device, unserved);
    }
    for (const UnreadableText& unreadable : plan.unreadable) {
      told[unreadable.text] = "no gate: " + unreadable.why;
    }
    for (std::size_t t = 0; t < record.texts.size(); ++t) {
      const SurveyText& text = record.texts[t];
      std::cout << "  " << TextWords(*record.devices[text.device].device.kind, text) << "\n"
                << "      " << told[t] << "\n";
    }
  }

  static void PrintFiles(const SurveyRecord& record) {
    std::cout << "files:\n";
    // Without written files, the section prints the reason, if one is recorded, and skips both
    // file lines and the proof.
    if (!record.written) {
      std::cout << "  none written" << (record.notWritten.empty() ? "" : ": " + record.notWritten)
                << "\n";
      return;
    }
    std::string codes;
    for (const TargetCode& code : record.plan.codes) {
      // Targets that no gate uses are left out. Codes {target 1, swap 2, 3 gates} and {target 2,
      // swap 0, no gates} give "1 = 2".
      if (code.gates == 0) continue;
      codes += (codes.empty() ? "" : ", ") + std::to_string(code.target) + " = " +
               std::to_string(code.swapCode);
    }
    // The gate list shows its gate count and, when some texts had no gate, how many of them it
    // holds as comments.
    std::cout << "  " << EscapePath(record.gateList) << ": " << record.plan.gates.size() << " gates"
              << (record.plan.unserved.empty()
                      ? ""
                      : ", " + std::to_string(record.plan.unserved.size()) + " texts as comments")
              << "\n"
              << "  " << EscapePath(record.intFile) << ": GASLENGTH=" << record.plan.width << ", "
              << codes << "\n";
    // The proof line reports what a cold start in the output folder read back; an empty INT file
    // name from the proof is shown as "no INT file".
    if (record.proved) {
      std::cout << "  proof: the driver cold-started in " << EscapePath(record.folder) << " read "
                << (record.proof.intFile.empty() ? std::string("no INT file")
                                                 : EscapePath(record.proof.intFile))
                << " (GASLENGTH " << record.proof.gasLength << ") and " << record.proof.Proven()
                << " of " << record.plan.gates.size() << " gates read their texts\n";
    }
  }

  bool quiet_;
};

}  // namespace

// The returned printer is owned by the caller and writes only when its Finish is called.
std::unique_ptr<SurveyPrinter> SurveyTextPrinter(bool quiet) {
  return std::make_unique<SurveyTextOutput>(quiet);
}

}  // namespace zelhost

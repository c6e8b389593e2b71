// zelhost run's text printer: each scenario line echoed ("> line"), its step's lines below it,
// the tool's warnings even with --quiet, and the summary.
#include <iostream>

#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/run_printer.h"

namespace zelhost {
namespace {

// Nine spaces: the two that Say adds plus the seven of "host   " or "target ". This lines
// HexView's continued lines up under the first byte.
const std::string kHexIndent(9, ' ');

// An empty transfer reads "(nothing moved)" instead of an empty hex view.
std::string ShowTarget(const Bytes& bytes) {
  return bytes.empty() ? "target (nothing moved)" : "target " + HexView(bytes, kHexIndent);
}

// Entries equal to ZEL_SWAP_CODE_NONE are left out, and when all are, the line ends "swap codes
// all 0". For example, gasLength 40 with only ZEL3 set to 2 gives "gasLength 40, swap codes
// ZEL3=2".
std::string SwapCodesLine(const DriverInstance& instance) {
  std::string codes;
  for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
    if (instance.swapTable[target] == ZEL_SWAP_CODE_NONE) continue;
    codes += " ZEL" + std::to_string(target) + "=" + std::to_string(instance.swapTable[target]);
  }
  return "gasLength " + std::to_string(instance.gasLength) + ", swap codes" +
         (codes.empty() ? " all 0" : codes);
}

// The count is length / size in integer division: strlen 10 with 2-byte elements gives count 5.
std::string DecodedLine(const DecodedGate& gate) {
  return "gate " + std::to_string(gate.gateNumber) + ": ZEL" + std::to_string(gate.target) +
         ", strlen " + std::to_string(gate.length) + ", " + std::to_string(gate.size) +
         "-byte elements, count " + std::to_string(gate.length / gate.size) + ", address part " +
         Quote(gate.addressPart) + ", exchanges " + ShowExchanges(gate.swapBytes, gate.swapWords);
}

// A note beside a line: "  (note)", or nothing.
std::string Beside(const std::string& note) { return note.empty() ? "" : "  (" + note + ")"; }

// The request's own lines, below its echoed line.
std::vector<std::string> RequestLines(const RequestRecord& record) {
  // The first line is the request's name and its numeric result; the driver's messages follow,
  // then each optional part the record carries, in a fixed order.
  std::vector<std::string> lines = {record.request + " -> " +
                                    std::to_string(record.outcome.result)};
  for (std::string& shown : MessageLines(record.outcome)) lines.push_back(std::move(shown));
  if (record.instance) lines.push_back(SwapCodesLine(*record.instance));
  if (!record.why.empty()) lines.push_back("why: " + record.why);
  if (record.decoded) lines.push_back(DecodedLine(*record.decoded));
  if (!record.failureText.empty()) lines.push_back("why: " + record.failureText);
  // Whether the call finished decides what is shown. A write always shows the host bytes and the
  // target bytes, with the partly note only when done. A read always shows the target bytes, but
  // shows the host bytes and the text only when done.
  const bool done = record.outcome.result == ZEL_RESULT_DONE;
  if (const auto& transfer = record.transfer; transfer && transfer->write) {
    lines.push_back("host   " + HexView(transfer->hostBytes, kHexIndent));
    lines.push_back(ShowTarget(transfer->targetBytes));
    if (done && !transfer->partly.empty()) lines.push_back("(" + transfer->partly + ")");
  } else if (transfer) {
    lines.push_back(ShowTarget(transfer->targetBytes));
    if (done) {
      lines.push_back("host   " + HexView(transfer->hostBytes, kHexIndent));
      lines.push_back("text   " + Quote(transfer->text, '"') + Beside(transfer->partly));
    }
  }
  if (record.info) {
    lines.push_back("name " + Quote(record.info->first, '"'));
    lines.push_back("description " + Quote(record.info->second, '"'));
  }
  return lines;
}

class RunText : public RunPrinter {
 public:
  RunText(bool quiet, std::string scenario) : quiet_(quiet), scenario_(std::move(scenario)) {}

  void Line(std::size_t, const std::string& text) override {
    if (!quiet_) std::cout << "> " << EscapeCut(text, text.size()) << "\n";
  }

  void Request(const RequestRecord& record) override {
    if (quiet_) return;
    for (const std::string& line : RequestLines(record)) Say(line);
  }

  // Any command other than echo and show is taken as intfile: the file's name, its line count and
  // a CR LF mark.
  void Note(const NoteRecord& note) override {
    if (quiet_) return;
    if (note.command == "echo") {
      Say(Escape(note.text));
    } else if (note.command == "show") {
      Say("ZEL" + std::to_string(note.target) + " " + Escape(note.text) + ", " +
          std::to_string(note.bytes.size()) + " bytes:");
      Say("  " + HexView(note.bytes, "    "));
    } else {
      Say(Escape(note.text) + ": " + std::to_string(note.lines) + " lines" +
          (note.crlf ? " with CR LF" : ""));
    }
  }

  // Printed even when quiet. Then no "> " line stands above it, so the warning carries
  // "scenario:line: " itself, unless its line is 0.
  void Warning(const LineRecord& warning) override {
    std::cout << "  warning: "
              << (quiet_ && warning.line > 0 ? scenario_ + ":" + std::to_string(warning.line) + ": "
                                             : std::string())
              << warning.text << "\n";
  }

  // Findings and why the run stopped stand on standard error (the sink's).
  void Finding(const LineRecord&) override {}
  void Stopped(const LineRecord&) override {}
  void ReadingFailed(std::size_t) override {}

  // Only a met expectation prints here, as "ok"; an unmet one comes out as a finding on standard
  // error through the sink.
  void Expectation(const ExpectationRecord& expectation) override {
    if (expectation.met && !quiet_) Say("ok");
  }

  // The summary line is printed even with --quiet, and this printer never reports a write failure.
  bool Finish(const RunSummary& summary, std::string&) override {
    std::cout << "summary: " << summary.requests << " requests, " << summary.expectations
              << " expectations, " << summary.findings << " findings, " << summary.warnings
              << " warnings" << (summary.stopped ? ", stopped" : "")
              << (summary.interrupted ? ", interrupted" : "") << "\n";
    return true;
  }

 private:
  // Each step line is indented two spaces under its echoed "> " line.
  static void Say(const std::string& text) { std::cout << "  " << text << "\n"; }

  bool quiet_;
  std::string scenario_;
};

}  // namespace

std::unique_ptr<RunPrinter> RunTextPrinter(bool quiet, const std::string& scenario) {
  return std::make_unique<RunText>(quiet, scenario);
}

}  // namespace zelhost

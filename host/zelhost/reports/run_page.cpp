// zelhost run's HTML page (--report FILE.html): the summary, then every line of the scenario in
// order with what its request did (the driver's result and messages, why, the gate as decoded,
// a picture of each transfer's bytes) and its expectations, the failed ones marked. Written as
// one file at the end, one block a line.
#include <vector>

#include "zelhost/reports/byte_picture.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/page_parts.h"
#include "zelhost/reports/run_printer.h"

namespace zelhost {
namespace {

// A page stays one that a browser opens: the first lines of a scenario, and pictures of its
// first transfers.
constexpr std::size_t kLinesShown = 10000;
// Transfers past this count are still counted in pictures_, so Finish can say that pictures
// stopped.
constexpr std::size_t kPictured = 1000;

// Blocks for the scenario line being read collect in open_; CloseLine folds them into one tbody in
// rows_ when the next Line comes or at Finish, and the page itself is built and written only in
// Finish.
class RunPage : public RunPrinter {
 public:
  RunPage(std::filesystem::path path, std::string driver, std::string scenario)
      : path_(std::move(path)), driver_(std::move(driver)), scenario_(std::move(scenario)) {}

  // True, so the records reaching this printer carry the transfer pictures and marked address
  // pieces it draws.
  bool Pictures() const override { return true; }

  void Line(std::size_t line, const std::string& text) override {
    CloseLine();
    lineNumber_ = line;
    ++lines_;
    // The scenario text, as code, is always the first block of its group.
    Add(Code(text));
  }

  void Request(const RequestRecord& record) override;

  void Note(const NoteRecord& note) override {
    if (note.command == "echo") {
      Add(Markup("<p>") + HtmlText(note.text) + "</p>");
    } else if (note.command == "show") {
      Add(Markup("<p>target ") + HtmlNumber(note.target) + ", area " + Code(note.text) + ": " +
          Code(HexBytes(note.bytes)) + "</p>");
    } else {
      // Any command other than echo and show is shown as an INT file note, with its file, line
      // count and CR LF when set.
      Add(Markup("<p>INT file ") + Code(note.text) + ": " + HtmlNumber(note.lines) + " lines" +
          (note.crlf ? Markup(", CR LF") : Markup()) + "</p>");
    }
  }

  void Warning(const LineRecord& warning) override {
    Add(Markup("<p class=\"warn\">warning: ") + HtmlText(warning.text) + "</p>");
    // Marks the line's group so the table can narrow to lines with warnings.
    Mark("warned");
  }

  void Finding(const LineRecord& finding) override {
    Add(Markup("<p class=\"bad\">finding: ") + HtmlText(finding.text) + "</p>");
    Mark("failed");
  }

  // A failed one shows as the finding it makes.
  void Expectation(const ExpectationRecord& expectation) override {
    // A met expectation shows "expected ...: ok"; the unmet one comes through Finding instead.
    if (expectation.met) {
      Add(Markup("<p class=\"good\">expected ") + HtmlText(expectation.wanted) + ": ok</p>");
    }
  }

  void Stopped(const LineRecord& why) override {
    Add(Markup("<p class=\"bad\">the run stopped here: ") + HtmlText(why.text) + "</p>");
    Mark("failed");
  }

  // Reading failed after the given line, so the block lands in that line's group and marks it
  // failed.
  void ReadingFailed(std::size_t line) override {
    Add(Markup("<p class=\"bad\">reading the scenario failed after line ") + HtmlNumber(line) +
        ": the run stopped here</p>");
    Mark("failed");
  }

  bool Finish(const RunSummary& summary, std::string& why) override;

 private:
  // Blocks given before the first Line (lines_ 0) are still kept, and they close into a group with
  // an empty place cell.
  bool Shown() const { return lines_ <= kLinesShown; }
  void Add(const Markup& block) {
    if (Shown()) open_.push_back(block);
  }
  // Each kind is recorded once per line, in the order first met, so two findings on one line give
  // the single class "failed".
  void Mark(const char* kind) {
    if (!Shown()) return;
    const std::string text = kind;
    for (const std::string& known : openKinds_) {
      if (known == text) return;
    }
    openKinds_.push_back(text);
  }
  void CloseLine();

  std::filesystem::path path_;
  std::string driver_;
  std::string scenario_;
  std::vector<Markup> rows_;            // the lines done, each a row group
  std::vector<Markup> open_;            // the blocks of the line being filled
  std::vector<std::string> openKinds_;  // its classes: "failed", "warned"
  std::size_t lineNumber_ = 0;          // its number in the scenario
  std::size_t lines_ = 0;               // lines met
  std::size_t pictures_ = 0;            // transfers drawn
};

// Nothing is emitted for a line with no blocks or past the limit.
void RunPage::CloseLine() {
  if (open_.empty() || !Shown()) return;
  // The kinds become the tbody's classes, each preceded by a space; "failed" and "warned" are the
  // names the table's data-narrow attribute offers.
  Markup kinds;
  for (const std::string& kind : openKinds_) kinds += Markup(" ") + HtmlText(kind);
  // Its place as the text and the JSON name it: FILE:LINE.
  Markup rows =
      Markup("<tbody class=\"") + kinds + "\">\n<tr><td>" +
      (lineNumber_ > 0 ? HtmlText(scenario_ + ":" + std::to_string(lineNumber_)) : Markup()) +
      "</td><td>\n";
  for (const Markup& block : open_) rows += block + "\n";
  rows_.push_back(rows + "</td></tr>\n</tbody>");
  // Emptied so that the next line starts with no blocks and no classes.
  open_.clear();
  openKinds_.clear();
}

void RunPage::Request(const RequestRecord& record) {
  const CallOutcome& outcome = record.outcome;
  // The result is shown as its number after an arrow.
  Add(Markup("<p>") + HtmlText(record.request) + " &#8594; " +
      HtmlText(std::to_string(outcome.result)) + "</p>");
  if (!outcome.messages.empty()) Add(MessagesMarkup(outcome.messages));
  if (record.instance) {
    Add(Markup("<p>width ") + HtmlText(std::to_string(record.instance->gasLength)) +
        ", swap codes " + HtmlText(SwapCodes(*record.instance)) + "</p>");
  }
  if (record.gate) {
    Add(Markup("<p>gate ") + Code(*record.gate) + ": " + AddressMarkup(record.pieces) + "</p>");
  }
  if (!record.why.empty()) Add(Markup("<p><b>why:</b> ") + HtmlText(record.why) + "</p>");
  if (const auto& gate = record.decoded) {
    Add(Markup("<p>target ") + HtmlNumber(gate->target) + ", string length " +
        HtmlNumber(gate->length) + ", element size " + HtmlNumber(gate->size) + ", address part " +
        Code(gate->addressPart) + ", exchanges " +
        HtmlText(ShowExchanges(gate->swapBytes, gate->swapWords)) + "</p>");
  }
  if (!record.failureText.empty()) {
    Add(Markup("<p><b>why:</b> ") + HtmlText(record.failureText) + "</p>");
  }
  if (const auto& transfer = record.transfer) {
    const bool done = outcome.result == ZEL_RESULT_DONE;
    if (!transfer->write && done) Add(Markup("<p>text ") + Quoted(transfer->text) + "</p>");
    if (done && !transfer->partly.empty()) {
      Add(Markup("<p class=\"warn\">") + HtmlText(transfer->partly) + "</p>");
    }
    // By the order of the tests, pictures_ counts only transfers that have a picture on a shown
    // line; from the 1,001st on none is drawn, but the count still grows.
    if (record.picture && Shown() && ++pictures_ <= kPictured) Add(BytePicture(*record.picture));
  }
  if (record.info) {
    Add(Markup("<p>name ") + Code(record.info->first) + ", description " +
        Code(record.info->second) + "</p>");
  }
}

// CloseLine must run first, or the last line's blocks would be missing from rows_.
bool RunPage::Finish(const RunSummary& summary, std::string& why) {
  CloseLine();
  HtmlPage page("zelhost run report");
  page.Add("<h1>zelhost run</h1>");
  // The summary's last cold start gives the width and swap codes of the facts, or "none" when
  // there was none.
  const std::optional<DriverInstance>& last = summary.lastColdStart;
  page.Facts({
      {"made", HtmlText(ReportTime())},
      {"zelhost", HtmlText(ZELSTR_VERSION)},
      {"driver", HtmlText(driver_)},
      {"scenario", HtmlText(summary.scenario)},
      {"last cold start", last ? HtmlText("width " + std::to_string(last->gasLength) +
                                          ", swap codes " + SwapCodes(*last))
                               : Markup("none")},
      {"requests", HtmlNumber(summary.requests)},
      {"expectations",
       HtmlNumber(summary.expectations) + " (" + HtmlNumber(summary.failed) + " failed)"},
      {"findings", HtmlNumber(summary.findings)},
      {"warnings", HtmlNumber(summary.warnings)},
      {"exit status", ExitStatusMarkup(summary.exit)},
  });
  if (summary.interrupted) {
    page.Add(Markup("<p class=\"bad\">Interrupted: the run stopped after line ") +
             HtmlNumber(summary.lines) + "; this page shows what was done up to then.</p>");
  }
  page.Add("<h2>Requests</h2>");
  // data-narrow pairs each tbody class with the label a reader picks to narrow the table.
  page.Add(
      "<table id=\"requests\" class=\"narrowable\" "
      "data-narrow=\"failed:failed;warned:with warnings\">");
  page.Add("<thead><tr><th>where</th><th>scenario line and what it did</th></tr></thead>");
  for (const Markup& rows : rows_) page.Add(rows);
  page.Add("</table>");
  // lines_ past the limit means rows are missing from the table, so the page says how many there
  // were.
  if (lines_ > kLinesShown) {
    page.Add(Markup("<p class=\"warn\">The table shows the first ") + HtmlNumber(kLinesShown) +
             " of the scenario's " + HtmlNumber(lines_) +
             " lines; the text and the JSON report show them all.</p>");
  }
  if (pictures_ > kPictured) {
    page.Add(Markup("<p>Pictures are drawn for the first ") + HtmlNumber(kPictured) +
             " transfers.</p>");
  }
  // Returns false, with why set by WritePage, when the file cannot be written.
  return WritePage(path_, page.Finish(), why);
}

}  // namespace

// driver is what GetZelInfo says of the loaded driver; the scenario name prefixes each row's
// place.
std::unique_ptr<RunPrinter> RunPagePrinter(std::filesystem::path path, std::string driver,
                                           std::string scenario) {
  return std::make_unique<RunPage>(std::move(path), std::move(driver), std::move(scenario));
}

}  // namespace zelhost

// zelhost check's HTML page (--report FILE.html): the summary, a table of the gates that can be
// narrowed to refused gates, warnings or proposals, and per gate its address string with its
// fields marked, the INT line behind its swap code, the driver's messages and why, and with
// --live a picture of the bytes read and what was proposed and read back. Written as one file
// at the end, one block a line.
#include <vector>

#include "zelhost/reports/byte_picture.h"
#include "zelhost/reports/check_printer.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/page_parts.h"

namespace zelhost {
namespace {

// A page stays one that a browser opens: the table holds the first gates, and the first of
// them have pictures.
constexpr std::size_t kGatesShown = 10000;
// Gates numbered above this in arrival order get table rows but no byte picture.
constexpr std::size_t kGatesPictured = 1000;

// Buffers everything in memory and builds the whole page in Finish. Abort writes nothing, so an
// aborted check leaves no page.
class CheckPage : public CheckPrinter {
 public:
  CheckPage(std::filesystem::path path, std::string driver)
      : path_(std::move(path)), driver_(std::move(driver)) {}

  void ColdStart(const ColdStartRecord& start) override {
    // The whole record is copied because Finish and SwapCodeSource read its devices, INT lines and
    // entries after the cold start.
    start_ = start;
    // Each fault the driver reports, with its why beside it, as the text report shows them.
    std::size_t fault = 0;
    for (const DriverMessage& message : start.outcome.messages) {
      Markup shown = Code(ShowMessage(message.messageClass, message.text));
      if (message.messageClass == ZEL_CLASS_FAULT && fault < start.faults.size()) {
        shown += Markup("<br><b>why:</b> ") + HtmlText(start.faults[fault++]);
      }
      coldStartMessages_.push_back(shown);
    }
  }

  void GatesBegin(bool) override {}

  void Gate(const GateRecord& gate) override {
    // gates_ counts every gate, including those past kGatesShown, so Finish can report the total.
    // GateRows sees the already incremented count as the gate's 1-based number.
    if (++gates_ > kGatesShown) return;
    rows_.push_back(GateRows(gate));
  }

  void Listings(const CheckListings& listings) override { listings_ = listings; }

  bool Finish(const Warnings& warnings, const CheckSummary& summary, std::string& why) override;

  void Abort(const std::string&) override {}

 private:
  Markup GateRows(const GateRecord& record) const;
  Markup DeviceAnswered(uint32_t target) const;
  Markup SwapCodeSource(const GateFacts& gate) const;

  std::filesystem::path path_;
  std::string driver_;
  ColdStartRecord start_;
  std::vector<Markup> coldStartMessages_;  // each message, and a fault's why
  std::size_t gates_ = 0;
  std::vector<Markup> rows_;  // each gate's row group, its lines apart
  CheckListings listings_;
};

// What the device of target did: "; answered 5 of 5 reads", or why its later gates went unread.
Markup CheckPage::DeviceAnswered(uint32_t target) const {
  // Uses the first device whose target matches. If no device matches, the result is "; no gate
  // read".
  for (const DeviceOutcome& device : listings_.devices) {
    if (device.target != target) continue;
    Markup said = Markup("; answered ") + HtmlNumber(device.answered) + " of " +
                  HtmlNumber(device.reads) + " reads";
    // A non-empty silent text means the device stopped answering, so later gates of that target
    // were not read.
    if (!device.silent.empty()) {
      said += Markup(" <span class=\"bad\">(did not answer ") + HtmlText(device.silent) + "; " +
              HtmlNumber(device.notRead) + " later gates not read)</span>";
    }
    return said;
  }
  return Markup("; no gate read");
}

// Where a gate's swap code comes from: its target's line of the INT file, or the default.
Markup CheckPage::SwapCodeSource(const GateFacts& gate) const {
  const auto entry = start_.entryLines.find(gate.target);
  if (entry != start_.entryLines.end() && entry->second >= 1 &&
      entry->second <= start_.intLines.size()) {
    return HtmlText(start_.intFile + " line " + std::to_string(entry->second)) + ": " +
           Code(start_.intLines[entry->second - 1]);
  }
  // Falls back to the default. The wording depends on whether an INT file was found at all.
  return start_.intFile.empty()
             ? Markup("no INT file (the default)")
             : Markup("no entry of ") + HtmlText(start_.intFile) + " (the default)";
}

Markup CheckPage::GateRows(const GateRecord& record) const {
  const GateFacts& gate = record.facts;
  const bool proposed = gate.live && gate.live->proposal.has_value();
  std::vector<Markup> kinds;
  // The kinds become classes on the tbody, which the table's data-narrow filters match. One gate
  // can carry several kinds.
  if (!gate.Accepted()) kinds.push_back("refused");
  if (!record.warnings.empty()) kinds.push_back("warned");
  if (proposed) kinds.push_back("proposed");
  // A cut address line gets a note with its full length in characters.
  Markup rows = Markup("<tbody class=\"") + Joined(kinds, " ") + "\">\n<tr><td>" +
                HtmlNumber(gate.gateNumber) + "</td><td>" + AddressMarkup(gate.pieces) +
                (gate.line.Cut() ? Markup(" <span class=\"warn\">(cut: ") +
                                       HtmlNumber(gate.line.length) + " characters in all)</span>"
                                 : Markup()) +
                "</td><td>" + HtmlText(gate.line.where) + "</td>";
  if (!gate.Accepted()) {
    // A refused gate has one cell spanning the four field columns, which keeps the row at the
    // header's seven columns.
    rows += "<td colspan=\"4\" class=\"bad\">refused</td></tr>\n";
  } else {
    rows += Markup("<td>") + HtmlNumber(gate.target) + "</td><td>" + HtmlNumber(gate.length) +
            "</td><td>" + HtmlNumber(gate.size) + "</td><td>" + HtmlNumber(gate.swapCode) + " (" +
            HtmlText(ShowExchanges(gate.swapBytes, gate.swapWords)) + ")</td></tr>\n";
  }
  std::vector<Markup> detail;
  if (!gate.messages.empty()) detail.push_back(MessagesMarkup(gate.messages));
  if (!gate.why.empty()) detail.push_back(Markup("<p><b>why:</b> ") + HtmlText(gate.why) + "</p>");
  if (gate.Accepted()) {
    detail.push_back(Markup("<p>address part as the target received it: ") +
                     Code(gate.addressPart) + "; swap code " + HtmlNumber(gate.swapCode) +
                     " from " + SwapCodeSource(gate) + "</p>");
  }
  // Because gates_ was incremented in Gate first, gate 1000 still gets its picture and gate 1001
  // does not.
  const bool pictured = gates_ <= kGatesPictured;
  if (gate.Accepted() && !gate.live && pictured && gate.picture) {
    detail.push_back(
        "<p>the exchanges of a read: each host byte and the target byte it comes from</p>");
    detail.push_back(BytePicture(*gate.picture));
  }
  if (gate.live) {
    const LiveRead& read = *gate.live;
    // The "notRead" kind is tested before the result, so a read that was never made shows its
    // reason rather than result codes.
    if (read.failureKind == "notRead") {
      detail.push_back(Markup("<p class=\"bad\">live read not made</p>"));
      detail.push_back(Markup("<p><b>why:</b> ") + HtmlText(read.why) + "</p>");
    } else if (read.result != ZEL_RESULT_DONE) {
      detail.push_back(Markup("<p class=\"bad\">live read failed (") + HtmlNumber(read.result) +
                       ", rc " + HtmlNumber(read.blockResult) + ")</p>");
      if (!read.messages.empty()) detail.push_back(MessagesMarkup(read.messages));
      if (!read.why.empty()) {
        detail.push_back(Markup("<p><b>why:</b> ") + HtmlText(read.why) + "</p>");
      }
    } else {
      detail.push_back(
          Markup("<p>live: the host reads ") + Quoted(read.text) + " under swap code " +
          HtmlNumber(gate.swapCode) + " from the target's " + Code(HexBytes(read.targetBytes)) +
          (read.partly.empty()
               ? Markup()
               : Markup(" <span class=\"warn\">(") + HtmlText(read.partly) + ")</span>") +
          "</p>");
      if (pictured && gate.picture) detail.push_back(BytePicture(*gate.picture));
      // A proposal shows its read-back text marked proven or not, or the reason the read back
      // failed.
      if (read.proposal) {
        const Proposal& proposal = *read.proposal;
        detail.push_back(
            Markup("<p>proposed (") + HtmlText(read.proposalKind) + "): " + Code(proposal.address) +
            " with swap code " + HtmlNumber(proposal.swapCode) + "; read back: " +
            (proposal.back.done
                 ? Quoted(proposal.back.text) +
                       (proposal.Proven(read.text)
                            ? Markup(" <span class=\"good\">proven</span>")
                            : Markup(" <span class=\"bad\">not what was promised</span>"))
                 : Markup("<span class=\"bad\">failed: ") + HtmlText(proposal.back.why) +
                       "</span>") +
            "</p>");
      }
    }
  }
  if (!record.warnings.empty()) {
    Markup list = "<ul class=\"warnings\">";
    for (const Warning& warning : record.warnings) {
      list += Markup("<li class=\"warn\">") + HtmlText(warning.text) + "</li>";
    }
    detail.push_back(list + "</ul>");
  }
  // The detail row leaves the gate-number column empty and spans the other six columns.
  rows += "<tr class=\"detail\"><td></td><td colspan=\"6\">\n";
  for (const Markup& block : detail) rows += block + "\n";
  return rows + "</td></tr>\n</tbody>";
}

bool CheckPage::Finish(const Warnings& warnings, const CheckSummary& summary, std::string& why) {
  // Builds the page in order: facts, devices, interruption, cold start, gate table, truncation
  // notes, listings, warnings. It returns whatever WritePage returns.
  HtmlPage page("zelhost check report");
  page.Add("<h1>zelhost check</h1>");
  // The two live-read facts show this text when the check made no live reads.
  const Markup noLiveReads = "(no live reads)";
  page.Facts({
      {"made", HtmlText(ReportTime())},
      {"zelhost", HtmlText(ZELSTR_VERSION)},
      {"driver", HtmlText(driver_)},
      {"INT file", start_.intFile.empty() ? Markup("none found (every target keeps swap code 0)")
                                          : HtmlText(start_.intFile)},
      {"width (GASLENGTH)", HtmlNumber(static_cast<unsigned>(start_.instance.gasLength))},
      {"swap codes", Code(SwapCodes(start_.instance))},
      {"gates", HtmlNumber(summary.gates)},
      {"refused", HtmlNumber(summary.refused)},
      {"warnings", HtmlNumber(warnings.Total())},
      {"live reads failed", summary.readLive ? HtmlNumber(summary.liveReadsFailed) : noLiveReads},
      {"proposals", summary.readLive ? HtmlNumber(summary.proposals) : noLiveReads},
      {"exit status", ExitStatusMarkup(summary.exit)},
  });
  if (!start_.devices.empty()) {
    page.Add("<h2>Devices</h2>");
    page.Add("<ul>");
    for (const DeviceRecord& device : start_.devices) {
      page.Add(Markup("<li>ZEL") + HtmlNumber(device.target) + ": " + Code(device.url) + ", " +
               HtmlText(device.kind + ", " + device.device) +
               (device.unit != 0 && device.device.find("unit") == std::string::npos
                    ? Markup(", unit ") + HtmlNumber(device.unit)
                    : Markup()) +
               ", timeout " + HtmlNumber(device.timeoutMs) + " ms" + DeviceAnswered(device.target) +
               "</li>");
    }
    page.Add("</ul>");
  }
  if (summary.interrupted) {
    page.Add(Markup("<p class=\"bad\">Interrupted: the check stopped after ") +
             HtmlNumber(summary.gates) +
             " gates; this page shows what was checked up to then.</p>");
  }
  page.Add("<h2>Cold start</h2>");
  for (const std::string& note : start_.notes) page.Add(Markup("<p>") + HtmlText(note) + "</p>");
  page.Add("<ul class=\"messages\">");
  for (const Markup& message : coldStartMessages_) page.Add(Markup("<li>") + message + "</li>");
  page.Add("</ul>");
  page.Add("<h2>Gates</h2>");
  page.Add(
      "<table id=\"gates\" class=\"narrowable\" "
      "data-narrow=\"refused:refused;warned:with warnings;proposed:with proposals\">");
  page.Add(
      "<thead><tr><th>gate</th><th>address string</th><th>from</th><th>target</th>"
      "<th>length</th><th>element size</th><th>swap code</th></tr></thead>");
  for (const Markup& rows : rows_) page.Add(rows);
  page.Add("</table>");
  // These notes use the total in gates_, which counts gates beyond those kept in rows_.
  if (gates_ > kGatesPictured) {
    page.Add(Markup("<p>Pictures are drawn for the first ") + HtmlNumber(kGatesPictured) +
             " gates.</p>");
  }
  if (gates_ > kGatesShown) {
    page.Add(Markup("<p class=\"warn\">The table shows the first ") + HtmlNumber(kGatesShown) +
             " of the " + HtmlNumber(gates_) +
             " gates; the text and the JSON report show them all.</p>");
  }
  // Merges the listings into one list of plain lines: blank lines, bad lines, empty gate lists,
  // unread targets, then unread gates.
  std::vector<std::string> listed = listings_.blankLines;
  for (const std::string& line : listings_.badLines) listed.push_back(line);
  for (const std::string& list : listings_.emptyGateLists) {
    listed.push_back(list + ": no gate address string in it");
  }
  for (const LiveTarget& live : listings_.unreadTargets) {
    listed.push_back("--target " + std::to_string(live.target) + "=" + live.url +
                     ": no gate of it was read");
  }
  if (listings_.unreadGates > 0) {
    std::string targets;
    for (const uint32_t target : listings_.unservedTargets) {
      // Joins the targets as "ZEL1, ZEL3".
      targets += (targets.empty() ? "ZEL" : ", ZEL") + std::to_string(target);
    }
    listed.push_back(std::to_string(listings_.unreadGates) + " gates not read: no --target for " +
                     targets);
  }
  if (!listed.empty()) {
    page.Add("<h2>Lines, gates and devices that checked nothing</h2>");
    page.Add("<ul class=\"warnings\">");
    for (const std::string& line : listed) page.Add(Markup("<li>") + HtmlText(line) + "</li>");
    page.Add("</ul>");
  }
  page.Add("<h2>Warnings</h2>");
  if (warnings.Total() == 0) {
    page.Add("<p>none</p>");
  } else {
    page.Add("<ul class=\"warnings\">");
    for (const Warning& warning : warnings.Shown()) {
      page.Add(Markup("<li><b>") + HtmlText(warning.where) + "</b>: " + HtmlText(warning.text) +
               "</li>");
    }
    // Warnings left out of Shown are summed up once per kind, with their count.
    for (const auto& [kind, count] : warnings.Unshown()) {
      page.Add(Markup("<li>and ") + HtmlNumber(count) + " more &#39;" + HtmlText(kind) +
               "&#39; warnings</li>");
    }
    page.Add("</ul>");
  }
  return WritePage(path_, page.Finish(), why);
}

}  // namespace

// Creates the page printer, which writes to path on Finish.
std::unique_ptr<CheckPrinter> CheckPagePrinter(std::filesystem::path path, std::string driver) {
  return std::make_unique<CheckPage>(std::move(path), std::move(driver));
}

}  // namespace zelhost

// zelhost run's HTML report.
#include "zelhost/reports/run_page.h"

#include "zelhost/analysis/bytes_moved.h"
#include "zelhost/reports/byte_picture.h"
#include "zelhost/reports/check_page.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/html_text.h"

namespace zelhost {
namespace {

// A page stays one that a browser opens: the first lines of a scenario, and pictures of its
// first transfers.
constexpr std::size_t kLinesShown = 10000;
constexpr std::size_t kPictured = 1000;

std::string Code(const std::string& text) { return "<code>" + HtmlText(text) + "</code>"; }

std::string SwapCodes(const DriverInstance& instance) {
  std::string codes;
  for (unsigned target = 0; target <= ZEL_MAX_TARGET_NUMBER; ++target) {
    codes += (target == 0 ? "" : " ") + std::to_string(target) + "=" +
             std::to_string(instance.swapTable[target]);
  }
  return codes;
}

}  // namespace

RunPage::RunPage(std::filesystem::path path, std::string scenario, std::string driver)
    : path_(std::move(path)), scenario_(std::move(scenario)), driver_(std::move(driver)) {}

bool RunPage::Shown() const { return lineNumber_ <= kLinesShown; }

void RunPage::CloseLine() {
  if ((lineNumber_ == 0 && open_.empty()) || !Shown()) return;
  rows_ += "<tbody class=\"" + openKinds_ + "\"><tr><td>" +
           (lineNumber_ > 0 ? std::to_string(lineNumber_) : std::string()) + "</td><td>" + open_ +
           "</td></tr></tbody>";
  open_.clear();
  openKinds_.clear();
}

void RunPage::Line(const std::string& text) {
  CloseLine();
  ++lineNumber_;
  open_ = Code(text);
}

void RunPage::Request(const RequestRecord& record) {
  if (record.instance) {
    width_ = record.instance->gasLength;
    coldStart_ = "width " + std::to_string(record.instance->gasLength) + ", swap codes " +
                 SwapCodes(*record.instance);
  }
  if (const auto& gate = record.decoded) {
    gates_[*record.gate] = *gate;
  } else if (record.gate) {
    gates_.erase(*record.gate);
  }
  if (!Shown()) return;
  const CallOutcome& outcome = record.outcome;
  open_ += "<p>" + HtmlText(record.request) + " &#8594; " + std::to_string(outcome.result) + "</p>";
  if (!outcome.messages.empty()) {
    open_ += "<ul class=\"messages\">";
    for (const DriverMessage& message : outcome.messages) {
      open_ += "<li>" + Code(ShowMessage(message.messageClass, message.text)) + "</li>";
    }
    open_ += "</ul>";
  }
  if (record.instance) open_ += "<p>" + HtmlText(coldStart_) + "</p>";
  if (record.gate) {
    open_ +=
        "<p>gate " + Code(*record.gate) + ": " + AddressMarkup(record.address, width_) + "</p>";
  }
  if (!record.why.empty()) open_ += "<p><b>why:</b> " + HtmlText(record.why) + "</p>";
  if (const auto& gate = record.decoded) {
    open_ += "<p>target " + std::to_string(gate->target) + ", string length " +
             std::to_string(gate->length) + ", element size " + std::to_string(gate->size) +
             ", address part " + Code(gate->addressPart) + ", exchanges " +
             HtmlText(ShowExchanges(gate->size, gate->swapCode)) + "</p>";
  }
  if (!record.failureText.empty()) {
    open_ += "<p><b>why:</b> " + HtmlText(record.failureText) + "</p>";
  }
  if (const auto& transfer = record.transfer) {
    const auto found = gates_.find(transfer->gate);
    const bool done = outcome.result == ZEL_RESULT_DONE;
    if (!transfer->write && done) {
      open_ += "<p>text <code>&quot;" + HtmlText(transfer->text) + "&quot;</code></p>";
    }
    const std::string partly =
        done ? PartlyMoved(transfer->write, static_cast<uint32_t>(transfer->targetBytes.size()),
                           transfer->length)
             : "";
    if (!partly.empty()) open_ += "<p class=\"warn\">" + HtmlText(partly) + "</p>";
    if (found != gates_.end() && (done || transfer->write) && ++pictures_ <= kPictured) {
      open_ += BytePicture({transfer->targetBytes, transfer->length, found->second.size,
                            found->second.swapCode, transfer->hostBytes, false, transfer->write});
    }
  }
  if (record.info) {
    open_ += "<p>name " + Code(record.info->first) + ", description " + Code(record.info->second) +
             "</p>";
  }
}

void RunPage::Note(const NoteRecord& note) {
  if (!Shown()) return;
  if (note.command == "echo") {
    open_ += "<p>" + HtmlText(note.text) + "</p>";
  } else if (note.command == "show") {
    open_ += "<p>target " + std::to_string(note.target) + ", area " + Code(note.text) + ": " +
             Code(HexBytes(note.bytes)) + "</p>";
  } else {
    open_ += "<p>INT file " + Code(note.text) + ": " + std::to_string(note.lines) + " lines" +
             (note.crlf ? ", CR LF" : "") + "</p>";
  }
}

void RunPage::Warn(std::size_t, const std::string& what) {
  if (!Shown()) return;
  open_ += "<p class=\"warn\">warning: " + HtmlText(what) + "</p>";
  if (openKinds_.find("warned") == std::string::npos) openKinds_ += " warned";
}

void RunPage::Finding(std::size_t, const std::string& what) {
  if (!Shown()) return;
  open_ += "<p class=\"bad\">finding: " + HtmlText(what) + "</p>";
  if (openKinds_.find("failed") == std::string::npos) openKinds_ += " failed";
}

void RunPage::Expectation(std::size_t, bool met, const std::string& wanted,
                          const std::string& came) {
  if (!Shown()) return;
  if (met) {
    open_ += "<p class=\"good\">expected " + HtmlText(wanted) + ": ok</p>";
  } else {
    open_ += "<p class=\"bad\">expected " + HtmlText(wanted) + ", got " + HtmlText(came) + "</p>";
    if (openKinds_.find("failed") == std::string::npos) openKinds_ += " failed";
  }
}

void RunPage::Stopped(std::size_t, const std::string& why) {
  if (!Shown()) return;
  open_ += "<p class=\"bad\">the run stopped here: " + HtmlText(why) + "</p>";
  if (openKinds_.find("failed") == std::string::npos) openKinds_ += " failed";
}

bool RunPage::Finish(int status, const Counts& counts, std::string& why) {
  CloseLine();
  HtmlPage page("zelhost run report");
  std::string& body = page.Body();
  body += "<h1>zelhost run</h1>";
  page.Facts({
      {"made", HtmlText(ReportTime())},
      {"zelhost", HtmlText(ZELSTR_VERSION)},
      {"driver", HtmlText(driver_)},
      {"scenario", HtmlText(scenario_)},
      {"last cold start", coldStart_.empty() ? "none" : HtmlText(coldStart_)},
      {"requests", std::to_string(counts.requests)},
      {"expectations",
       std::to_string(counts.expectations) + " (" + std::to_string(counts.failed) + " failed)"},
      {"findings", std::to_string(counts.findings)},
      {"warnings", std::to_string(counts.warnings)},
      {"exit status", "<span class=\"" + std::string(status == 0 ? "good" : "bad") + "\">" +
                          HtmlText(StatusWords(status)) + "</span>"},
  });
  body +=
      "<h2>Requests</h2><table id=\"requests\" class=\"narrowable\" "
      "data-narrow=\"failed:failed;warned:with warnings\"><thead><tr><th>line</th>"
      "<th>scenario line and what it did</th></tr></thead>" +
      rows_ + "</table>";
  if (lineNumber_ > kLinesShown) {
    body += "<p class=\"warn\">The table shows the first " + std::to_string(kLinesShown) +
            " of the scenario's " + std::to_string(lineNumber_) +
            " lines; the text and the JSON report show them all.</p>";
  }
  if (pictures_ > kPictured) {
    body += "<p>Pictures are drawn for the first " + std::to_string(kPictured) + " transfers.</p>";
  }
  return WritePage(path_, page.Finish(), why);
}

}  // namespace zelhost

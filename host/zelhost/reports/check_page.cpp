// zelhost check's HTML report.
#include "zelhost/reports/check_page.h"

#include <algorithm>
#include <fstream>

#include "zelhost/reports/byte_picture.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/exit_status.h"
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/html_text.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

constexpr std::size_t kIntLinesKept = 10000;
// A page stays one that a browser opens: the table holds the first gates, and the first of
// them have pictures.
constexpr std::size_t kGatesShown = 10000;
constexpr std::size_t kGatesPictured = 1000;
constexpr std::size_t kIntLineShown = 200;

std::string Span(const std::string& cssClass, const std::string& title, const std::string& text) {
  return "<span class=\"" + cssClass + "\" title=\"" + HtmlText(title) + "\">" + HtmlText(text) +
         "</span>";
}

std::string MessagesMarkup(const std::vector<DriverMessage>& messages) {
  if (messages.empty()) return "";
  std::string out = "<ul class=\"messages\">";
  for (const DriverMessage& message : messages) {
    out +=
        "<li><code>" + HtmlText(ShowMessage(message.messageClass, message.text)) + "</code></li>";
  }
  return out + "</ul>";
}

std::string Hex(const Bytes& bytes) { return HtmlText(HexBytes(bytes)); }

}  // namespace

std::string AddressMarkup(const std::string& address, int32_t width) {
  const zelstr::GateAddress decoded =
      zelstr::DecodeGateAddress(address.c_str(), address.size(), width);
  if (decoded.fault == zelstr::AddressFault::kLength) {
    return "<span class=\"address\">" + Span("rest", "not width + 5 characters", address) +
           "</span>";
  }
  struct Piece {
    std::size_t from;
    std::size_t to;
    const char* cssClass;
    const char* title;
  };
  const auto field = [&](const zelstr::AddressField& f, const char* cssClass, const char* title) {
    return Piece{static_cast<std::size_t>(f.column),
                 static_cast<std::size_t>(std::max(f.end, f.column + f.digits)), cssClass, title};
  };
  std::vector<Piece> pieces = {{0, static_cast<std::size_t>(width), "part", "address part"}};
  if (decoded.target.column > 0 || decoded.target.read) {
    pieces.push_back(field(decoded.target, "target", "target number"));
  }
  if (decoded.fault != zelstr::AddressFault::kTarget) {
    pieces.push_back(field(decoded.stringLength, "length", "string length"));
    if (decoded.fault != zelstr::AddressFault::kStringLength) {
      pieces.push_back(field(decoded.elementSize, "size", "element size"));
    }
  }
  std::string out = "<span class=\"address\">";
  std::size_t at = 0;
  for (const Piece& piece : pieces) {
    const std::size_t from = std::max(at, std::min(piece.from, address.size()));
    const std::size_t to = std::min(piece.to, address.size());
    if (from > at) out += Span("rest", "", address.substr(at, from - at));
    if (to > from) out += Span(piece.cssClass, piece.title, address.substr(from, to - from));
    at = std::max(at, to);
  }
  if (at < address.size()) out += Span("rest", "not read", address.substr(at));
  return out + "</span>";
}

std::string StatusWords(int status) {
  switch (status) {
    case kClean:
      return "0: clean";
    case kFindings:
      return "1: findings";
    default:
      return std::to_string(status) + ": could not run";
  }
}

CheckPage::CheckPage(std::filesystem::path path, std::string driver)
    : path_(std::move(path)), driver_(std::move(driver)) {}

void CheckPage::ColdStart(const ColdStartFacts& start, const IntFileFacts& facts) {
  intFile_ = start.intFile;
  facts_ = facts;
  width_ = start.instance->gasLength;
  for (uint32_t target = 0; target <= ZEL_MAX_TARGET_NUMBER; ++target) {
    swapCodes_ += (target == 0 ? "" : " ") + std::to_string(target) + "=" +
                  std::to_string(start.instance->swapTable[target]);
  }
  // Each fault the driver reports, with its why beside it, as the text report shows them.
  std::size_t fault = 0;
  for (const DriverMessage& message : start.outcome.messages) {
    std::string shown =
        "<code>" + HtmlText(ShowMessage(message.messageClass, message.text)) + "</code>";
    if (message.messageClass == ZEL_CLASS_FAULT && fault < start.faults.size()) {
      shown += "<br><b>why:</b> " + HtmlText(start.faults[fault++]);
    }
    coldStartMessages_.push_back(shown);
  }
  for (const std::string& note : start.notes) coldStartNotes_.push_back(HtmlText(note));
  if (!intFile_.empty()) {
    std::ifstream in(std::filesystem::path(start.directory) / intFile_, std::ios::binary);
    std::string line;
    while (intLines_.size() < kIntLinesKept && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      intLines_.push_back(line.substr(0, kIntLineShown));
    }
  }
}

void CheckPage::Gate(const GateFacts& gate, const Warnings& warnings) {
  if (++gates_ > kGatesShown) return;
  std::vector<const Warning*> warned;
  for (const Warning& warning : warnings.Shown()) {
    if (warning.where == gate.line.where) warned.push_back(&warning);
  }
  rows_ += GateRows(gate, warned);
}

std::string CheckPage::GateRows(const GateFacts& gate,
                                const std::vector<const Warning*>& warned) const {
  const bool proposed = gate.live && gate.live->proposal.has_value();
  std::string kinds = !gate.Accepted() ? "refused" : "";
  if (!warned.empty()) kinds += std::string(kinds.empty() ? "" : " ") + "warned";
  if (proposed) kinds += std::string(kinds.empty() ? "" : " ") + "proposed";
  std::string rows = "<tbody class=\"" + kinds + "\"><tr>";
  rows += "<td>" + std::to_string(gate.gateNumber) + "</td>";
  rows += "<td>" + AddressMarkup(gate.line.address, static_cast<int32_t>(width_)) +
          (gate.line.Cut() ? " <span class=\"warn\">(cut: " + std::to_string(gate.line.length) +
                                 " characters in all)</span>"
                           : "") +
          "</td>";
  rows += "<td>" + HtmlText(gate.line.where) + "</td>";
  if (!gate.Accepted()) {
    rows += "<td colspan=\"4\" class=\"bad\">refused</td></tr>";
  } else {
    rows += "<td>" + std::to_string(gate.target) + "</td><td>" + std::to_string(gate.length) +
            "</td><td>" + std::to_string(gate.size) + "</td><td>" +
            std::to_string(unsigned{gate.swapCode}) + " (" +
            HtmlText(ShowExchanges(gate.size, gate.swapCode)) + ")</td></tr>";
  }
  rows += "<tr class=\"detail\"><td></td><td colspan=\"6\">";
  rows += MessagesMarkup(gate.messages);
  if (!gate.why.empty()) rows += "<p><b>why:</b> " + HtmlText(gate.why) + "</p>";
  if (gate.Accepted()) {
    rows += "<p>address part as the target received it: <code>" + HtmlText(gate.addressPart) +
            "</code>; swap code " + std::to_string(unsigned{gate.swapCode}) + " from ";
    const auto entry = facts_.entryLines.find(gate.target);
    if (entry != facts_.entryLines.end() && entry->second >= 1 &&
        entry->second <= intLines_.size()) {
      rows += HtmlText(intFile_) + " line " + std::to_string(entry->second) + ": <code>" +
              HtmlText(intLines_[entry->second - 1]) + "</code>";
    } else {
      rows += intFile_.empty() ? "no INT file (the default)"
                               : "no entry of " + HtmlText(intFile_) + " (the default)";
    }
    rows += "</p>";
  }
  const bool pictured = gates_ <= kGatesPictured;
  if (gate.Accepted() && !gate.live && pictured) {
    rows += "<p>the exchanges of a read: each host byte and the target byte it comes from</p>" +
            BytePicture({{}, gate.length, gate.size, gate.swapCode, {}, true});
  }
  if (gate.live) {
    const LiveRead& read = *gate.live;
    if (read.result != ZEL_RESULT_DONE) {
      rows += "<p class=\"bad\">live read failed (" + std::to_string(read.result) + ")</p>" +
              MessagesMarkup(read.messages);
      if (!read.why.empty()) rows += "<p><b>why:</b> " + HtmlText(read.why) + "</p>";
    } else {
      // The host's buffer as the driver left it: the target's bytes in a zeroed buffer, put in
      // the host's order by the driver's own exchanges.
      char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
      std::copy_n(read.targetBytes.begin(),
                  std::min<std::size_t>(read.targetBytes.size(), ZEL_MAX_STRING_LENGTH), buffer);
      zelstr::ToHostOrder(zelstr::ExchangesFor(gate.size, gate.swapCode), buffer);
      const Bytes host(buffer, buffer + gate.length);
      rows +=
          "<p>live: the host reads <code>&quot;" + HtmlText(read.text) +
          "&quot;</code> under swap code " + std::to_string(unsigned{gate.swapCode}) +
          " from the target's <code>" + Hex(read.targetBytes) + "</code>" +
          (read.partly.empty() ? ""
                               : " <span class=\"warn\">(" + HtmlText(read.partly) + ")</span>") +
          "</p>";
      if (pictured) {
        rows += BytePicture({read.targetBytes, gate.length, gate.size, gate.swapCode, host});
      }
      if (read.proposal) {
        const Proposal& proposal = *read.proposal;
        rows += "<p>proposed (" + HtmlText(read.proposalKind) + "): <code>" +
                HtmlText(proposal.address) + "</code> with swap code " +
                std::to_string(proposal.swapCode) + "; read back: " +
                (proposal.back.done
                     ? "<code>&quot;" + HtmlText(proposal.back.text) + "&quot;</code>" +
                           (proposal.Proven(read.text)
                                ? " <span class=\"good\">proven</span>"
                                : " <span class=\"bad\">not what was promised</span>")
                     : "<span class=\"bad\">failed: " + HtmlText(proposal.back.why) + "</span>") +
                "</p>";
      }
    }
  }
  if (!warned.empty()) {
    rows += "<ul class=\"warnings\">";
    for (const Warning* warning : warned)
      rows += "<li class=\"warn\">" + HtmlText(warning->text) + "</li>";
    rows += "</ul>";
  }
  return rows + "</td></tr></tbody>";
}

bool CheckPage::Finish(const Warnings& warnings, const CheckSummary& summary, int status,
                       std::string& why) {
  HtmlPage page("zelhost check report");
  std::string& body = page.Body();
  body += "<h1>zelhost check</h1>";
  page.Facts({
      {"made", HtmlText(ReportTime())},
      {"zelhost", HtmlText(ZELSTR_VERSION)},
      {"driver", HtmlText(driver_)},
      {"INT file",
       intFile_.empty() ? "none found (every target keeps swap code 0)" : HtmlText(intFile_)},
      {"width (GASLENGTH)", std::to_string(width_)},
      {"swap codes", "<code>" + HtmlText(swapCodes_) + "</code>"},
      {"gates", std::to_string(summary.gates)},
      {"refused", std::to_string(summary.refused)},
      {"warnings", std::to_string(warnings.Total())},
      {"live reads failed",
       summary.readLive ? std::to_string(summary.liveReadsFailed) : "(no live reads)"},
      {"proposals", summary.readLive ? std::to_string(summary.proposals) : "(no live reads)"},
      {"exit status", "<span class=\"" + std::string(status == kClean ? "good" : "bad") + "\">" +
                          HtmlText(StatusWords(status)) + "</span>"},
  });
  body += "<h2>Cold start</h2>";
  for (const std::string& note : coldStartNotes_) body += "<p>" + note + "</p>";
  body += "<ul class=\"messages\">";
  for (const std::string& message : coldStartMessages_) body += "<li>" + message + "</li>";
  body += "</ul>";
  body +=
      "<h2>Gates</h2><table id=\"gates\" class=\"narrowable\" "
      "data-narrow=\"refused:refused;warned:with warnings;proposed:with "
      "proposals\"><thead><tr><th>gate</th><th>address string</th>"
      "<th>from</th><th>target</th><th>length</th><th>element size</th><th>swap code</th>"
      "</tr></thead>";
  body += rows_ + "</table>";
  if (gates_ > kGatesPictured) {
    body += "<p>Pictures are drawn for the first " + std::to_string(kGatesPictured) + " gates.</p>";
  }
  if (gates_ > kGatesShown) {
    body += "<p class=\"warn\">The table shows the first " + std::to_string(kGatesShown) +
            " of the " + std::to_string(gates_) +
            " gates; the text and the JSON report show them all.</p>";
  }
  body += "<h2>Warnings</h2>";
  if (warnings.Total() == 0) {
    body += "<p>none</p>";
  } else {
    body += "<ul class=\"warnings\">";
    for (const Warning& warning : warnings.Shown()) {
      body += "<li><b>" + HtmlText(warning.where) + "</b>: " + HtmlText(warning.text) + "</li>";
    }
    for (const auto& [kind, count] : warnings.Unshown()) {
      body += "<li>and " + std::to_string(count) + " more &#39;" + HtmlText(kind) +
              "&#39; warnings</li>";
    }
    body += "</ul>";
  }
  return WritePage(path_, page.Finish(), why);
}

}  // namespace zelhost

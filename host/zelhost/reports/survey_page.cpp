// zelhost survey's HTML page (docs/report.md): the summary and the files, each device with a
// picture of its memory as read, the texts with their gates and proofs, the warnings and the
// findings.
#include "zelhost/reports/html_page.h"
#include "zelhost/reports/memory_picture.h"
#include "zelhost/reports/page_parts.h"
#include "zelhost/reports/survey_printer.h"
#include "zelhost/survey/configuration_text.h"
#include "zelhost/survey/survey_ranges.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Joins with ", ": {"a", "b"} gives "a, b".
std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

// The heading lists the device's targets, such as "ZEL1, ZEL2", then its URL. The section ends
// with the memory picture of device d, drawn with every text so that its own can be marked.
Markup DeviceSection(const SurveyRecord& record, std::size_t d) {
  const SurveyedDevice& device = record.devices[d];
  const OrlKindFacts& kind = *device.device.kind;
  const SweepResult& sweep = device.sweep;
  std::string targets;
  for (const uint32_t target : device.device.targets) {
    targets += (targets.empty() ? "ZEL" : ", ZEL") + std::to_string(target);
  }
  Markup section = Markup("<h3>") + HtmlText(targets) + ": " + Code(device.device.url) + "</h3>\n";
  // The unit number is added only when it is nonzero and the device name does not already contain
  // "unit", so it is not said twice.
  section +=
      Markup("<p>") +
      HtmlText(device.record.kind + ", " + device.record.device +
               (device.record.unit != 0 && device.record.device.find("unit") == std::string::npos
                    ? ", unit " + std::to_string(device.record.unit)
                    : std::string()) +
               ", timeout " + std::to_string(device.record.timeoutMs) + " ms. Read " +
               Joined(device.ranges) + ": " + std::to_string(sweep.bytesRead) + " bytes in " +
               std::to_string(sweep.requests) + " requests (" +
               std::to_string(sweep.refusedRequests) + " refused, " +
               std::to_string(sweep.reconnects) + " reconnections).") +
      "</p>\n";
  // The refused list appears only when some request was refused.
  if (!sweep.refused.empty()) {
    section += "<ul class=\"warnings\">";
    for (const RefusedRun& run : sweep.refused) {
      section += Markup("<li>refused ") + Code(UnitsText(kind, run.place, run.units)) + ": " +
                 HtmlText(run.why) + "</li>";
    }
    section += "</ul>\n";
  }
  for (const std::string& note : sweep.notes) {
    section += Markup("<p>") + HtmlText(note) + "</p>\n";
  }
  if (!sweep.stopped.empty()) {
    section += Markup("<p class=\"bad\">Stopped answering: ") + HtmlText(sweep.stopped) + "</p>\n";
  }
  return section + MemoryPicture(kind, sweep, record.texts, d);
}

// Each vector is indexed by text number. Empty markup stands for no gate or no proof. kinds names
// the row's class: "failed" marks the rows that the table's "failed:without proof" narrowing acts
// on.
Markup TextRows(const SurveyRecord& record) {
  const GatePlan& plan = record.plan;
  std::vector<Markup> gate(record.texts.size());
  std::vector<Markup> proof(record.texts.size());
  std::vector<std::string> kinds(record.texts.size(), "");
  for (std::size_t g = 0; g < plan.gates.size(); ++g) {
    const PlannedGate& planned = plan.gates[g];
    gate[planned.text] =
        Code(planned.address) + " on ZEL" + HtmlNumber(planned.target) + ", swap code " +
        HtmlNumber(planned.swapCode) +
        (planned.gate.cutWhy.empty() ? Markup() : Markup("; ") + HtmlText(planned.gate.cutWhy));
    if (record.proved && g < record.proof.gates.size()) {
      const GateProof& read = record.proof.gates[g];
      // A proven read shows only "proven". An unproven finished read shows the text it read, and
      // an unfinished one shows why.
      proof[planned.text] =
          read.proven ? Markup("<span class=\"good\">proven</span>")
          : read.done ? Markup("<span class=\"bad\">read ") + Quoted(read.text) + "</span>"
                      : Markup("<span class=\"bad\">") + HtmlText(read.why) + "</span>";
      // A text whose gate was never proved, because record.proved is false, keeps an empty class
      // and is not marked failed.
      if (!read.proven) kinds[planned.text] = "failed";
    }
  }
  // The unserved and unreadable entries write the gate cell after the planned gates do, so for a
  // text listed in more than one place, the later entry's words stand.
  for (const UnservedText& unserved : plan.unserved) {
    const SurveyDevice& device = record.devices[record.texts[unserved.text].device].device;
    gate[unserved.text] = Markup("<span class=\"bad\">no gate: ") +
                          HtmlText(UnservedWords(device, unserved)) + "</span>";
    kinds[unserved.text] = "failed";
  }
  for (const UnreadableText& unreadable : plan.unreadable) {
    gate[unreadable.text] =
        Markup("<span class=\"bad\">no gate: ") + HtmlText(unreadable.why) + "</span>";
    kinds[unreadable.text] = "failed";
  }
  Markup rows;
  for (std::size_t t = 0; t < record.texts.size(); ++t) {
    const SurveyText& text = record.texts[t];
    const OrlKindFacts& kind = *record.devices[text.device].device.kind;
    OrlPlace at = text.at;
    at.form = 0;
    // Each text has its own tbody, so its class can act on that row alone.
    rows += Markup("<tbody class=\"") + HtmlText(kinds[t]) + "\"><tr><td>" +
            Code(UnitsText(kind, at, 1)) + "</td><td>" + Quoted(text.found.text) + "</td><td>" +
            HtmlText(LayoutWords(text.found.layout)) + "</td><td>" + gate[t] + "</td><td>" +
            proof[t] + "</td></tr></tbody>\n";
  }
  return rows;
}

class SurveyPage : public SurveyPrinter {
 public:
  SurveyPage(std::filesystem::path path, std::string driver)
      : path_(std::move(path)), driver_(std::move(driver)) {}

  // Only targets that carry gates are listed, as space-separated "target=code" pairs: "3=2 5=1".
  bool Finish(const SurveyRecord& record, std::string& why) override {
    HtmlPage page("zelhost survey");
    page.Add("<h1>zelhost survey</h1>");
    std::string codes;
    for (const TargetCode& code : record.plan.codes) {
      if (code.gates == 0) continue;
      codes += (codes.empty() ? "" : " ") + std::to_string(code.target) + "=" +
               std::to_string(code.swapCode);
    }
    page.Facts({
        {"made", HtmlText(ReportTime())},
        {"zelhost", HtmlText(ZELSTR_VERSION)},
        {"driver", HtmlText(driver_)},
        {"folder", HtmlText(record.folder)},
        {"gate list", record.written ? HtmlText(record.gateList)
                                     : HtmlText("not written" + (record.notWritten.empty()
                                                                     ? std::string()
                                                                     : ": " + record.notWritten))},
        {"INT file", record.written ? HtmlText(record.intFile) : Markup("not written")},
        {"width (GASLENGTH)", HtmlNumber(static_cast<unsigned>(record.plan.width))},
        {"swap codes", Code(codes)},
        {"texts found", HtmlNumber(record.texts.size())},
        {"gates written", HtmlNumber(record.written ? record.plan.gates.size() : 0)},
        {"gates proven", HtmlNumber(record.proof.Proven())},
        {"exit status", ExitStatusMarkup(record.exit)},
    });
    if (record.interrupted) {
      page.Add(
          "<p class=\"bad\">Interrupted: the survey stopped reading; this page shows what was "
          "read up to then, and nothing was written.</p>");
    }
    page.Add("<h2>Devices</h2>");
    for (std::size_t d = 0; d < record.devices.size(); ++d) page.Add(DeviceSection(record, d));
    page.Add("<h2>Texts and their gates</h2>");
    page.Add("<table id=\"texts\" class=\"narrowable\" data-narrow=\"failed:without proof\">");
    page.Add(
        "<thead><tr><th>at</th><th>text</th><th>layout</th><th>gate</th><th>read through the "
        "driver</th></tr></thead>");
    page.Add(TextRows(record));
    page.Add("</table>");
    page.Add("<h2>Warnings and findings</h2>");
    page.Add("<ul class=\"warnings\">");
    for (const TextWarning& warning : record.warnings) {
      page.Add(Markup("<li class=\"warn\">") + HtmlText(warning.words) + "</li>");
    }
    for (const std::string& finding : record.findings) {
      page.Add(Markup("<li class=\"bad\">") + HtmlText(finding) + "</li>");
    }
    // "none" stands in the list only when there are neither warnings nor findings.
    if (record.warnings.empty() && record.findings.empty()) page.Add("<li>none</li>");
    page.Add("</ul>");
    // The page goes to path_ only here, at the end; WritePage's result is returned, with why
    // filled when it fails.
    return WritePage(path_, page.Finish(), why);
  }

 private:
  std::filesystem::path path_;
  std::string driver_;
};

}  // namespace

std::unique_ptr<SurveyPrinter> SurveyPagePrinter(std::filesystem::path path, std::string driver) {
  return std::make_unique<SurveyPage>(std::move(path), std::move(driver));
}

}  // namespace zelhost

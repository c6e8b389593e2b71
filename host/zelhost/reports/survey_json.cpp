// zelhost survey's JSON document (docs/json.md).
#include <cmath>

#include "zelhost/reports/json_output.h"
#include "zelhost/reports/survey_printer.h"
#include "zelhost/survey/configuration_text.h"
#include "zelhost/survey/survey_ranges.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Rounds to one decimal: 12.36 becomes 123.6, then 124, then 12.4.
double Tenths(double value) { return std::round(value * 10) / 10; }

// An empty string becomes JSON null, so an absent value reads null and not "".
Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// device.device.kind must be set, since it is dereferenced unchecked. Each refused run becomes its
// units text, its count and its reason.
Json DeviceJson(const SurveyedDevice& device) {
  const OrlKindFacts& kind = *device.device.kind;
  const SweepResult& sweep = device.sweep;
  Json refused = Json::array();
  for (const RefusedRun& run : sweep.refused) {
    refused.push_back(
        {{"units", UnitsText(kind, run.place, run.units)}, {"count", run.units}, {"why", run.why}});
  }
  return {{"targets", device.device.targets},
          {"url", Escape(device.device.url)},
          {"kind", device.record.kind},
          {"device", Escape(device.record.device)},
          {"unit", device.record.unit},
          {"ranges", device.ranges},
          {"requests", sweep.requests},
          {"refusedRequests", sweep.refusedRequests},
          {"reconnects", sweep.reconnects},
          {"bytesRead", sweep.bytesRead},
          {"unitsPerRequest", sweep.unitsPerRequest},
          {"seconds", Tenths(device.seconds)},
          {"refused", refused},
          {"notes", sweep.notes},
          {"stopped", TextOrNull(sweep.stopped)}};
}

// The header object appears only for a layout with a header; otherwise it is null. For
// characterPerUnit, a negative byteOfUnit gives null, 0 gives "high" and a positive one gives
// "low".
Json LayoutJson(const FoundText& found) {
  const TextLayout& layout = found.layout;
  Json header = nullptr;
  if (layout.header) {
    header = {{"maximum", found.maximum}, {"used", found.used}, {"stale", found.stale}};
  }
  return {{"elementSize", layout.elementSize},
          {"swapCode", layout.swapCode},
          {"characterPerUnit", layout.byteOfUnit < 0    ? Json(nullptr)
                               : layout.byteOfUnit == 0 ? Json("high")
                                                        : Json("low")},
          {"header", header},
          {"words", LayoutWords(layout)}};
}

// Any TextEnd other than the three named falls to "bytes".
const char* EndName(TextEnd end) {
  switch (end) {
    case TextEnd::kNul:
      return "nul";
    case TextEnd::kBlanks:
      return "blanks";
    case TextEnd::kStop:
      return "stop";
    default:
      return "bytes";
  }
}

// The three vectors are indexed by text number and start as null. A text with no planned gate, no
// unserved entry or no unreadable entry keeps null in that field. Each plan entry finds its text
// through its text index.
Json TextsJson(const SurveyRecord& record) {
  const GatePlan& plan = record.plan;
  std::vector<Json> gates(record.texts.size(), nullptr);
  std::vector<Json> unserved(record.texts.size(), nullptr);
  std::vector<Json> unreadable(record.texts.size(), nullptr);
  for (std::size_t g = 0; g < plan.gates.size(); ++g) {
    const PlannedGate& gate = plan.gates[g];
    Json proof = nullptr;
    // The proof of the g-th planned gate is the g-th entry of record.proof.gates, used only when
    // the survey proved gates and g is in range.
    if (record.proved && g < record.proof.gates.size()) {
      const GateProof& read = record.proof.gates[g];
      // A finished read gives its text and whether it was proven; an unfinished one gives why, and
      // proven is false.
      proof = read.done ? Json{{"done", true}, {"text", Escape(read.text)}, {"proven", read.proven}}
                        : Json{{"done", false}, {"why", read.why}, {"proven", false}};
    }
    gates[gate.text] = {{"address", gate.address},
                        {"target", gate.target},
                        {"swapCode", gate.swapCode},
                        {"elementSize", gate.gate.size},
                        {"length", gate.gate.length},
                        {"cut", TextOrNull(gate.gate.cutWhy)},
                        {"proof", proof}};
  }
  for (const UnservedText& text : plan.unserved) {
    // The advice is worded for the device on which the unserved text was found.
    const SurveyDevice& device = record.devices[record.texts[text.text].device].device;
    unserved[text.text] = {
        {"codes", text.codes},
        {"freeTarget", text.freeTarget == 0 ? Json(nullptr) : Json(text.freeTarget)},
        {"address", TextOrNull(text.address)},
        {"advice", UnservedWords(device, text)}};
  }
  for (const UnreadableText& text : plan.unreadable) unreadable[text.text] = text.why;
  Json texts = Json::array();
  for (std::size_t t = 0; t < record.texts.size(); ++t) {
    const SurveyText& text = record.texts[t];
    const OrlKindFacts& kind = *record.devices[text.device].device.kind;
    // The place is named from a copy with form set to 0 and a count of 1, the same way the HTML
    // page names it.
    OrlPlace at = text.at;
    at.form = 0;
    texts.push_back({{"device", text.device},
                     {"at", UnitsText(kind, at, 1)},
                     {"text", Escape(text.found.text)},
                     {"characters", text.found.text.size()},
                     {"layout", LayoutJson(text.found)},
                     {"end", EndName(text.found.end)},
                     {"cut", text.found.cut},
                     {"score", Tenths(text.found.score)},
                     {"gate", gates[t]},
                     {"unserved", unserved[t]},
                     {"unreadable", unreadable[t]}});
  }
  return texts;
}

class SurveyJson : public SurveyPrinter {
 public:
  // The summary's request count is summed over the devices' sweeps while their entries are built.
  bool Finish(const SurveyRecord& record, std::string&) override {
    Json devices = Json::array();
    std::size_t requests = 0;
    for (const SurveyedDevice& device : record.devices) {
      devices.push_back(DeviceJson(device));
      requests += device.sweep.requests;
    }
    Json codes = Json::array();
    for (const TargetCode& code : record.plan.codes) {
      codes.push_back({{"target", code.target},
                       {"swapCode", code.swapCode},
                       {"gates", code.gates},
                       {"device", code.device}});
    }
    Json warnings = Json::array();
    for (const TextWarning& warning : record.warnings) {
      warnings.push_back({{"text", warning.text}, {"words", warning.words}});
    }
    Json proof = nullptr;
    if (record.proved) {
      proof = {{"intFile", TextOrNull(EscapePath(record.proof.intFile))},
               {"gasLength", record.proof.gasLength},
               {"faults", record.proof.faults},
               {"proven", record.proof.Proven()}};
    }
    // The gate list and the INT file are named only when written, and null otherwise. The summary
    // counts 0 gates when nothing was written, even when the plan holds gates.
    Json document = {
        {"command", "survey"},
        {"version", ZELSTR_VERSION},
        {"directory", EscapePath(record.folder)},
        {"ownNumber", record.ownNumber},
        {"rate", record.rate},
        {"timeoutMs", record.timeoutMs},
        {"devices", devices},
        {"texts", TextsJson(record)},
        {"gasLength", record.plan.width},
        {"swapCodes", codes},
        {"files",
         {{"written", record.written},
          {"gateList", record.written ? Json(EscapePath(record.gateList)) : Json(nullptr)},
          {"intFile", record.written ? Json(EscapePath(record.intFile)) : Json(nullptr)},
          {"why", TextOrNull(record.notWritten)}}},
        {"proof", proof},
        {"warnings", warnings},
        {"findings", record.findings},
        {"summary",
         {{"devices", record.devices.size()},
          {"requests", requests},
          {"texts", record.texts.size()},
          {"gates", record.written ? record.plan.gates.size() : 0},
          {"proven", record.proof.Proven()},
          {"seconds", Tenths(record.seconds)}}}};
    // "interrupted" appears only when true. "exitStatus" is added after the document is built, so
    // both come after the summary.
    if (record.interrupted) document["interrupted"] = true;
    document["exitStatus"] = record.exit.status;
    PrintJson(document);
    return true;
  }
};

}  // namespace

std::unique_ptr<SurveyPrinter> SurveyJsonPrinter() { return std::make_unique<SurveyJson>(); }

}  // namespace zelhost

// What zelhost run reports as a scenario runs. Each step that shows something yields one
// record, which the report prints as text (each step's lines below its echoed line) or adds
// to the one JSON document, printed request by request (docs/json.md); the tool's warnings,
// findings (on standard error, with the scenario's name and line) and the summary follow the
// same way. A quiet run formats nothing that it does not print.
#ifndef ZELHOST_REPORTS_RUN_REPORT_H
#define ZELHOST_REPORTS_RUN_REPORT_H

#include <optional>
#include <string>
#include <vector>

#include "zelhost/reports/json_output.h"
#include "zelhost/session/host_session.h"

namespace zelhost {

// What SingleParse decoded of an accepted gate.
struct DecodedGate {
  uint32_t gateNumber;
  uint32_t target;
  uint32_t length;
  uint32_t size;
  std::string addressPart;  // as the target received it
  uint8_t swapCode;         // the target's, as the cold start left it
};

// A read or a write of a gate.
struct TransferRecord {
  std::string gate;
  bool write;
  Bytes targetBytes;    // in the target's order
  Bytes hostBytes;      // the gate's string in the host's buffer (a read: when it was done)
  std::string text;     // a read that was done: the host's text
  uint32_t length = 0;  // the gate's string length: what targetBytes should have been
};

// One request to the driver, with what it did.
struct RequestRecord {
  RequestRecord(std::size_t requestLine, std::string name, CallOutcome what)
      : line(requestLine), request(std::move(name)), outcome(std::move(what)) {}
  std::size_t line = 0;
  std::string request;  // "ColdStart", "SingleParse", "SingleRead", ...
  CallOutcome outcome;
  // A live target's call that failed: its kind and why, in words.
  std::string failureKind;
  std::string failureText;
  // ColdStart: the instance as it left it.
  std::optional<DriverInstance> instance;
  // SingleParse: the gate's name and address string; accepted, what was decoded; refused, why.
  std::optional<std::string> gate;
  std::string address;
  std::optional<DecodedGate> decoded;
  std::string why;
  std::optional<TransferRecord> transfer;
  // GetZelInfo: the name and the description it gave.
  std::optional<std::pair<std::string, std::string>> info;
};

// A step that shows something without asking the driver: echo, show, intfile.
struct NoteRecord {
  NoteRecord(std::size_t noteLine, std::string noteCommand, std::string noteText)
      : line(noteLine), command(std::move(noteCommand)), text(std::move(noteText)) {}
  std::size_t line = 0;
  std::string command;    // "echo", "show", "intfile"
  std::string text;       // echo: the text; show and intfile: the area or file name
  uint32_t target = 0;    // show
  Bytes bytes;            // show: the area's bytes
  std::size_t lines = 0;  // intfile
  bool crlf = false;      // intfile
};

class RunPage;

class RunReport {
 public:
  RunReport(std::string name, bool quiet, bool json);
  // Also feeds page (--report) with every record; the caller writes it after Finish.
  void Feed(RunPage* page) { page_ = page; }
  // What the page's summary counts.
  std::size_t Requests() const { return requests_; }
  std::size_t Expectations() const { return expectations_; }
  std::size_t FailedExpectations() const { return failed_; }
  std::size_t Findings() const { return findings_; }
  std::size_t WarningCount() const { return warnings_; }

  // A line of the scenario, echoed before its step's lines ("> text").
  void Echo(const std::string& line);
  void Request(RequestRecord record);
  void Note(const NoteRecord& note);
  // The tool's own warning: no finding, but shown even with --quiet.
  void Warn(std::size_t line, const std::string& what);
  // A finding at line, or of the whole scenario (line 0).
  void Finding(std::size_t line, const std::string& what);
  void Expectation(std::size_t line, bool met, const std::string& wanted, const std::string& came);
  // A line that cannot run: the run stops there.
  void Stopped(std::size_t line, const std::string& why);
  // Reading the scenario failed after line: the run stops there.
  void ReadingFailed(std::size_t line);
  // The summary; returns the exit status.
  int Finish();

 private:
  // Of the JSON lists other than the requests only the first kListed entries are kept; the
  // summary counts them all.
  static constexpr std::size_t kListed = 1000;
  void Listed(Json& list, Json entry);
  void Say(const std::string& text) const;

  std::string name_;
  bool quiet_;
  bool json_;
  std::optional<StreamedDocument> streamed_;
  Json noteList_ = Json::array();
  Json expectationList_ = Json::array();
  Json findingList_ = Json::array();
  Json warningList_ = Json::array();
  Json error_ = nullptr;
  std::size_t findings_ = 0;
  std::size_t warnings_ = 0;
  std::size_t requests_ = 0;
  std::size_t expectations_ = 0;
  std::size_t failed_ = 0;
  bool stopped_ = false;
  RunPage* page_ = nullptr;
};

}  // namespace zelhost

#endif

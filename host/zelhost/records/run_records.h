// What zelhost run computes as a scenario runs, record by record, for its printers (text, JSON,
// HTML) to show: each line of the scenario, each request to the driver with what it did, the
// notes of the steps that ask the driver nothing, warnings, expectations, findings, where the
// run stopped, and the summary with the exit status and its reasons. The printers read these
// and nothing else.
#ifndef ZELHOST_RECORDS_RUN_RECORDS_H
#define ZELHOST_RECORDS_RUN_RECORDS_H

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelhost/analysis/byte_map.h"
#include "zelhost/analysis/gate_explained.h"
#include "zelhost/records/exit_status.h"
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
  bool swapBytes;           // the exchanges that its transfers apply
  bool swapWords;
};

// A read or a write of a gate.
struct TransferRecord {
  std::string gate;
  bool write;
  Bytes targetBytes;    // in the target's order
  Bytes hostBytes;      // the gate's string in the host's buffer (a read: when it was done)
  std::string text;     // a read that was done: the host's text
  uint32_t length = 0;  // the gate's string length: what targetBytes should have been
  std::string partly;   // the target moved fewer bytes than the string has: what that means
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
  // SingleParse: the gate's name and address string (for a page, its pieces as the driver read
  // them); accepted, what was decoded; refused, why.
  std::optional<std::string> gate;
  std::string address;
  std::vector<AddressPiece> pieces;
  std::optional<DecodedGate> decoded;
  std::string why;
  std::optional<TransferRecord> transfer;
  // For a page: the map of a transfer's exchanges, where the gate was decoded.
  std::optional<ByteMap> picture;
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

// Something of one line of the scenario, or of the whole scenario (line 0): the tool's warning,
// a finding, or why the run stopped there.
struct LineRecord {
  std::size_t line;
  std::string text;
};

struct ExpectationRecord {
  std::size_t line;
  bool met;
  std::string wanted;
  std::string came;
};

struct RunSummary {
  std::string scenario;  // its name as given
  std::size_t requests = 0;
  std::size_t expectations = 0;
  std::size_t failed = 0;  // expectations not met
  std::size_t findings = 0;
  std::size_t warnings = 0;
  bool stopped = false;
  bool interrupted = false;  // stopped by an interrupt after the lines run up to then
  std::size_t lines = 0;     // the last line run
  // The instance as the last cold start left it: its width and swap codes.
  std::optional<DriverInstance> lastColdStart;
  ExitStatus exit;
};

}  // namespace zelhost

#endif

// Doing a scenario's steps, one handler per kind of step.
#include "zelhost/scenario/scenario_run.h"

#include <cstring>

#include "orlkit/orlkit_sim.h"
#include "zelhost/analysis/bytes_moved.h"
#include "zelhost/analysis/gate_explained.h"
#include "zelhost/analysis/string_header.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/session/interruption.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// The host value as bytes: as many as the size word's string length, capped at
// ZEL_MAX_STRING_LENGTH.
Bytes GateBytes(const HostGate& gate) {
  const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
  return Bytes(gate.value,
               gate.value + (length <= ZEL_MAX_STRING_LENGTH ? length : ZEL_MAX_STRING_LENGTH));
}

std::string QuotedBytes(const Bytes& bytes) {
  return Quote(std::string(bytes.begin(), bytes.end()), '"');
}

// Why a call to a live target failed, into the record.
void NoteFailure(const CallOutcome& outcome, RequestRecord& record) {
  // Only the last block call is explained; an outcome without block calls leaves the record's
  // failure fields as they were.
  if (outcome.blockCalls.empty()) return;
  const OrlSimCall& call = outcome.blockCalls.back();
  record.failureKind = CallFailureKind(call);
  record.failureText = CallExplained(call);
}

}  // namespace

ScenarioRun::ScenarioRun(ZelMainFunction zelMain, std::filesystem::path base,
                         uint32_t liveTimeoutMs, RunSink& report)
    : session_(zelMain), base_(std::move(base)), liveTimeoutMs_(liveTimeoutMs), report_(report) {}

// Reader warnings, such as a dropped byte-order mark, go to the report under their own line.
void ScenarioRun::Run(std::istream& input) {
  ScenarioReader reader(
      input, [this](std::size_t line, const std::string& what) { report_.Warning(line, what); });
  try {
    Words words;
    std::string text;
    // Interruption is checked only between lines, so a step already begun runs to its end. Each
    // line is reported before ReadStep, so a line it refuses still shows in the report.
    while (!zelhost::Interrupted() && reader.Next(words, text)) {
      report_.Line(reader.Line(), text);
      const Step step = ReadStep(words, reader);
      // Taken after ReadStep: intfile reads its block from the reader, so for it line_ is the line
      // that closed the block, and Fail and warnings name that line.
      line_ = reader.Line();
      Do(step);
    }
  } catch (const ScenarioError& error) {
    report_.Stopped(error.line, error.why);
    return;
  }
  if (zelhost::Interrupted()) {
    report_.Interrupted(line_);
    return;
  }
  if (reader.Failed()) {
    report_.ReadingFailed(reader.Line());
    return;
  }
  // A normal end turns a failure that no expect checked into a finding.
  SettlePending();
}

// Every handler stops the run through this, so its error names line_, the current step's line.
void ScenarioRun::Fail(const std::string& why) const { throw ScenarioError{line_, why}; }

void ScenarioRun::Do(const Step& step) {
  switch (step.kind) {
    case StepKind::kTarget:
      return Target(step);
    case StepKind::kArea:
      return Area(step);
    case StepKind::kMemory:
      return Memory(step);
    case StepKind::kShow:
      return Show(step);
    case StepKind::kInject:
      return Inject(step);
    // clear also forgets which targets had injections, so WarnBeforeWrite reads those targets
    // again.
    case StepKind::kClear:
      injected_.clear();
      return OrlSimClearInjections();
    case StepKind::kIntFile:
      return IntFile(step);
    case StepKind::kDirectory:
      return Directory(step);
    case StepKind::kColdStart:
      return ColdStart(step);
    case StepKind::kGate:
      return Gate(step);
    case StepKind::kWrite:
      return Write(step);
    case StepKind::kRead:
      return Read(step);
    case StepKind::kInfo:
      return Info(step);
    case StepKind::kCall:
      return Call(step);
    case StepKind::kEcho:
      return report_.Note({step.line, "echo", step.text});
    case StepKind::kExpect:
      return Expect(step);
  }
}

// pending_ holds the last request's failure until an expect checks it; clearing it makes each
// failure a finding at most once.
void ScenarioRun::SettlePending() {
  if (!pending_.empty()) report_.Finding(pendingLine_, pending_ + " (no expect checked it)");
  pending_.clear();
}

void ScenarioRun::Report(RequestRecord record, HostGate* gate) {
  // The previous request's unchecked failure is settled before this one replaces it.
  SettlePending();
  const CallOutcome& outcome = record.outcome;
  // A result other than ZEL_RESULT_DONE, or a done request with a fault-class message, stays
  // pending: a read answering 3 leaves "SingleRead answered 3" until an expect or the next request
  // settles it.
  if (outcome.result != ZEL_RESULT_DONE) {
    pending_ = record.request + " answered " + std::to_string(outcome.result);
  } else if (outcome.MessageCount(ZEL_CLASS_FAULT) > 0) {
    pending_ = record.request + " reported a cold-start fault";
  }
  pendingLine_ = record.line;
  // Only the latest outcome, request name and gate are kept, and every expect except memory looks
  // at them; the gate is nullptr for coldstart, info and call.
  last_ = outcome;
  lastRequest_ = record.request;
  lastGate_ = gate;
  report_.Request(std::move(record));
}

void ScenarioRun::Target(const Step& step) {
  if (step.action == TargetAction::kMissing) {
    OrlSimUninstall(step.target);
  } else if (step.action == TargetAction::kLive) {
    char said[ORL_SIM_WHY_SIZE];
    // A non-zero answer refuses the URL, and said holds why, at most ORL_SIM_WHY_SIZE characters.
    if (OrlLiveCheck(step.url.c_str(), said, sizeof(said)) != 0) {
      Fail("expected " + std::string(said));
    }
    std::string why;
    if (!AttachLiveTarget(step.target, step.url, liveTimeoutMs_, why)) Fail(why);
  } else {
    // Neither missing nor live: a simulated target with the step's element size and accept-all
    // flag.
    OrlSimInstall(step.target, step.elementSize, step.acceptAll ? 1 : 0);
  }
}

void ScenarioRun::Area(const Step& step) {
  if (OrlSimAddArea(step.target, step.name.c_str(), step.size) == nullptr) {
    Fail("no room for another area in target " + std::to_string(step.target) + " (16 at most)");
  }
}

// A missing area stops the run, so callers never get a null pointer; size is set to the area's
// size.
uint8_t* ScenarioRun::AreaOf(uint32_t target, const std::string& name, uint32_t& size) const {
  uint8_t* memory = OrlSimFindArea(target, name.c_str(), &size);
  if (memory == nullptr) {
    Fail("expected an area " + Quote(name) + " of target " + std::to_string(target));
  }
  return memory;
}

void ScenarioRun::Memory(const Step& step) {
  uint32_t size = 0;
  uint8_t* memory = AreaOf(step.target, step.name, size);
  // More bytes than the area holds stop the run; fewer overwrite only the area's start and leave
  // the rest as it was.
  if (step.bytes.size() > size) {
    Fail("expected at most " + std::to_string(size) + " bytes for this area");
  }
  std::copy(step.bytes.begin(), step.bytes.end(), memory);
}

void ScenarioRun::Show(const Step& step) {
  uint32_t size = 0;
  const uint8_t* memory = AreaOf(step.target, step.name, size);
  NoteRecord note{step.line, "show", step.name};
  note.target = step.target;
  // The whole area goes into the note, not just the bytes last written.
  note.bytes.assign(memory, memory + size);
  report_.Note(note);
}

void ScenarioRun::Inject(const Step& step) {
  OrlSimInject(step.callKind, step.target, step.result, step.times);
  // Remembered so WarnBeforeWrite never reads this target and spends answers injected for the
  // driver.
  injected_.insert(step.target);
}

void ScenarioRun::IntFile(const Step& step) {
  // One scratch directory, made on first need, holds every intfile and serves coldstart when no
  // directory was given; each intfile points the INT directory back at it, replacing an earlier
  // 'directory'.
  if (!scratch_) scratch_.emplace();
  if (!scratch_->Write(step.name, step.content)) {
    Fail("cannot write the INT file " + Quote(step.name) + " in " +
         QuotePath(scratch_->Path().string()));
  }
  intDirectory_ = scratch_->Path();
  NoteRecord note{step.line, "intfile", step.name};
  note.lines = step.contentLines;
  note.crlf = step.crlf;
  report_.Note(note);
}

void ScenarioRun::Directory(const Step& step) {
  // Paths resolve against base_; by std::filesystem's rule an absolute name replaces base_.
  const std::filesystem::path directory = base_ / step.name;
  std::error_code error;
  // With an error_code, a missing or unreadable path gives false instead of throwing.
  if (!std::filesystem::is_directory(directory, error)) {
    Fail("expected a directory, and there is none at " + QuotePath(step.name));
  }
  intDirectory_ = directory;
}

void ScenarioRun::ColdStart(const Step& step) {
  // With no intfile or directory yet, coldstart is given the scratch directory.
  if (intDirectory_.empty()) {
    if (!scratch_) scratch_.emplace();
    intDirectory_ = scratch_->Path();
  }
  RequestRecord record{step.line, "ColdStart", session_.ColdStart(step.number, intDirectory_)};
  // Set whatever ColdStart answered, so a gate needs only that coldstart was tried.
  coldStarted_ = true;
  record.instance = session_.Instance();
  Report(std::move(record), nullptr);
}

void ScenarioRun::Gate(const Step& step) {
  if (!coldStarted_) Fail("expected 'coldstart' before the first gate, as the host does");
  RequestRecord record{step.line, "SingleParse",
                       session_.Parse(step.name, step.address, step.number)};
  record.gate = step.name;
  record.address = step.address;
  if (report_.Pictures())
    record.pieces = AddressPieces(step.address, session_.Instance().gasLength);
  HostGate& gate = *session_.FindGate(step.name);
  const CallOutcome& outcome = record.outcome;
  // Any earlier decoding under this name is dropped first, so a refused redefinition leaves none
  // for WarnBeforeWrite and Moved to use.
  decoded_.erase(step.name);
  if (outcome.result != ZEL_RESULT_DONE) {
    // Only a refused string gate gets an explanation, built with the last block call if there was
    // one.
    if (step.number == ZEL_GATE_TYPE_STRING) {
      record.why =
          RefusalExplained(step.address, session_.Instance().gasLength,
                           outcome.blockCalls.empty() ? nullptr : &outcome.blockCalls.back());
    }
    Report(std::move(record), &gate);
    return;
  }
  // On success the size word gives the element size and string length, the instance's swap table
  // gives the target's swap code, and ExchangesFor turns both into the byte and word swaps.
  const uint32_t target = gate.definition.targetNumber;
  const uint32_t size = ZelElementSizeOf(gate.definition.sizeWord);
  const uint8_t code = session_.Instance().swapTable[target];
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(size, code);
  const DecodedGate decoded{gate.definition.gateNumber,
                            target,
                            ZelStringLengthOf(gate.definition.sizeWord),
                            size,
                            outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address,
                            code,
                            exchanges.swapBytes,
                            exchanges.swapWords};
  record.decoded = decoded;
  decoded_[step.name] = decoded;
  Report(std::move(record), &gate);
  // Warnings are made after Report, so in the report they follow the request they concern.
  WarnAboutGate(step, decoded, session_.Instance().gasLength);
}

// A write through a gate on a device whose strings have a header (its kind says), where the
// gate's first two bytes look like one, would overwrite the header with the text's first two
// characters: the gate's bytes are read from the device first (one read of the target,
// outside the driver), and a header found is warned about before the write is made. A target
// with an injection is not read, and the warning says so.
void ScenarioRun::WarnBeforeWrite(const Step& step) {
  // Only a gate that an accepted gate step decoded is checked.
  const auto found = decoded_.find(step.name);
  if (found == decoded_.end()) return;
  const DecodedGate& gate = found->second;
  const OrlKindFacts* kind = KindOfTarget(gate.target);
  // Nothing is checked for a kind without string headers, or for element size 0, which the
  // division below needs to exclude.
  if (kind == nullptr || kind->stringHeader == nullptr || gate.size == 0) return;
  if (injected_.count(gate.target) != 0) {
    // A read of ours would spend what the scenario injected for the driver's calls.
    report_.Warning(line_, "gate " + Escape(step.name) + " is not checked for " +
                               kind->stringHeader + " before this write: ZEL" +
                               std::to_string(gate.target) + " has an injection");
    return;
  }
  // count elements of moves bytes each are read: length 20 and size 2 give count 10, and with
  // moves 2 that reads 20 bytes. The product is taken in 64 bits so it cannot wrap before the
  // limit check.
  const uint32_t moves = OrlSimElementBytes(gate.target, gate.addressPart.c_str());
  const uint32_t count = gate.length / gate.size;
  if (moves == 0 || count == 0 || uint64_t{count} * moves > ZEL_MAX_STRING_LENGTH) return;
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  // A read that does not answer done just skips the warning; the answer is masked with
  // ORL_RESULT_MASK before comparing.
  if ((OrlReadBlock(ORL_MODE_DEFAULT, gate.target, gate.addressPart.c_str(), count, buffer,
                    ORL_MODE_DEFAULT) &
       ORL_RESULT_MASK) != ORL_RESULT_DONE) {
    return;
  }
  const Bytes held(buffer, buffer + count * moves);
  const std::optional<StringHeader> header = FindStringHeader(held);
  if (!header) return;
  // The header's maximum is capped at ZEL_MAX_STRING_LENGTH; an empty result makes the warning
  // advise starting the address part two bytes later.
  const std::string after = AddressAfterHeader(
      *kind, session_.FindGate(step.name)->address, gate.addressPart,
      static_cast<uint32_t>(session_.Instance().gasLength),
      header->maximum < ZEL_MAX_STRING_LENGTH ? header->maximum : ZEL_MAX_STRING_LENGTH);
  report_.Warning(
      line_,
      "gate " + Escape(step.name) + " on " + kind->device + ": " + HeaderWords(*kind, *header) +
          "; this write puts the text's first two characters in their place" +
          (after.empty()
               ? std::string(": start the address part two bytes later")
               : ": write through " + Quote(after, '"') + " instead (the header's used length, " +
                     std::to_string(header->used) + ", stays as it is)"));
}

// width is the instance's gasLength; each doubt about the address is one warning.
void ScenarioRun::WarnAboutGate(const Step& step, const DecodedGate& gate, int32_t width) {
  const std::string name = "gate " + Escape(step.name);
  for (const AddressDoubt& doubt : AddressDoubts(step.address, width)) {
    report_.Warning(line_, name + ": " + doubt.text);
  }
  if (gate.length == 0) report_.Warning(line_, name + " has string length 0: it moves nothing");
  // The target counts the elements in its own element size, or its address form's.
  const std::string mismatch =
      ElementMismatch(step.address, gate.target, gate.length, gate.size, gate.addressPart);
  if (!mismatch.empty()) report_.Warning(line_, name + " " + mismatch);
}

void ScenarioRun::Moved(RequestRecord& record) const {
  TransferRecord& transfer = *record.transfer;
  const bool done = record.outcome.result == ZEL_RESULT_DONE;
  const auto found = decoded_.find(transfer.gate);
  // partly is worked out only for a done request; only a read can pass ExchangedPast's verdict, a
  // write passes false.
  if (done) {
    const bool exchangedOn =
        !transfer.write && found != decoded_.end() &&
        ExchangedPast(transfer.targetBytes, found->second.size, found->second.swapCode);
    transfer.partly =
        PartlyMoved(transfer.write, static_cast<uint32_t>(transfer.targetBytes.size()),
                    transfer.length, exchangedOn);
  }
  // A picture needs the report to want pictures and a decoded gate; a failed write still gets one,
  // a failed read does not.
  if (!report_.Pictures() || found == decoded_.end() || !(done || transfer.write)) return;
  const DecodedGate& gate = found->second;
  record.picture = transfer.write ? MapWrite(transfer.targetBytes, transfer.hostBytes,
                                             transfer.length, gate.size, gate.swapCode)
                                  : MapRead(transfer.targetBytes, transfer.hostBytes,
                                            transfer.length, gate.size, gate.swapCode);
}

// An unknown name or a gate that SingleParse refused stops the run, so a transfer only ever runs
// through an accepted gate.
HostGate& ScenarioRun::GateNamed(const std::string& name) {
  HostGate* gate = session_.FindGate(name);
  if (gate == nullptr) Fail("expected a gate defined by 'gate " + Escape(name) + " ...'");
  if (!gate->accepted) {
    Fail("expected a gate that SingleParse accepted (" + Quote(name) + " was refused)");
  }
  return *gate;
}

void ScenarioRun::Write(const Step& step) {
  HostGate& gate = GateNamed(step.name);
  // Warned before the value is overwritten and the driver is called, so the warning precedes the
  // write it concerns.
  WarnBeforeWrite(step);
  // Zeroed first, so bytes left by a longer earlier value never follow a shorter text.
  std::memset(gate.value, 0, sizeof(gate.value));
  std::copy(step.bytes.begin(), step.bytes.end(), gate.value);
  RequestRecord record{step.line, "SingleWrite", session_.Transfer(gate, true)};
  NoteFailure(record.outcome, record);
  TransferRecord transfer{step.name, true, TargetBytes(record.outcome), GateBytes(gate), "", 0, ""};
  // The length from the size word, which Moved passes to PartlyMoved and the pictures.
  transfer.length = ZelStringLengthOf(gate.definition.sizeWord);
  record.transfer = std::move(transfer);
  Moved(record);
  Report(std::move(record), &gate);
}

void ScenarioRun::Read(const Step& step) {
  HostGate& gate = GateNamed(step.name);
  RequestRecord record{step.line, "SingleRead", session_.Transfer(gate, false)};
  NoteFailure(record.outcome, record);
  TransferRecord transfer{step.name, false, TargetBytes(record.outcome), {}, "", 0, ""};
  transfer.length = ZelStringLengthOf(gate.definition.sizeWord);
  // Host bytes and text are kept only for a done read. The text is the value as a C string, up to
  // its first NUL.
  if (record.outcome.result == ZEL_RESULT_DONE) {
    transfer.hostBytes = GateBytes(gate);
    transfer.text = gate.value;
  }
  record.transfer = std::move(transfer);
  Moved(record);
  Report(std::move(record), &gate);
}

void ScenarioRun::Info(const Step& step) {
  // Zeroed, so nameBlock stays null when the driver does not fill it; the copy keeps the
  // terminating NUL.
  DriverInfo info{};
  RequestRecord record{step.line, "GetZelInfo", session_.Call(ZEL_CODE_GET_ZEL_INFO, &info)};
  if (info.nameBlock != nullptr) {
    record.info = {info.nameBlock, info.nameBlock + std::strlen(info.nameBlock) + 1};
  }
  Report(std::move(record), nullptr);
}

void ScenarioRun::Call(const Step& step) {
  // The request is named with its code, as in ZelMain(7), and no argument is passed.
  Report(
      {step.line, "ZelMain(" + std::to_string(step.code) + ")", session_.Call(step.code, nullptr)},
      nullptr);
}

void ScenarioRun::Expect(const Step& step) {
  std::string wanted;
  std::string came;
  bool met = false;
  // Compares only as many bytes as are given: expecting 3 bytes of a 16-byte area checks its first
  // 3. It leaves pending_ alone.
  if (step.expect == ExpectKind::kMemory) {  // about an area, not the last request
    uint32_t size = 0;
    const uint8_t* memory = AreaOf(step.target, step.name, size);
    if (step.bytes.size() > size) Fail("expected at most " + std::to_string(size) + " bytes");
    const Bytes held(memory, memory + step.bytes.size());
    met = held == step.bytes;
    wanted = "bytes " + QuotedBytes(step.bytes);
    came = QuotedBytes(held);
    report_.Expectation({line_, met, wanted, came});
    return;
  }
  // Every other form needs a request before it; it looks only at the latest one.
  if (!last_) Fail("expected a request before 'expect' (coldstart, gate, read, write, ...)");
  const CallOutcome& outcome = *last_;
  switch (step.expect) {
    case ExpectKind::kResult:
      met = outcome.result == step.expected;
      wanted = lastRequest_ + " -> " + step.expectedWords;
      came = lastRequest_ + " -> " + std::to_string(outcome.result);
      break;
    case ExpectKind::kText:
      // Allowed only when the latest request was SingleRead; a read that did not answer done never
      // meets it.
      if (lastGate_ == nullptr || lastRequest_ != "SingleRead") {
        Fail("expected a read just before 'expect text'");
      }
      met = outcome.result == ZEL_RESULT_DONE && step.text == lastGate_->value;
      wanted = Quote(step.text, '"');
      came = outcome.result == ZEL_RESULT_DONE
                 ? Quote(lastGate_->value, '"')
                 : "no text (SingleRead -> " + std::to_string(outcome.result) + ")";
      break;
    case ExpectKind::kTarget:
      met = TargetBytes(outcome) == step.bytes;
      wanted = "the target's bytes " + QuotedBytes(step.bytes);
      came = QuotedBytes(TargetBytes(outcome));
      break;
    case ExpectKind::kMessage:
      // Met when any message has both the class and the text; came lists every message, separated
      // by "; ".
      for (const DriverMessage& message : outcome.messages) {
        met = met || (message.messageClass == step.expected && message.text == step.text);
        came +=
            (came.empty() ? "" : "; ") + ShowMessage(message.messageClass, Escape(message.text));
      }
      wanted = ShowMessage(static_cast<int32_t>(step.expected), Escape(step.text));
      if (came.empty()) came = "no message";
      break;
    case ExpectKind::kMessages:
      // Counts messages of every class.
      met = outcome.MessageCount() == static_cast<std::size_t>(step.expected);
      wanted = step.expectedWords + " messages";
      came = std::to_string(outcome.MessageCount()) + " messages";
      break;
    case ExpectKind::kMemory:
      break;
  }
  // An expect about the request settles its failure even when unmet, since an unmet expectation is
  // reported by itself.
  pending_.clear();  // checked: met, or a finding of its own
  report_.Expectation({line_, met, wanted, came});
}

}  // namespace zelhost

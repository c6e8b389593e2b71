// The host's side of every call: records owned here, the stand-in host library's logs read
// around each call.
#include "zelhost/session/host_session.h"

#include <cstdio>

#include "zelstr_rules.h"

namespace zelhost {

CallOutcome HostSession::Call(uint32_t code, void* subject) {
  // The host library keeps the first messages of each call, and its block calls: the log
  // starts afresh, so that a long session writes the same few entries again and again.
  OrlSimClearMessages();
  OrlSimClearCalls();
  // Every call hands the driver the same instance_ record, so whatever the driver keeps there
  // carries from one call to the next. ownNumber_ is 2 until ColdStart replaces it.
  DriverRequest request{};
  request.instance = &instance_;
  request.functionCode = code;
  request.ownNumber = ownNumber_;
  request.subject = subject;
  CallOutcome outcome;
  outcome.result = zelMain_(&request);
  const uint32_t messages = OrlSimMessageCount();
  for (uint32_t i = 0; i < messages; ++i) {
    OrlSimMessage message;
    if (OrlSimMessageAt(i, &message) == 0) break;  // the rest were counted, not kept
    outcome.messages.push_back({message.messageClass, message.text});
  }
  // Messages past the kept ones come back grouped by class and format. A group with an empty
  // format is counted under the kind "other".
  const uint32_t kinds = OrlSimDroppedKinds();
  for (uint32_t i = 0; i < kinds; ++i) {
    OrlSimDropped dropped;
    // A group that cannot be fetched is skipped rather than ending the loop, unlike the kept
    // messages above.
    if (OrlSimDroppedAt(i, &dropped) == 0) continue;
    const std::string kind = dropped.format[0] != '\0' ? MessageKind(dropped.format) : "other";
    outcome.more.push_back({dropped.messageClass, kind, dropped.count});
  }
  const uint32_t calls = OrlSimCallCount();
  outcome.blockCalls.reserve(calls);
  // Entries that cannot be fetched are left out, so blockCalls can be shorter than the count
  // reserved.
  for (uint32_t i = 0; i < calls; ++i) {
    OrlSimCall call;
    if (OrlSimCallAt(i, &call) != 0) outcome.blockCalls.push_back(call);
  }
  return outcome;
}

// The own number is kept for every later call, not only this one. The working directory is
// process-wide, which is how the driver's relative INT file search sees directory; it is put back
// after the call.
CallOutcome HostSession::ColdStart(int32_t ownNumber, const std::filesystem::path& directory) {
  ownNumber_ = ownNumber;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  CallOutcome outcome = Call(ZEL_CODE_COLD_START, nullptr);
  std::filesystem::current_path(previous);
  return outcome;
}

CallOutcome HostSession::Parse(const std::string& name, const std::string& address,
                               int32_t gateType) {
  // Each gate is allocated on its own so that definition.addressString, which points into
  // gate->address, keeps pointing at live text. Reusing a name destroys the earlier HostGate, and
  // a pointer obtained from FindGate for it no longer refers to a live gate.
  auto gate = std::make_unique<HostGate>();
  gate->address = address;
  gate->definition.addressString = gate->address.c_str();
  gate->definition.gateType = gateType;
  CallOutcome outcome = Call(ZEL_CODE_SINGLE_PARSE, &gate->definition);
  // A refused gate is still stored, with accepted false, so later steps can find it by name.
  gate->accepted = outcome.result == ZEL_RESULT_DONE;
  gates_[name] = std::move(gate);
  return outcome;
}

CallOutcome HostSession::Transfer(HostGate& gate, bool write) {
  GateAccess access{};
  access.addressString = gate.address.c_str();
  // Parse sets only addressString and gateType. targetNumber and sizeWord therefore hold whatever
  // SingleParse left in the definition, or zero if it wrote nothing. valueBuffer is the gate's own
  // buffer: a read fills gate.value and a write sends it.
  access.targetNumber = gate.definition.targetNumber;
  access.sizeWord = gate.definition.sizeWord;
  access.valueBuffer = gate.value;
  return Call(write ? ZEL_CODE_SINGLE_WRITE : ZEL_CODE_SINGLE_READ, &access);
}

HostGate* HostSession::FindGate(const std::string& name) {
  const auto found = gates_.find(name);
  return found == gates_.end() ? nullptr : found->second.get();
}

std::string IntFileFor(const std::filesystem::path& directory, int32_t ownNumber) {
  // The driver's own search, in the directory the cold start ran in.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  char name[zelstr::kIntFileNameSize];
  // The file is opened only to learn the name the search settles on, and is closed at once.
  std::FILE* file = zelstr::OpenIntFile(zelstr::kIntFileShortName, name, ownNumber);
  std::filesystem::current_path(previous);
  if (file == nullptr) return "";
  std::fclose(file);
  return name;
}

std::size_t CallOutcome::MessageCount() const {
  std::size_t count = messages.size();
  // Kept messages count one each; each counted group adds its count.
  for (const MoreMessages& kind : more) count += kind.count;
  return count;
}

std::size_t CallOutcome::MessageCount(int32_t messageClass) const {
  std::size_t count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const DriverMessage& message : messages) count += message.messageClass == messageClass;
  for (const MoreMessages& kind : more) count += kind.messageClass == messageClass ? kind.count : 0;
  return count;
}

std::string MessageKind(const std::string& textOrFormat) {
  // Example: "ReadIntFile() illegal line %u in '%s'" has "() " at 11, so start is 14. The scan
  // stops at '%' and gives "illegal line ", whose trailing space is trimmed to "illegal line".
  // Text without "() " is scanned from 0. Text that starts with a digit yields an empty kind,
  // which becomes "other".
  std::size_t start = textOrFormat.find("() ");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = start;
  while (end < textOrFormat.size() &&
         std::string("0123456789'%").find(textOrFormat[end]) == std::string::npos) {
    ++end;
  }
  std::string kind = textOrFormat.substr(start, end - start);
  while (!kind.empty() && std::string(" ,:;").find(kind.back()) != std::string::npos) {
    kind.pop_back();
  }
  return kind.empty() ? "other" : kind;
}

Bytes TargetBytes(const CallOutcome& outcome) {
  if (outcome.blockCalls.empty()) return {};
  // Only the last block call counts, and only its first moved bytes.
  const OrlSimCall& call = outcome.blockCalls.back();
  return Bytes(call.bytes, call.bytes + call.moved);
}

std::string DriverName(HostSession& session) {
  DriverInfo info{};
  session.Call(ZEL_CODE_GET_ZEL_INFO, &info);
  // The call's result is not looked at; only whether the driver set nameBlock.
  if (info.nameBlock == nullptr) return "";
  const std::string name = info.nameBlock;
  // nameBlock holds two NUL-terminated strings back to back. "ABC\0Fast link\0" gives "ABC: Fast
  // link", and an empty second string gives just "ABC".
  const std::string description = info.nameBlock + name.size() + 1;
  return description.empty() ? name : name + ": " + description;
}

}  // namespace zelhost

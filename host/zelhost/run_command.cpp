// zelhost run SCENARIO: a line-oriented script that sets up simulated target drivers and INT
// files, cold-starts an instance, defines gates, reads and writes them through the real
// driver and checks what came back, printing each step. The language is one table of
// commands (name, syntax, one help line, handler), from which the help and the error for an
// unknown command come. Exit status: 0 clean; 1 findings (a refused gate, a cold-start fault
// or a failed transfer that no expect checked, a failed expectation); 2 a line that cannot
// run, or no scenario to read.
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "gates/byte_order.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/commands.h"
#include "zelhost/hex_dump.h"
#include "zelhost/host_session.h"
#include "zelhost/json_output.h"
#include "zelhost/live_targets.h"
#include "zelhost/scenario_lexer.h"
#include "zelhost/scratch_directory.h"

namespace zelhost {
namespace {

using Words = std::vector<Word>;

struct Failure {
  std::string why;
};

[[noreturn]] void Fail(const std::string& why) { throw Failure{why}; }

void Expect(bool condition, const std::string& syntax) {
  if (!condition) Fail("expected " + syntax);
}

long long Number(const Word& word, long long low, long long high, const std::string& what) {
  long long value = 0;
  std::string why;
  if (!ReadWholeNumber(word.text, low, high, value, why)) Fail(what + ": " + why);
  return value;
}

bool Is(const Words& words, std::size_t at, const char* keyword) {
  return words.size() > at && !words[at].quoted && words[at].text == keyword;
}

Bytes GateBytes(const HostGate& gate) {
  const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
  return Bytes(gate.value,
               gate.value + (length <= ZEL_MAX_STRING_LENGTH ? length : ZEL_MAX_STRING_LENGTH));
}

class Scenario;
using Handler = void (Scenario::*)(const Words& words);

struct Command {
  const char* name;
  const char* syntax;
  const char* help;
  Handler handler;
};

class Scenario {
 public:
  Scenario(ZelMainFunction zelMain, std::filesystem::path base, std::string name, bool quiet,
           bool json)
      : session_(zelMain),
        base_(std::move(base)),
        name_(std::move(name)),
        quiet_(quiet || json),
        json_(json),
        intDirectory_(scratch_.Path()) {}

  // Runs every line; returns the exit status.
  int Run(std::istream& input);
  // How long a live target named in the scenario may take to connect or answer.
  void SetLiveTimeout(uint32_t timeoutMs) { liveTimeoutMs_ = timeoutMs; }

  static const Command kCommands[];

 private:
  void Target(const Words& words);
  void Area(const Words& words);
  void Memory(const Words& words);
  void Show(const Words& words);
  void Inject(const Words& words);
  void Clear(const Words& words);
  void IntFile(const Words& words);
  void Directory(const Words& words);
  void ColdStart(const Words& words);
  void Gate(const Words& words);
  void Write(const Words& words);
  void Read(const Words& words);
  void Info(const Words& words);
  void CallCode(const Words& words);
  void Echo(const Words& words);
  void ExpectCommand(const Words& words);

  // Output: every step's lines are indented below the echoed line; --quiet keeps findings
  // and the summary only.
  void Say(const std::string& text) {
    if (!quiet_) std::cout << "  " << text << "\n";
  }
  // The tool's own warnings: no finding, but shown even with --quiet.
  void Warn(const std::string& what) {
    if (!json_) std::cout << "  warning: " << what << "\n";
    Listed(warningList_, {{"line", line_}, {"text", what}});
    ++warnings_;
  }
  void Finding(std::size_t line, const std::string& what) {
    std::cout.flush();
    std::cerr << name_ << ":" << line << ": " << what << "\n";
    Listed(findingList_, {{"line", line}, {"text", what}});
    ++findings_;
  }
  // Adds to the JSON entry of the last request.
  void Note(const char* key, const Json& value) {
    if (!request_.is_null()) request_[key] = value;
  }
  // A request's outcome: shown, and kept for the expectations that may follow.
  void Outcome(const std::string& request, const CallOutcome& outcome);
  void SettlePending();

  Bytes ValueOf(const Words& words, std::size_t at, const char* syntax);
  HostGate& GateNamed(const Word& name);
  uint8_t* AreaOf(const Words& words, uint32_t& size);

  HostSession session_;
  std::filesystem::path base_;
  std::string name_;
  bool quiet_;
  bool json_;
  // With --json: the document is printed as the run goes, one request at a time (the last one
  // is kept until the next, for its notes); of the other lists only the first kListed entries
  // are kept, and the summary counts them all.
  static constexpr std::size_t kListed = 1000;
  void Listed(Json& list, Json entry) {
    if (json_ && list.size() < kListed) list.push_back(std::move(entry));
  }
  void FlushRequest() {
    if (streamed_ && !request_.is_null()) streamed_->Add(request_);
    request_ = nullptr;
  }
  std::optional<StreamedDocument> streamed_;
  Json request_ = nullptr;
  Json expectationList_ = Json::array();
  Json findingList_ = Json::array();
  Json warningList_ = Json::array();
  ScratchDirectory scratch_;
  std::filesystem::path intDirectory_;
  std::istream* input_ = nullptr;
  std::size_t line_ = 0;
  bool coldStarted_ = false;
  std::size_t findings_ = 0;
  std::size_t warnings_ = 0;
  std::size_t requests_ = 0;
  std::size_t expectations_ = 0;
  Json error_ = nullptr;
  // The last request, for expect.
  std::optional<CallOutcome> last_;
  std::string lastRequest_;
  HostGate* lastGate_ = nullptr;
  // A refusal or fault of the last request that no expect has checked yet.
  std::string pending_;
  std::size_t pendingLine_ = 0;
  uint32_t liveTimeoutMs_ = kDefaultTimeoutMs;
};

const Command Scenario::kCommands[] = {
    {"target",
     "target N size 1|2|4 [accept-all] | target N missing | "
     "target N modbus-tcp://HOST[:PORT][/UNIT]",
     "installs simulated target N (0 to 255) with an element size, removes it, or serves it\n"
     "      by a Modbus TCP device (docs/modbus.md; --timeout bounds its answers)",
     &Scenario::Target},
    {"area", "area N NAME SIZE", "gives target N a zero-filled memory area of up to 256 bytes",
     &Scenario::Area},
    {"memory", "memory N NAME text \"...\" | memory N NAME hex HH ...",
     "puts bytes at the start of an area", &Scenario::Memory},
    {"show", "show N NAME", "prints an area as hex and ASCII", &Scenario::Show},
    {"inject", "inject parse|read|write|any N RESULT [times K]",
     "the next K calls (all without times) of a kind to target N answer RESULT", &Scenario::Inject},
    {"clear", "clear injections", "removes every injection", &Scenario::Clear},
    {"intfile", "intfile NAME [crlf] ... end",
     "the lines up to 'end' become the INT file NAME in the scenario's scratch folder",
     &Scenario::IntFile},
    {"directory", "directory PATH",
     "cold starts read the INT files of PATH (relative to the scenario's folder)",
     &Scenario::Directory},
    {"coldstart", "coldstart [own N]", "ColdStart with own number N (default 2)",
     &Scenario::ColdStart},
    {"gate", "gate NAME \"ADDRESS\" [type T]", "SingleParse of a new gate", &Scenario::Gate},
    {"write", "write NAME text \"...\" | write NAME hex HH ...", "SingleWrite of a value",
     &Scenario::Write},
    {"read", "read NAME", "SingleRead, with the target's and the host's bytes and the text",
     &Scenario::Read},
    {"info", "info", "GetZelInfo: the driver's name and description", &Scenario::Info},
    {"call", "call CODE", "ZelMain with a code that takes no record", &Scenario::CallCode},
    {"echo", "echo TEXT", "prints TEXT", &Scenario::Echo},
    {"expect",
     "expect result N | expect text \"...\" | expect target text|hex ... | "
     "expect memory N NAME text|hex ... | expect message CLASS \"...\" | expect messages N",
     "checks the last request; a failed expectation is a finding", &Scenario::ExpectCommand},
    {nullptr, nullptr, nullptr, nullptr},
};

std::string CommandNames() {
  std::string names;
  for (const Command* command = Scenario::kCommands; command->name != nullptr; ++command) {
    names += (names.empty() ? "" : ", ") + std::string(command->name);
  }
  return names;
}

int Scenario::Run(std::istream& input) {
  if (json_) {
    streamed_.emplace(Json{{"command", "run"}, {"version", ZELSTR_VERSION}, {"scenario", name_}},
                      "requests");
  }
  input_ = &input;
  std::string text;
  int status = kClean;
  while (std::getline(input, text)) {
    ++line_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const LexedLine lexed = LexScenarioLine(text);
    try {
      if (!lexed.error.empty()) {
        Fail("column " + std::to_string(lexed.errorColumn) + ": " + lexed.error);
      }
      if (lexed.words.empty()) continue;
      if (!quiet_) std::cout << "> " << Escape(text) << "\n";
      const Word& first = lexed.words[0];
      const Command* command = kCommands;
      while (command->name != nullptr && (first.quoted || first.text != command->name)) ++command;
      if (command->name == nullptr) {
        Fail("unknown command " + Quote(first.text) + "; commands: " + CommandNames() +
             " (zelhost run --help)");
      }
      (this->*command->handler)(lexed.words);
    } catch (const Failure& failure) {
      std::cout.flush();
      std::cerr << name_ << ":" << line_ << ": " << failure.why << "\n";
      error_ = {{"line", line_}, {"text", failure.why}};
      status = kCannotRun;
      break;
    }
  }
  if (input.bad()) {
    std::cerr << name_ << ": reading failed after line " << line_ << "\n";
    status = kCannotRun;
  }
  if (status == kClean) SettlePending();
  const int exitStatus = status == kCannotRun ? kCannotRun : (findings_ > 0 ? kFindings : kClean);
  if (json_) {
    FlushRequest();
    streamed_->Finish({{"expectations", expectationList_},
                       {"findings", findingList_},
                       {"warnings", warningList_},
                       {"error", error_},
                       {"summary",
                        {{"requests", requests_},
                         {"expectations", expectations_},
                         {"findings", findings_},
                         {"warnings", warnings_},
                         {"stopped", status == kCannotRun}}},
                       {"exitStatus", exitStatus}});
    return exitStatus;
  }
  std::cout << "summary: " << requests_ << " requests, " << expectations_ << " expectations, "
            << findings_ << " findings, " << warnings_ << " warnings"
            << (status == kCannotRun ? ", stopped" : "") << "\n";
  return exitStatus;
}

void Scenario::SettlePending() {
  if (!pending_.empty()) Finding(pendingLine_, pending_ + " (no expect checked it)");
  pending_.clear();
}

void Scenario::Outcome(const std::string& request, const CallOutcome& outcome) {
  SettlePending();
  ++requests_;
  if (json_) {
    FlushRequest();
    request_ = {{"line", line_},
                {"request", request},
                {"result", outcome.result},
                {"messages", MessagesJson(outcome.messages)}};
  }
  Say(request + " -> " + std::to_string(outcome.result));
  bool fault = false;
  for (const DriverMessage& message : outcome.messages) {
    Say(ShowMessage(message.messageClass, Escape(message.text)));
    fault = fault || message.messageClass == ZEL_CLASS_FAULT;
  }
  if (outcome.result != ZEL_RESULT_DONE) {
    pending_ = request + " answered " + std::to_string(outcome.result);
  } else if (fault) {
    pending_ = request + " reported a cold-start fault";
  }
  pendingLine_ = line_;
  last_ = outcome;
  lastRequest_ = request;
}

void Scenario::Target(const Words& words) {
  const std::string syntax =
      "'target N size 1|2|4 [accept-all]', 'target N missing' or "
      "'target N modbus-tcp://HOST[:PORT][/UNIT]'";
  Expect(words.size() >= 3, syntax);
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  if (Is(words, 2, "missing")) {
    Expect(words.size() == 3, syntax);
    OrlSimUninstall(target);
    return;
  }
  if (words[2].text.rfind("modbus-tcp:", 0) == 0) {
    Expect(words.size() == 3, syntax);
    ModbusEndpoint endpoint;
    std::string why;
    if (!ReadModbusUrl(words[2].text, endpoint, why)) Fail("expected " + why);
    if (!AttachLiveTarget(target, endpoint, liveTimeoutMs_, why)) Fail(why);
    return;
  }
  Expect(Is(words, 2, "size") && words.size() >= 4 && words.size() <= 5, syntax);
  const long long size = Number(words[3], 1, 4, "an element size");
  Expect(size != 3, "an element size of 1, 2 or 4");
  const bool acceptAll = words.size() == 5;
  Expect(!acceptAll || Is(words, 4, "accept-all"), syntax);
  OrlSimInstall(target, static_cast<uint32_t>(size), acceptAll ? 1 : 0);
}

void Scenario::Area(const Words& words) {
  Expect(words.size() == 4, "'area N NAME SIZE'");
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  const std::string& name = words[2].text;
  const auto size = static_cast<uint32_t>(Number(words[3], 0, ORL_SIM_AREA_SIZE, "a size"));
  if (name.empty() || name.size() >= ORL_SIM_AREA_NAME || name.find('\0') != std::string::npos) {
    Fail("expected an area name of 1 to 31 characters");
  }
  if (OrlSimAddArea(target, name.c_str(), size) == nullptr) {
    Fail("no room for another area in target " + std::to_string(target) + " (16 at most)");
  }
}

uint8_t* Scenario::AreaOf(const Words& words, uint32_t& size) {
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  uint8_t* memory = OrlSimFindArea(target, words[2].text.c_str(), &size);
  if (memory == nullptr) {
    Fail("expected an area " + Quote(words[2].text) + " of target " + std::to_string(target));
  }
  return memory;
}

Bytes Scenario::ValueOf(const Words& words, std::size_t at, const char* syntax) {
  Expect(words.size() > at + 1, syntax);
  if (Is(words, at, "text")) {
    Expect(words.size() == at + 2 && words[at + 1].quoted, syntax);
    return Bytes(words[at + 1].text.begin(), words[at + 1].text.end());
  }
  Expect(Is(words, at, "hex"), syntax);
  std::string joined;
  for (std::size_t i = at + 1; i < words.size(); ++i) {
    Expect(!words[i].quoted, "hex bytes, not a quoted string");
    joined += words[i].text + " ";
  }
  Bytes bytes;
  DumpError error;
  if (!ReadHexDump(joined, bytes, error)) Fail("expected hex bytes: " + error.what);
  return bytes;
}

void Scenario::Memory(const Words& words) {
  const char* syntax = "'memory N NAME text \"...\"' or 'memory N NAME hex HH ...'";
  Expect(words.size() >= 4, syntax);
  uint32_t size = 0;
  uint8_t* memory = AreaOf(words, size);
  const Bytes bytes = ValueOf(words, 3, syntax);
  if (bytes.size() > size)
    Fail("expected at most " + std::to_string(size) + " bytes for this area");
  std::copy(bytes.begin(), bytes.end(), memory);
}

void Scenario::Show(const Words& words) {
  Expect(words.size() == 3, "'show N NAME'");
  uint32_t size = 0;
  const uint8_t* memory = AreaOf(words, size);
  Say("ZEL" + words[1].text + " " + Escape(words[2].text) + ", " + std::to_string(size) +
      " bytes:");
  Say("  " + HexView(Bytes(memory, memory + size), "    "));
}

void Scenario::Inject(const Words& words) {
  const char* syntax = "'inject parse|read|write|any N RESULT [times K]'";
  Expect(words.size() == 4 || words.size() == 6, syntax);
  uint32_t kind = ORL_SIM_ANY_CALL;
  if (Is(words, 1, "parse")) {
    kind = ORL_SIM_PARSE;
  } else if (Is(words, 1, "read")) {
    kind = ORL_SIM_READ;
  } else if (Is(words, 1, "write")) {
    kind = ORL_SIM_WRITE;
  } else {
    Expect(Is(words, 1, "any"), syntax);
  }
  const auto target = static_cast<uint32_t>(Number(words[2], 0, 255, "a target number"));
  const auto result = static_cast<uint32_t>(Number(words[3], 0, UINT32_MAX, "a result"));
  uint32_t times = 0;
  if (words.size() == 6) {
    Expect(Is(words, 4, "times"), syntax);
    times = static_cast<uint32_t>(Number(words[5], 1, 1000000, "a count"));
  }
  OrlSimInject(kind, target, result, times);
}

void Scenario::Clear(const Words& words) {
  Expect(words.size() == 2 && Is(words, 1, "injections"), "'clear injections'");
  OrlSimClearInjections();
}

void Scenario::IntFile(const Words& words) {
  const char* syntax = "'intfile NAME [crlf]', then the file's lines, then 'end'";
  Expect(words.size() == 2 || words.size() == 3, syntax);
  const bool crlf = words.size() == 3;
  Expect(!crlf || Is(words, 2, "crlf"), syntax);
  const std::string& name = words[1].text;
  if (!IsPlainFileName(name)) {
    Fail("expected a plain file name such as ZELSTR.INT, not " + Quote(name) +
         " (no folder, not . or ..)");
  }
  std::string content;
  std::string text;
  std::size_t lines = 0;
  const std::size_t opened = line_;
  for (;;) {
    if (!std::getline(*input_, text)) {
      line_ = opened;
      Fail("expected 'end' to close the intfile opened here");
    }
    ++line_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text == "end") break;
    content += text + (crlf ? "\r\n" : "\n");
    ++lines;
  }
  const std::filesystem::path path = scratch_.Path() / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  if (!file) Fail("cannot write the INT file " + Quote(name) + " in " + QuotePath(path.string()));
  intDirectory_ = scratch_.Path();
  Say(Escape(name) + ": " + std::to_string(lines) + " lines" + (crlf ? " with CR LF" : ""));
}

void Scenario::Directory(const Words& words) {
  Expect(words.size() == 2, "'directory PATH'");
  const std::filesystem::path directory = base_ / words[1].text;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    Fail("expected a directory, and there is none at " + QuotePath(words[1].text));
  }
  intDirectory_ = directory;
}

void Scenario::ColdStart(const Words& words) {
  Expect(words.size() == 1 || (words.size() == 3 && Is(words, 1, "own")),
         "'coldstart' or 'coldstart own N'");
  int32_t own = 2;
  if (words.size() == 3) {
    own = static_cast<int32_t>(Number(words[2], INT32_MIN, INT32_MAX, "an own number"));
  }
  const CallOutcome outcome = session_.ColdStart(own, intDirectory_);
  coldStarted_ = true;
  lastGate_ = nullptr;
  Outcome("ColdStart", outcome);
  const DriverInstance& instance = session_.Instance();
  std::string codes;
  for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
    if (instance.swapTable[target] == ZEL_SWAP_CODE_NONE) continue;
    codes += " ZEL" + std::to_string(target) + "=" + std::to_string(instance.swapTable[target]);
  }
  Say("gasLength " + std::to_string(instance.gasLength) + ", swap codes" +
      (codes.empty() ? " all 0" : codes));
}

void Scenario::Gate(const Words& words) {
  const char* syntax = "'gate NAME \"ADDRESS STRING\" [type T]'";
  Expect((words.size() == 3 || words.size() == 5) && words[2].quoted, syntax);
  if (!coldStarted_) Fail("expected 'coldstart' before the first gate, as the host does");
  int32_t type = ZEL_GATE_TYPE_STRING;
  if (words.size() == 5) {
    Expect(Is(words, 3, "type"), syntax);
    type = static_cast<int32_t>(Number(words[4], INT32_MIN, INT32_MAX, "a gate type"));
  }
  const CallOutcome outcome = session_.Parse(words[1].text, words[2].text, type);
  lastGate_ = session_.FindGate(words[1].text);
  Outcome("SingleParse", outcome);
  Note("gate", Escape(words[1].text));
  Note("address", Escape(words[2].text));
  if (outcome.result != ZEL_RESULT_DONE) return;
  const HostGate& gate = *lastGate_;
  const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
  const uint32_t size = ZelElementSizeOf(gate.definition.sizeWord);
  const uint32_t target = gate.definition.targetNumber;
  const zelstr::Exchanges exchanges =
      zelstr::ExchangesFor(size, session_.Instance().swapTable[target]);
  Note(
      "decoded",
      {{"gateNumber", gate.definition.gateNumber},
       {"target", target},
       {"stringLength", length},
       {"elementSize", size},
       {"count", length / size},
       {"addressPart", Escape(outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address)},
       {"exchanges", {{"swapBytes", exchanges.swapBytes}, {"swapWords", exchanges.swapWords}}}});
  Say("gate " + std::to_string(gate.definition.gateNumber) + ": ZEL" + std::to_string(target) +
      ", strlen " + std::to_string(length) + ", " + std::to_string(size) +
      "-byte elements, count " + std::to_string(length / size) + ", address part " +
      Quote(outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address) + ", exchanges " +
      ShowExchanges(size, session_.Instance().swapTable[target]));
  if (length == 0) Warn("gate " + Escape(words[1].text) + " has string length 0: it moves nothing");
  // The target counts the elements in its own element size.
  const uint32_t targetSize = OrlSimElementSize(target);
  if (targetSize != 0 && targetSize != size) {
    const uint32_t moved = length / size * targetSize;
    Warn("gate " + Escape(words[1].text) + " has " + std::to_string(size) +
         "-byte elements, but ZEL" + std::to_string(target) + " moves elements of " +
         std::to_string(targetSize) + (targetSize == 1 ? " byte" : " bytes") + ": its " +
         std::to_string(length / size) + " elements are " + std::to_string(moved) + " bytes, " +
         (moved > length
              ? std::to_string(moved - length) + " of them beyond the string's " +
                    std::to_string(length)
              : "only " + std::to_string(moved) + " of the string's " + std::to_string(length)));
  }
}

HostGate& Scenario::GateNamed(const Word& name) {
  HostGate* gate = session_.FindGate(name.text);
  if (gate == nullptr) Fail("expected a gate defined by 'gate " + Escape(name.text) + " ...'");
  if (!gate->accepted) {
    Fail("expected a gate that SingleParse accepted (" + Quote(name.text) + " was refused)");
  }
  return *gate;
}

void Scenario::Write(const Words& words) {
  const char* syntax = "'write NAME text \"...\"' or 'write NAME hex HH ...'";
  Expect(words.size() >= 3, syntax);
  HostGate& gate = GateNamed(words[1]);
  const Bytes value = ValueOf(words, 2, syntax);
  if (value.size() > ZEL_MAX_STRING_LENGTH) Fail("expected a value of at most 80 bytes");
  std::memset(gate.value, 0, sizeof(gate.value));
  std::copy(value.begin(), value.end(), gate.value);
  const CallOutcome outcome = session_.Transfer(gate, true);
  lastGate_ = &gate;
  Outcome("SingleWrite", outcome);
  const Bytes target = TargetBytes(outcome);
  Note("gate", Escape(words[1].text));
  Note("hostBytes", HexString(GateBytes(gate)));
  Note("targetBytes", HexString(target));
  Say("host   " + HexView(GateBytes(gate), "         "));
  Say(target.empty() ? "target (nothing moved)" : "target " + HexView(target, "         "));
}

void Scenario::Read(const Words& words) {
  Expect(words.size() == 2, "'read NAME'");
  HostGate& gate = GateNamed(words[1]);
  const CallOutcome outcome = session_.Transfer(gate, false);
  lastGate_ = &gate;
  Outcome("SingleRead", outcome);
  const Bytes target = TargetBytes(outcome);
  Note("gate", Escape(words[1].text));
  Note("targetBytes", HexString(target));
  Say(target.empty() ? "target (nothing moved)" : "target " + HexView(target, "         "));
  if (outcome.result != ZEL_RESULT_DONE) return;
  Note("hostBytes", HexString(GateBytes(gate)));
  Note("text", Escape(gate.value));
  Say("host   " + HexView(GateBytes(gate), "         "));
  Say("text   " + Quote(gate.value, '"'));
}

void Scenario::Info(const Words& words) {
  Expect(words.size() == 1, "'info' alone");
  DriverInfo info{};
  const CallOutcome outcome = session_.Call(ZEL_CODE_GET_ZEL_INFO, &info);
  lastGate_ = nullptr;
  Outcome("GetZelInfo", outcome);
  Say("name " + Quote(info.nameBlock, '"'));
  Say("description " + Quote(info.nameBlock + std::strlen(info.nameBlock) + 1, '"'));
}

void Scenario::CallCode(const Words& words) {
  Expect(words.size() == 2, "'call CODE'");
  const auto code = static_cast<uint32_t>(Number(words[1], 0, UINT32_MAX, "a function code"));
  Expect(code != ZEL_CODE_COLD_START && code != ZEL_CODE_SINGLE_PARSE &&
             code != ZEL_CODE_SINGLE_READ && code != ZEL_CODE_SINGLE_WRITE &&
             code != ZEL_CODE_GET_ZEL_INFO,
         "a code without a record of its own (use coldstart, gate, read, write, info)");
  const CallOutcome outcome = session_.Call(code, nullptr);
  lastGate_ = nullptr;
  Outcome("ZelMain(" + std::to_string(code) + ")", outcome);
}

void Scenario::Echo(const Words& words) {
  std::string text;
  for (std::size_t i = 1; i < words.size(); ++i) {
    text += (i > 1 ? " " : "") + words[i].text;
  }
  Say(Escape(text));
}

void Scenario::ExpectCommand(const Words& words) {
  const char* syntax =
      "'expect result N', 'expect text \"...\"', 'expect target text|hex ...', "
      "'expect memory N NAME text|hex ...', 'expect message CLASS \"...\"' or "
      "'expect messages N'";
  Expect(words.size() >= 2, syntax);
  ++expectations_;
  std::string wanted;
  std::string came;
  bool met = false;
  bool checksOutcome = true;  // an expectation about the last request settles its finding
  if (Is(words, 1, "memory")) {
    Expect(words.size() >= 5, syntax);
    checksOutcome = false;
    const Words area(words.begin() + 1, words.end());
    uint32_t size = 0;
    const uint8_t* memory = AreaOf(area, size);
    const Bytes bytes = ValueOf(words, 4, syntax);
    if (bytes.size() > size) Fail("expected at most " + std::to_string(size) + " bytes");
    const Bytes held(memory, memory + bytes.size());
    met = held == bytes;
    wanted = "bytes " + Quote(std::string(bytes.begin(), bytes.end()), '"');
    came = Quote(std::string(held.begin(), held.end()), '"');
  } else {
    if (!last_) Fail("expected a request before 'expect' (coldstart, gate, read, write, ...)");
    const CallOutcome& outcome = *last_;
    if (Is(words, 1, "result")) {
      Expect(words.size() == 3, syntax);
      const long long result = Number(words[2], INT32_MIN, INT32_MAX, "a result");
      met = outcome.result == result;
      wanted = lastRequest_ + " -> " + words[2].text;
      came = lastRequest_ + " -> " + std::to_string(outcome.result);
    } else if (Is(words, 1, "text")) {
      Expect(words.size() == 3 && words[2].quoted, syntax);
      if (lastGate_ == nullptr || lastRequest_ != "SingleRead") {
        Fail("expected a read just before 'expect text'");
      }
      met = outcome.result == ZEL_RESULT_DONE && words[2].text == lastGate_->value;
      wanted = Quote(words[2].text, '"');
      came = outcome.result == ZEL_RESULT_DONE
                 ? Quote(lastGate_->value, '"')
                 : "no text (SingleRead -> " + std::to_string(outcome.result) + ")";
    } else if (Is(words, 1, "target")) {
      const Bytes bytes = ValueOf(words, 2, syntax);
      const Bytes moved = TargetBytes(outcome);
      met = moved == bytes;
      wanted = "the target's bytes " + Quote(std::string(bytes.begin(), bytes.end()), '"');
      came = Quote(std::string(moved.begin(), moved.end()), '"');
    } else if (Is(words, 1, "message")) {
      Expect(words.size() == 4 && words[3].quoted, syntax);
      const long long messageClass = Number(words[2], 0, INT32_MAX, "a message class");
      for (const DriverMessage& message : outcome.messages) {
        met = met || (message.messageClass == messageClass && message.text == words[3].text);
        came +=
            (came.empty() ? "" : "; ") + ShowMessage(message.messageClass, Escape(message.text));
      }
      wanted = ShowMessage(static_cast<int32_t>(messageClass), Escape(words[3].text));
      if (came.empty()) came = "no message";
    } else if (Is(words, 1, "messages")) {
      Expect(words.size() == 3, syntax);
      const long long count = Number(words[2], 0, 1000000, "a message count");
      met = outcome.messages.size() == static_cast<std::size_t>(count);
      wanted = words[2].text + " messages";
      came = std::to_string(outcome.messages.size()) + " messages";
    } else {
      Expect(false, syntax);
    }
  }
  if (checksOutcome) pending_.clear();  // checked: met, or a finding of its own
  Listed(expectationList_, {{"line", line_}, {"met", met}, {"expected", wanted}, {"got", came}});
  if (!met) {
    Finding(line_, "expected " + wanted + ", got " + came);
    return;
  }
  Say("ok");
}

constexpr char kRunHelp[] =
    "usage: zelhost run [--target N=URL]... [--timeout MS] [--quiet] [--json] SCENARIO|-\n"
    "\n"
    "Runs a scenario file ('-' reads standard input): one command per line; blank lines and\n"
    "lines starting with # are skipped; words are separated by blanks; \"quoted words\" may\n"
    "hold blanks and the escapes \\\\ \\\" \\t \\r \\n \\xHH.\n"
    "\n"
    "%LIVE%"
    "  --quiet            print only findings and the summary\n"
    "  --json             print one JSON document instead (docs/json.md)\n"
    "\n"
    "exit status: 0 clean; 1 findings (a refused gate, a cold-start fault or a failed\n"
    "transfer that no expect checked, a failed expectation); 2 the scenario could not run.\n"
    "\n"
    "commands:\n";

}  // namespace

std::string RunHelp() {
  std::string help = kRunHelp;
  help.replace(help.find("%LIVE%"), 6, kLiveOptionsHelp);
  for (const Command* command = Scenario::kCommands; command->name != nullptr; ++command) {
    // One line per form of the command.
    std::string syntax = command->syntax;
    for (std::size_t bar; (bar = syntax.find(" | ")) != std::string::npos;) {
      help += "  " + syntax.substr(0, bar) + "\n";
      syntax.erase(0, bar + 3);
    }
    help += "  " + syntax + "\n      " + command->help + "\n";
  }
  return help;
}

int RunCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  bool quiet = false;
  bool json = false;
  std::vector<std::string> files;
  LiveOptions live;
  constexpr char kShortUsage[] =
      "usage: zelhost run [--target N=URL]... [--timeout MS] [--quiet] [--json] SCENARIO|- "
      "(zelhost run --help)\n";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string why;
    const int taken = TakeLiveOption(arguments, i, live, why);
    if (taken < 0) {
      std::cerr << "zelhost run: " << why << "\n" << kShortUsage;
      return kCannotRun;
    }
    if (taken > 0) continue;
    if (argument == "--quiet") {
      quiet = true;
    } else if (argument == "--json") {
      json = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      std::cerr << "zelhost run: unknown option " << Quote(argument) << "\n" << kShortUsage;
      return kCannotRun;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 1) {
    std::cerr << kShortUsage;
    return kCannotRun;
  }
  const std::string& path = files[0];
  OrlSimReset();
  OrlSimSetEcho(0);
  if (std::string why; !AttachLiveTargets(live, why)) {
    std::cerr << "zelhost run: " << why << "\n";
    return kCannotRun;
  }
  if (path == "-") {  // the scenario comes on standard input; its folder is the current one
    Scenario scenario(zelMain, ".", "(standard input)", quiet, json);
    scenario.SetLiveTimeout(live.timeoutMs);
    return scenario.Run(std::cin);
  }
  std::error_code error;
  std::ifstream file(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, error) || !file) {
    std::cerr << "zelhost run: cannot read " << QuotePath(path)
              << " (no such file, or not a file)\n";
    return kCannotRun;
  }
  Scenario scenario(zelMain, std::filesystem::path(path).parent_path(), EscapePath(path), quiet,
                    json);
  scenario.SetLiveTimeout(live.timeoutMs);
  return scenario.Run(file);
}

}  // namespace zelhost

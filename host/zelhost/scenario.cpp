// The scenario language of zelhost run: its command table and one handler per command.
#include "zelhost/scenario.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include "orlkit/orlkit_sim.h"
#include "zelhost/commands.h"
#include "zelhost/gate_explained.h"
#include "zelhost/hex_dump.h"
#include "zelhost/json_output.h"
#include "zelhost/text_encoding.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Carries a reason from a handler up to Run, which reports it at the current line and stops the
// whole scenario.
struct Failure {
  std::string why;
};

[[noreturn]] void Fail(const std::string& why) { throw Failure{why}; }

void Expect(bool condition, const std::string& syntax) {
  if (!condition) Fail("expected " + syntax);
}

// Accepts only a whole number within [low, high], inclusive. Anything else fails with the reader's
// reason, prefixed by what was expected.
long long Number(const Word& word, long long low, long long high, const std::string& what) {
  long long value = 0;
  std::string why;
  if (!ReadWholeNumber(word.text, low, high, value, why)) Fail(what + ": " + why);
  return value;
}

using Words = Scenario::Words;

// A quoted word never matches a keyword, so "size" in quotes is an ordinary word, not the keyword.
bool Is(const Words& words, std::size_t at, const char* keyword) {
  return words.size() > at && !words[at].quoted && words[at].text == keyword;
}

// Takes the gate's value up to the string length decoded from its size word, capped at
// ZEL_MAX_STRING_LENGTH so a larger decoded length cannot reach past the value.
Bytes GateBytes(const HostGate& gate) {
  const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
  return Bytes(gate.value,
               gate.value + (length <= ZEL_MAX_STRING_LENGTH ? length : ZEL_MAX_STRING_LENGTH));
}

// "'a', 'b' or 'c'" of a syntax "a | b | c".
std::string Forms(const std::string& syntax) {
  // Each " | " ends a form. "a | b | c" first gives "'a'" with "b | c" left, then "'a', 'b'" with
  // "c" left, and returns "'a', 'b' or 'c'". A single form gives "'a'".
  std::string forms;
  std::string rest = syntax;
  for (std::size_t bar; (bar = rest.find(" | ")) != std::string::npos;) {
    forms += (forms.empty() ? "'" : ", '") + rest.substr(0, bar) + "'";
    rest.erase(0, bar + 3);
  }
  return forms + (forms.empty() ? "'" : " or '") + rest + "'";
}

// Walks the table up to its null-named sentinel, so the list names every command in table order.
std::string CommandNames() {
  std::string names;
  for (const Scenario::Command* command = Scenario::kCommands; command->name != nullptr;
       ++command) {
    names += (names.empty() ? "" : ", ") + std::string(command->name);
  }
  return names;
}

}  // namespace

// The entry with a null name ends the table; Run, CommandNames and ScenarioCommandsHelp all stop
// there. Run takes the first entry whose name matches, and the help lists the commands in this
// order.
const Scenario::Command Scenario::kCommands[] = {
    {"target",
     "target N size 1|2|4 [accept-all] | target N missing | "
     "target N modbus-tcp://HOST[:PORT][/UNIT] | target N modbus-rtu:DEVICE[?SETTINGS]",
     "installs simulated target N (0 to 255) with an element size, removes it, or serves it\n"
     "      by a Modbus TCP or RTU device (docs/modbus.md; --timeout bounds its answers)",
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

// Puts each " | "-separated form of a syntax on its own line, with the help text under the last
// form. Help texts that span lines carry their own indent after each newline.
std::string ScenarioCommandsHelp() {
  std::string help;
  for (const Scenario::Command* command = Scenario::kCommands; command->name != nullptr;
       ++command) {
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

// base is the folder against which 'directory' resolves relative paths; the constructor only
// stores its arguments.
Scenario::Scenario(ZelMainFunction zelMain, std::filesystem::path base, uint32_t liveTimeoutMs,
                   RunReport& report)
    : session_(zelMain), base_(std::move(base)), liveTimeoutMs_(liveTimeoutMs), report_(report) {}

// input_ is kept so that 'intfile' can read its body lines straight from the stream. line_
// therefore counts every line consumed, including those bodies.
void Scenario::Run(std::istream& input) {
  input_ = &input;
  std::string text;
  while (std::getline(input, text)) {
    ++line_;
    // The carriage return is dropped, so CR LF scenarios lex exactly like LF ones.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    try {
      // The encoding is sniffed on the first line only.
      if (line_ == 1) {
        const Encoding encoding = SniffEncoding(text);
        if (encoding == Encoding::kUtf16) {
          Fail(
              "the scenario is UTF-16 text (as Windows editors save \"Unicode\"); zelhost "
              "reads 8-bit text: save it as ANSI, ASCII or UTF-8");
        }
        if (encoding == Encoding::kUtf8Bom) {
          // The byte-order mark is removed before lexing; otherwise it would become part of the
          // first word and no command name would match.
          text.erase(0, kUtf8BomSize);
          report_.Warn(line_,
                       "the scenario starts with a UTF-8 byte-order mark, which zelhost leaves "
                       "out of its first word; save it without one");
        }
      }
      // NulColumn returns 0 when there is no NUL, so the column it reports starts at 1.
      if (const std::size_t column = NulColumn(text); column != 0) {
        Fail("column " + std::to_string(column) +
             ": a NUL byte; a scenario is text (write a NUL in a quoted word as \\x00)");
      }
      const LexedLine lexed = LexScenarioLine(text);
      if (!lexed.error.empty()) {
        Fail("column " + std::to_string(lexed.errorColumn) + ": " + lexed.error);
      }
      // Blank and comment lines lex to no words; they are skipped without an echo.
      if (lexed.words.empty()) continue;
      report_.Echo(text);
      const Word& first = lexed.words[0];
      command_ = kCommands;
      // A linear search through the table; a quoted first word never matches any command.
      while (command_->name != nullptr && (first.quoted || first.text != command_->name)) {
        ++command_;
      }
      if (command_->name == nullptr) {
        Fail("unknown command " + Quote(first.text) + "; commands: " + CommandNames() +
             " (zelhost run --help)");
      }
      (this->*command_->handler)(lexed.words);
    } catch (const Failure& failure) {
      // Any failure stops the run at once: the rest of the input is not read and a pending request
      // is not settled.
      report_.Stopped(line_, failure.why);
      return;
    }
  }
  // bad() separates a read error from a normal end of input, which only sets eof.
  if (input.bad()) {
    report_.ReadingFailed(line_);
    return;
  }
  // The last request's unchecked failure becomes a finding only here, once no further expect can
  // check it.
  SettlePending();
}

// Relies on command_, which Run sets before calling the handler, so the message lists that
// command's forms.
void Scenario::ExpectSyntax(bool condition) {
  if (!condition) Fail("expected " + Forms(command_->syntax));
}

// Only the last block call is examined; a call with no failure, or no call at all, adds nothing.
void Scenario::ExplainFailure(const CallOutcome& outcome) {
  if (outcome.blockCalls.empty()) return;
  const OrlSimCall& call = outcome.blockCalls.back();
  if (call.failure == ORL_SIM_FAILURE_NONE) return;
  const std::string why = FailureExplained(call);
  report_.Say("why: " + why);
  report_.Note("failure", {{"kind", FailureKind(call.failure)}, {"text", why}});
}

// Reports an unchecked failure at the line of the request that caused it, then clears it so it is
// reported once.
void Scenario::SettlePending() {
  if (!pending_.empty()) report_.Finding(pendingLine_, pending_ + " (no expect checked it)");
  pending_.clear();
}

// The previous request's pending failure is settled first, so its finding comes before this
// request's lines. A result other than done takes precedence over a fault message. Either one
// stays pending until an expect clears it, or the next request or the end of the run reports it.
void Scenario::Outcome(const std::string& request, const CallOutcome& outcome) {
  SettlePending();
  report_.Request(line_, request, outcome);
  const bool fault = outcome.MessageCount(ZEL_CLASS_FAULT) > 0;
  if (outcome.result != ZEL_RESULT_DONE) {
    pending_ = request + " answered " + std::to_string(outcome.result);
  } else if (fault) {
    pending_ = request + " reported a cold-start fault";
  }
  // The line is recorded even when nothing is pending; it is read only if a failure is pending.
  pendingLine_ = line_;
  last_ = outcome;
  lastRequest_ = request;
}

// The third word picks the form: "missing", any word containing ':' as a URL, or "size" for a
// simulated target.
void Scenario::Target(const Words& words) {
  ExpectSyntax(words.size() >= 3);
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  if (Is(words, 2, "missing")) {
    ExpectSyntax(words.size() == 3);
    OrlSimUninstall(target);
    return;
  }
  if (words[2].text.find(':') != std::string::npos) {  // a URL
    ExpectSyntax(words.size() == 3);
    char said[ORL_SIM_WHY_SIZE];
    if (OrlLiveCheck(words[2].text.c_str(), said, sizeof(said)) != 0) {
      // The live check fills said with the form it expected, and that text becomes the failure.
      Fail("expected " + std::string(said));
    }
    std::string why;
    if (!AttachLiveTarget(target, words[2].text, liveTimeoutMs_, why)) Fail(why);
    return;
  }
  ExpectSyntax(Is(words, 2, "size") && words.size() >= 4 && words.size() <= 5);
  const long long size = Number(words[3], 1, 4, "an element size");
  // The range 1 to 4 still admits 3, so it is refused here: only 1, 2 and 4 are element sizes.
  Expect(size != 3, "an element size of 1, 2 or 4");
  // A fifth word is allowed only as "accept-all".
  const bool acceptAll = words.size() == 5;
  ExpectSyntax(!acceptAll || Is(words, 4, "accept-all"));
  OrlSimInstall(target, static_cast<uint32_t>(size), acceptAll ? 1 : 0);
}

void Scenario::Area(const Words& words) {
  ExpectSyntax(words.size() == 4);
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  const std::string& name = words[2].text;
  const auto size = static_cast<uint32_t>(Number(words[3], 0, ORL_SIM_AREA_SIZE, "a size"));
  // The name must fit ORL_SIM_AREA_NAME with room left over and must hold no NUL, which a quoted
  // word can carry as \x00.
  if (name.empty() || name.size() >= ORL_SIM_AREA_NAME || name.find('\0') != std::string::npos) {
    Fail("expected an area name of 1 to 31 characters");
  }
  if (OrlSimAddArea(target, name.c_str(), size) == nullptr) {
    Fail("no room for another area in target " + std::to_string(target) + " (16 at most)");
  }
}

// Expects the target number in words[1] and the area name in words[2]; the caller must have
// checked that both exist. The area's size is returned through size.
uint8_t* Scenario::AreaOf(const Words& words, uint32_t& size) {
  const auto target = static_cast<uint32_t>(Number(words[1], 0, 255, "a target number"));
  uint8_t* memory = OrlSimFindArea(target, words[2].text.c_str(), &size);
  if (memory == nullptr) {
    Fail("expected an area " + Quote(words[2].text) + " of target " + std::to_string(target));
  }
  return memory;
}

// The "text" form needs exactly one quoted word after it. The "hex" form joins every remaining
// unquoted word with spaces and reads them as one hex dump, so "hex 41 42" gives two bytes.
Bytes Scenario::ValueOf(const Words& words, std::size_t at) {
  ExpectSyntax(words.size() > at + 1);
  if (Is(words, at, "text")) {
    ExpectSyntax(words.size() == at + 2 && words[at + 1].quoted);
    return Bytes(words[at + 1].text.begin(), words[at + 1].text.end());
  }
  ExpectSyntax(Is(words, at, "hex"));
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
  ExpectSyntax(words.size() >= 4);
  uint32_t size = 0;
  uint8_t* memory = AreaOf(words, size);
  const Bytes bytes = ValueOf(words, 3);
  if (bytes.size() > size)
    Fail("expected at most " + std::to_string(size) + " bytes for this area");
  // The bytes go to the start of the area; bytes past their end keep their earlier values.
  std::copy(bytes.begin(), bytes.end(), memory);
}

void Scenario::Show(const Words& words) {
  ExpectSyntax(words.size() == 3);
  uint32_t size = 0;
  const uint8_t* memory = AreaOf(words, size);
  report_.Say("ZEL" + words[1].text + " " + Escape(words[2].text) + ", " + std::to_string(size) +
              " bytes:");
  // The whole area is shown, its size as returned by the simulator, not only the bytes written.
  report_.Say("  " + HexView(Bytes(memory, memory + size), "    "));
}

void Scenario::Inject(const Words& words) {
  ExpectSyntax(words.size() == 4 || words.size() == 6);
  // ORL_SIM_ANY_CALL is the default and is kept only when the kind word is "any"; any other word
  // fails the syntax check.
  uint32_t kind = ORL_SIM_ANY_CALL;
  if (Is(words, 1, "parse")) {
    kind = ORL_SIM_PARSE;
  } else if (Is(words, 1, "read")) {
    kind = ORL_SIM_READ;
  } else if (Is(words, 1, "write")) {
    kind = ORL_SIM_WRITE;
  } else {
    ExpectSyntax(Is(words, 1, "any"));
  }
  const auto target = static_cast<uint32_t>(Number(words[2], 0, 255, "a target number"));
  const auto result = static_cast<uint32_t>(Number(words[3], 0, UINT32_MAX, "a result"));
  // A times count of 0 means no count was given; the help text says such an injection applies to
  // all calls of that kind.
  uint32_t times = 0;
  if (words.size() == 6) {
    ExpectSyntax(Is(words, 4, "times"));
    times = static_cast<uint32_t>(Number(words[5], 1, 1000000, "a count"));
  }
  OrlSimInject(kind, target, result, times);
}

void Scenario::Clear(const Words& words) {
  ExpectSyntax(words.size() == 2 && Is(words, 1, "injections"));
  OrlSimClearInjections();
}

// The body is read raw from the stream, not lexed, up to a line that is exactly "end" after the CR
// is dropped. An indented "end" therefore becomes body text.
void Scenario::IntFile(const Words& words) {
  ExpectSyntax(words.size() == 2 || words.size() == 3);
  const bool crlf = words.size() == 3;
  ExpectSyntax(!crlf || Is(words, 2, "crlf"));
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
      // At end of input, line_ is reset to the opening line so the failure points at the unclosed
      // intfile.
      line_ = opened;
      Fail("expected 'end' to close the intfile opened here");
    }
    ++line_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text == "end") break;
    content += text + (crlf ? "\r\n" : "\n");
    ++lines;
  }
  // The scratch folder is created on first need. Making it the INT directory means the next
  // coldstart reads it, replacing any earlier 'directory'.
  if (!scratch_) scratch_.emplace();
  if (!scratch_->Write(name, content)) {
    Fail("cannot write the INT file " + Quote(name) + " in " +
         QuotePath(scratch_->Path().string()));
  }
  intDirectory_ = scratch_->Path();
  report_.Say(Escape(name) + ": " + std::to_string(lines) + " lines" + (crlf ? " with CR LF" : ""));
}

void Scenario::Directory(const Words& words) {
  ExpectSyntax(words.size() == 2);
  // The path is joined to the scenario's folder; under std::filesystem, an absolute path replaces
  // that folder.
  const std::filesystem::path directory = base_ / words[1].text;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    Fail("expected a directory, and there is none at " + QuotePath(words[1].text));
  }
  intDirectory_ = directory;
}

void Scenario::ColdStart(const Words& words) {
  ExpectSyntax(words.size() == 1 || (words.size() == 3 && Is(words, 1, "own")));
  int32_t own = 2;
  if (words.size() == 3) {
    own = static_cast<int32_t>(Number(words[2], INT32_MIN, INT32_MAX, "an own number"));
  }
  // Without an intfile or directory, the cold start reads the scratch folder, which is created
  // here if needed.
  if (intDirectory_.empty()) {
    if (!scratch_) scratch_.emplace();
    intDirectory_ = scratch_->Path();
  }
  const CallOutcome outcome = session_.ColdStart(own, intDirectory_);
  // Marking the cold start lets 'gate' run; lastGate_ is cleared so 'expect text' cannot refer to
  // a gate read before it.
  coldStarted_ = true;
  lastGate_ = nullptr;
  Outcome("ColdStart", outcome);
  const DriverInstance& instance = session_.Instance();
  std::string codes;
  for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
    // Targets with no swap code are left out; when every entry is ZEL_SWAP_CODE_NONE the line says
    // "all 0".
    if (instance.swapTable[target] == ZEL_SWAP_CODE_NONE) continue;
    codes += " ZEL" + std::to_string(target) + "=" + std::to_string(instance.swapTable[target]);
  }
  report_.Say("gasLength " + std::to_string(instance.gasLength) + ", swap codes" +
              (codes.empty() ? " all 0" : codes));
}

void Scenario::Gate(const Words& words) {
  ExpectSyntax((words.size() == 3 || words.size() == 5) && words[2].quoted);
  // Gates must follow a coldstart, as they do when the host drives the driver.
  if (!coldStarted_) Fail("expected 'coldstart' before the first gate, as the host does");
  int32_t type = ZEL_GATE_TYPE_STRING;
  if (words.size() == 5) {
    ExpectSyntax(Is(words, 3, "type"));
    type = static_cast<int32_t>(Number(words[4], INT32_MIN, INT32_MAX, "a gate type"));
  }
  const CallOutcome outcome = session_.Parse(words[1].text, words[2].text, type);
  // The gate is looked up even when parsing refused it. Notes are added after Outcome, because
  // Note attaches to the request recorded there.
  lastGate_ = session_.FindGate(words[1].text);
  Outcome("SingleParse", outcome);
  report_.Note("gate", Escape(words[1].text));
  report_.Note("address", Escape(words[2].text));
  if (outcome.result != ZEL_RESULT_DONE) {
    // A refusal is explained only from the last message's text, together with the address and the
    // driver's gasLength; with no message, nothing is added.
    const std::string why = outcome.messages.empty()
                                ? ""
                                : RefusalExplained(outcome.messages.back().text, words[2].text,
                                                   session_.Instance().gasLength);
    if (!why.empty()) {
      report_.Say("why: " + why);
      report_.Note("why", why);
    }
    return;
  }
  const HostGate& gate = *lastGate_;
  const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
  const uint32_t size = ZelElementSizeOf(gate.definition.sizeWord);
  const uint32_t target = gate.definition.targetNumber;
  // The exchanges come from the element size and the swap code cold start put in the table for
  // this gate's target.
  const zelstr::Exchanges exchanges =
      zelstr::ExchangesFor(size, session_.Instance().swapTable[target]);
  report_.Note(
      "decoded",
      {{"gateNumber", gate.definition.gateNumber},
       {"target", target},
       {"stringLength", length},
       {"elementSize", size},
       {"count", length / size},
       {"addressPart", Escape(outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address)},
       {"exchanges", {{"swapBytes", exchanges.swapBytes}, {"swapWords", exchanges.swapWords}}}});
  report_.Say("gate " + std::to_string(gate.definition.gateNumber) + ": ZEL" +
              std::to_string(target) + ", strlen " + std::to_string(length) + ", " +
              std::to_string(size) + "-byte elements, count " + std::to_string(length / size) +
              ", address part " +
              Quote(outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address) +
              ", exchanges " + ShowExchanges(size, session_.Instance().swapTable[target]));
  const std::string part = outcome.blockCalls.empty() ? "" : outcome.blockCalls.back().address;
  // A doubt about the address part is a warning, not a finding, so it does not change the exit
  // status.
  if (const std::string doubt = AddressPartDoubt(part); !doubt.empty()) {
    report_.Warn(line_, "gate " + Escape(words[1].text) + ": " + doubt);
  }
  if (length == 0)
    report_.Warn(line_, "gate " + Escape(words[1].text) + " has string length 0: it moves nothing");
  // The target counts the elements in its own element size.
  const uint32_t targetSize = OrlSimElementSize(target);
  // For example, a 10-byte string of 2-byte elements on a target with 4-byte elements gives 5
  // elements, which move 20 bytes, 10 of them beyond the string. A 1-byte target would move only 5
  // of the 10. A target size of 0 skips the check.
  if (targetSize != 0 && targetSize != size) {
    const uint32_t moved = length / size * targetSize;
    report_.Warn(
        line_,
        "gate " + Escape(words[1].text) + " has " + std::to_string(size) +
            "-byte elements, but ZEL" + std::to_string(target) + " moves elements of " +
            std::to_string(targetSize) + (targetSize == 1 ? " byte" : " bytes") + ": its " +
            std::to_string(length / size) + " elements are " + std::to_string(moved) + " bytes, " +
            (moved > length
                 ? std::to_string(moved - length) + " of them beyond the string's " +
                       std::to_string(length)
                 : "only " + std::to_string(moved) + " of the string's " + std::to_string(length)));
  }
}

// Fails for a name that was never defined and for a gate that SingleParse refused; only an
// accepted gate is returned for transfer.
HostGate& Scenario::GateNamed(const Word& name) {
  HostGate* gate = session_.FindGate(name.text);
  if (gate == nullptr) Fail("expected a gate defined by 'gate " + Escape(name.text) + " ...'");
  if (!gate->accepted) {
    Fail("expected a gate that SingleParse accepted (" + Quote(name.text) + " was refused)");
  }
  return *gate;
}

void Scenario::Write(const Words& words) {
  ExpectSyntax(words.size() >= 3);
  HostGate& gate = GateNamed(words[1]);
  const Bytes value = ValueOf(words, 2);
  if (value.size() > ZEL_MAX_STRING_LENGTH) Fail("expected a value of at most 80 bytes");
  // The whole value is zeroed first, so a shorter value cannot leave bytes from an earlier write
  // behind.
  std::memset(gate.value, 0, sizeof(gate.value));
  std::copy(value.begin(), value.end(), gate.value);
  const CallOutcome outcome = session_.Transfer(gate, true);
  lastGate_ = &gate;
  Outcome("SingleWrite", outcome);
  ExplainFailure(outcome);
  // The target's bytes are what the transfer moved; an empty result prints "nothing moved".
  const Bytes target = TargetBytes(outcome);
  report_.Note("gate", Escape(words[1].text));
  report_.Note("hostBytes", HexString(GateBytes(gate)));
  report_.Note("targetBytes", HexString(target));
  report_.Say("host   " + HexView(GateBytes(gate), "         "));
  report_.Say(target.empty() ? "target (nothing moved)" : "target " + HexView(target, "         "));
}

void Scenario::Read(const Words& words) {
  ExpectSyntax(words.size() == 2);
  HostGate& gate = GateNamed(words[1]);
  const CallOutcome outcome = session_.Transfer(gate, false);
  lastGate_ = &gate;
  Outcome("SingleRead", outcome);
  ExplainFailure(outcome);
  const Bytes target = TargetBytes(outcome);
  report_.Note("gate", Escape(words[1].text));
  report_.Note("targetBytes", HexString(target));
  report_.Say(target.empty() ? "target (nothing moved)" : "target " + HexView(target, "         "));
  // On failure the host bytes and text are not reported, because the gate's value was not
  // refreshed by this read.
  if (outcome.result != ZEL_RESULT_DONE) return;
  report_.Note("hostBytes", HexString(GateBytes(gate)));
  report_.Note("text", Escape(gate.value));
  report_.Say("host   " + HexView(GateBytes(gate), "         "));
  report_.Say("text   " + Quote(gate.value, '"'));
}

void Scenario::Info(const Words& words) {
  ExpectSyntax(words.size() == 1);
  DriverInfo info{};
  const CallOutcome outcome = session_.Call(ZEL_CODE_GET_ZEL_INFO, &info);
  lastGate_ = nullptr;
  Outcome("GetZelInfo", outcome);
  report_.Say("name " + Quote(info.nameBlock, '"'));
  // The description is read from just past the name's terminating NUL in the same block.
  report_.Say("description " + Quote(info.nameBlock + std::strlen(info.nameBlock) + 1, '"'));
}

void Scenario::CallCode(const Words& words) {
  ExpectSyntax(words.size() == 2);
  const auto code = static_cast<uint32_t>(Number(words[1], 0, UINT32_MAX, "a function code"));
  // Codes that take a record of their own have dedicated commands; only the rest are called, with
  // a null record.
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
    // Words are joined by single spaces, so the line's original spacing is collapsed; quoted words
    // keep theirs.
    text += (i > 1 ? " " : "") + words[i].text;
  }
  report_.Say(Escape(text));
}

// 'expect memory' checks an area, not the last request, so it leaves a pending failure in place.
// Every other form needs a request before it.
void Scenario::ExpectCommand(const Words& words) {
  ExpectSyntax(words.size() >= 2);
  std::string wanted;
  std::string came;
  bool met = false;
  bool checksOutcome = true;  // an expectation about the last request settles its finding
  if (Is(words, 1, "memory")) {
    ExpectSyntax(words.size() >= 5);
    checksOutcome = false;
    // Dropping "expect" shifts the words so that AreaOf finds the target and the name at positions
    // 1 and 2; the value starts at words[4].
    const Words area(words.begin() + 1, words.end());
    uint32_t size = 0;
    const uint8_t* memory = AreaOf(area, size);
    const Bytes bytes = ValueOf(words, 4);
    if (bytes.size() > size) Fail("expected at most " + std::to_string(size) + " bytes");
    // Only as many bytes as were given are compared: an area holding "ABC" meets "expect memory
    // ... text \"AB\"".
    const Bytes held(memory, memory + bytes.size());
    met = held == bytes;
    wanted = "bytes " + Quote(std::string(bytes.begin(), bytes.end()), '"');
    came = Quote(std::string(held.begin(), held.end()), '"');
  } else {
    if (!last_) Fail("expected a request before 'expect' (coldstart, gate, read, write, ...)");
    const CallOutcome& outcome = *last_;
    if (Is(words, 1, "result")) {
      ExpectSyntax(words.size() == 3);
      const long long result = Number(words[2], INT32_MIN, INT32_MAX, "a result");
      met = outcome.result == result;
      wanted = lastRequest_ + " -> " + words[2].text;
      came = lastRequest_ + " -> " + std::to_string(outcome.result);
    } else if (Is(words, 1, "text")) {
      ExpectSyntax(words.size() == 3 && words[2].quoted);
      // 'expect text' needs the last request to be a SingleRead; after a failed read, came reports
      // the result instead of the text.
      if (lastGate_ == nullptr || lastRequest_ != "SingleRead") {
        Fail("expected a read just before 'expect text'");
      }
      met = outcome.result == ZEL_RESULT_DONE && words[2].text == lastGate_->value;
      wanted = Quote(words[2].text, '"');
      came = outcome.result == ZEL_RESULT_DONE
                 ? Quote(lastGate_->value, '"')
                 : "no text (SingleRead -> " + std::to_string(outcome.result) + ")";
    } else if (Is(words, 1, "target")) {
      const Bytes bytes = ValueOf(words, 2);
      const Bytes moved = TargetBytes(outcome);
      met = moved == bytes;
      wanted = "the target's bytes " + Quote(std::string(bytes.begin(), bytes.end()), '"');
      came = Quote(std::string(moved.begin(), moved.end()), '"');
    } else if (Is(words, 1, "message")) {
      ExpectSyntax(words.size() == 4 && words[3].quoted);
      const long long messageClass = Number(words[2], 0, INT32_MAX, "a message class");
      for (const DriverMessage& message : outcome.messages) {
        // Met if any message has both the class and the text; came lists every message, so a miss
        // shows what was there.
        met = met || (message.messageClass == messageClass && message.text == words[3].text);
        came +=
            (came.empty() ? "" : "; ") + ShowMessage(message.messageClass, Escape(message.text));
      }
      wanted = ShowMessage(static_cast<int32_t>(messageClass), Escape(words[3].text));
      if (came.empty()) came = "no message";
    } else if (Is(words, 1, "messages")) {
      ExpectSyntax(words.size() == 3);
      const long long count = Number(words[2], 0, 1000000, "a message count");
      met = outcome.MessageCount() == static_cast<std::size_t>(count);
      wanted = words[2].text + " messages";
      came = std::to_string(outcome.MessageCount()) + " messages";
    } else {
      ExpectSyntax(false);
    }
  }
  // Any expectation about the last request clears its pending failure, met or not. An unmet one
  // reports its own finding through Expectation.
  if (checksOutcome) pending_.clear();  // checked: met, or a finding of its own
  report_.Expectation(line_, met, wanted, came);
}

}  // namespace zelhost

// The scenario language: its tables and the reading of each command's words.
#include "zelhost/scenario/scenario_language.h"

#include "orlkit/grammar/plain_text.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/session/scratch_directory.h"
#include "zelhost/session/target_kinds.h"
#include "zelhost/text/bounded_line.h"
#include "zelhost/text/hex_dump.h"
#include "zelhost/text/text_encoding.h"
#include "zelstr/host_interface.h"

namespace zelhost {
namespace {

// A command's help, after its indent of six.
constexpr std::size_t kHelpWidth = 84;

// The words of one line, with what reading them needs to say what is wrong.
struct Line {
  // Line keeps references only, so it may live no longer than the call that reads one line.
  // ReadStep builds it from the caller's words and from the syntax held in the static command
  // table.
  const Words& words;
  std::size_t number;
  const std::string& syntax;

  // Every reading error leaves through this ScenarioError, which carries the command's line
  // number. A reader therefore never hands back a half-filled Step.
  [[noreturn]] void Fail(const std::string& why) const { throw ScenarioError{number, why}; }
  void Expect(bool condition, const std::string& what) const {
    // Messages read as "expected " plus what, e.g. "expected a target number: …" or "expected
    // 'show N NAME'".
    if (!condition) Fail("expected " + what);
  }
  // Stops the run unless condition holds, naming the command's forms.
  void Syntax(bool condition) const { Expect(condition, Forms(syntax)); }
  // A quoted word never matches a keyword, so "hex" in quotes is data and not a form's keyword. An
  // index past the last word gives false instead of reading beyond the words.
  bool Is(std::size_t at, const char* keyword) const {
    return words.size() > at && !words[at].quoted && words[at].text == keyword;
  }
  // Precondition: words[at] must exist. Number does not check the count, so each caller first
  // checks it with Syntax. A failure is prefixed with what, followed by ReadWholeNumber's reason.
  long long Number(std::size_t at, long long low, long long high, const std::string& what) const {
    long long value = 0;
    std::string why;
    if (!orlkit::ReadWholeNumber(words[at].text, low, high, value, why)) Fail(what + ": " + why);
    return value;
  }
  uint32_t Target(std::size_t at) const {
    // The lower bound is 0, so the cast to uint32_t cannot wrap.
    return static_cast<uint32_t>(Number(at, 0, ORL_SIM_TARGETS - 1, "a target number"));
  }
  // "text \"...\"" or "hex HH ..." from words[at] on.
  Bytes Value(std::size_t at) const {
    // Both forms need the keyword and at least one more word after it.
    Syntax(words.size() > at + 1);
    if (Is(at, "text")) {
      // The text form takes exactly one quoted word, whose bytes are used as they are, so `text
      // "a" "b"` is refused.
      Syntax(words.size() == at + 2 && words[at + 1].quoted);
      return Bytes(words[at + 1].text.begin(), words[at + 1].text.end());
    }
    // Anything other than text must be hex, or the error names the command's forms.
    Syntax(Is(at, "hex"));
    std::string joined;
    // All remaining words are joined with spaces into one dump for ReadHexDump, e.g. `hex 41 42`
    // gives "41 42 ".
    for (std::size_t i = at + 1; i < words.size(); ++i) {
      Expect(!words[i].quoted, "hex bytes, not a quoted string");
      joined += words[i].text + " ";
    }
    Bytes bytes;
    DumpError error;
    if (!ReadHexDump(joined, bytes, error)) Fail("expected hex bytes: " + error.what);
    return bytes;
  }
};

// ---- expect's forms ----

struct ExpectForm {
  // The keyword is matched against word 1 of an expect line. The syntax is the form shown in help
  // and errors, and read fills the Step fields that its kind checks.
  const char* keyword;
  const char* syntax;
  ExpectKind kind;
  void (*read)(const Line& line, Step& step);
};

// The table's order sets the order of the forms in expect's syntax and help. Is compares whole
// words, so "message" and "messages" do not clash.
const ExpectForm kExpectForms[] = {
    {"result", "expect result N", ExpectKind::kResult,
     [](const Line& line, Step& step) {
       // The form takes exactly three words. expectedWords keeps the number as written, beside its
       // parsed value.
       line.Syntax(line.words.size() == 3);
       step.expected = line.Number(2, INT32_MIN, INT32_MAX, "a result");
       step.expectedWords = line.words[2].text;
     }},
    {"text", "expect text \"...\"", ExpectKind::kText,
     [](const Line& line, Step& step) {
       // The text must be one quoted word, so an unquoted word is refused even when it is a single
       // word.
       line.Syntax(line.words.size() == 3 && line.words[2].quoted);
       step.text = line.words[2].text;
     }},
    {"target", "expect target text|hex ...", ExpectKind::kTarget,
     [](const Line& line, Step& step) { step.bytes = line.Value(2); }},
    {"memory", "expect memory N NAME text|hex ...", ExpectKind::kMemory,
     [](const Line& line, Step& step) {
       // Five words is the least for N, NAME, the keyword and one value word; Value checks the
       // rest.
       line.Syntax(line.words.size() >= 5);
       step.target = line.Target(2);
       step.name = line.words[3].text;
       step.bytes = line.Value(4);
     }},
    {"message", "expect message CLASS \"...\"", ExpectKind::kMessage,
     [](const Line& line, Step& step) {
       line.Syntax(line.words.size() == 4 && line.words[3].quoted);
       // The class must not be negative, while a result may be.
       step.expected = line.Number(2, 0, INT32_MAX, "a message class");
       step.text = line.words[3].text;
     }},
    {"messages", "expect messages N", ExpectKind::kMessages,
     [](const Line& line, Step& step) {
       line.Syntax(line.words.size() == 3);
       // The count is bounded between 0 and 1000000.
       step.expected = line.Number(2, 0, 1000000, "a message count");
       step.expectedWords = line.words[2].text;
     }},
};

// Forms are joined with " | ", the separator that Forms and ScenarioCommandsHelp split on, so each
// expect form gets its own line in help and in errors.
std::string ExpectSyntax() {
  std::string syntax;
  for (const ExpectForm& form : kExpectForms) {
    syntax += (syntax.empty() ? "" : " | ") + std::string(form.syntax);
  }
  return syntax;
}

// ---- inject's call kinds ----

struct InjectKind {
  const char* keyword;
  uint32_t callKind;
};

// Maps each inject keyword to the call kind that the simulator is given.
const InjectKind kInjectKinds[] = {
    {"parse", ORL_SIM_PARSE},
    {"read", ORL_SIM_READ},
    {"write", ORL_SIM_WRITE},
    {"any", ORL_SIM_ANY_CALL},
};

// Keywords are joined with "|" and no spaces, so the whole line stays one form: "inject
// parse|read|write|any N RESULT [times K]".
std::string InjectSyntax() {
  std::string keywords;
  for (const InjectKind& kind : kInjectKinds) {
    keywords += (keywords.empty() ? "" : "|") + std::string(kind.keyword);
  }
  return "inject " + keywords + " N RESULT [times K]";
}

// ---- the commands ----

void ReadTarget(const Line& line, Step& step, ScenarioReader&) {
  const Words& words = line.words;
  // N and at least one more word are needed before any of the three forms can be told apart.
  line.Syntax(words.size() >= 3);
  step.target = line.Target(1);
  // "missing" must stand alone after N.
  if (line.Is(2, "missing")) {
    line.Syntax(words.size() == 3);
    step.action = TargetAction::kMissing;
    return;
  }
  // Any colon makes the word a URL. This test follows the "missing" test and comes before "size",
  // which holds no colon.
  if (words[2].text.find(':') != std::string::npos) {  // a URL, which its kind reads
    line.Syntax(words.size() == 3);
    step.action = TargetAction::kLive;
    step.url = words[2].text;
    return;
  }
  line.Syntax(line.Is(2, "size") && words.size() >= 4 && words.size() <= 5);
  // The range 1 to 4 together with the next check leaves exactly 1, 2 and 4.
  step.elementSize = static_cast<uint32_t>(line.Number(3, 1, 4, "an element size"));
  line.Expect(step.elementSize != 3, "an element size of 1, 2 or 4");
  step.acceptAll = words.size() == 5;
  // A fifth word is accepted only if it is accept-all.
  line.Syntax(!step.acceptAll || line.Is(4, "accept-all"));
}

void ReadArea(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() == 4);
  step.target = line.Target(1);
  step.name = line.words[2].text;
  // A size of 0 is allowed, and the upper bound is ORL_SIM_AREA_SIZE.
  step.size = static_cast<uint32_t>(line.Number(3, 0, ORL_SIM_AREA_SIZE, "a size"));
  // The name must be non-empty and shorter than ORL_SIM_AREA_NAME. It also must not hold a NUL,
  // which a quoted word can carry as \x00.
  if (step.name.empty() || step.name.size() >= ORL_SIM_AREA_NAME ||
      step.name.find('\0') != std::string::npos) {
    line.Fail("expected an area name of 1 to 31 characters");
  }
}

void ReadMemory(const Line& line, Step& step, ScenarioReader&) {
  // Four words is the least for N, NAME and a value keyword; Value checks the value words.
  line.Syntax(line.words.size() >= 4);
  step.target = line.Target(1);
  step.name = line.words[2].text;
  step.bytes = line.Value(3);
}

void ReadShow(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() == 3);
  step.target = line.Target(1);
  step.name = line.words[2].text;
}

void ReadInject(const Line& line, Step& step, ScenarioReader&) {
  const Words& words = line.words;
  // The form is either four words, or six with "times K".
  line.Syntax(words.size() == 4 || words.size() == 6);
  const InjectKind* kind = nullptr;
  for (const InjectKind& candidate : kInjectKinds) {
    if (line.Is(1, candidate.keyword)) kind = &candidate;
  }
  // This check comes before the dereference below, so an unknown kind keyword stops as a syntax
  // error.
  line.Syntax(kind != nullptr);
  step.callKind = kind->callKind;
  step.target = line.Target(2);
  step.result = static_cast<uint32_t>(line.Number(3, 0, UINT32_MAX, "a result"));
  // Without "times", step.times keeps Step's default.
  if (words.size() == 6) {
    line.Syntax(line.Is(4, "times"));
    step.times = static_cast<uint32_t>(line.Number(5, 1, 1000000, "a count"));
  }
}

void ReadClear(const Line& line, Step&, ScenarioReader&) {
  // The only accepted form is exactly "clear injections".
  line.Syntax(line.words.size() == 2 && line.Is(1, "injections"));
}

void ReadIntFile(const Line& line, Step& step, ScenarioReader& reader) {
  line.Syntax(line.words.size() == 2 || line.words.size() == 3);
  step.crlf = line.words.size() == 3;
  // A third word must be "crlf"; it chooses the line ending joined into the file.
  line.Syntax(!step.crlf || line.Is(2, "crlf"));
  step.name = line.words[1].text;
  // The name must be a plain file name: no folder part, and not . or ..
  if (!IsPlainFileName(step.name)) {
    line.Fail("expected a plain file name such as ZELSTR.INT, not " + Quote(step.name) +
              " (no folder, not . or ..)");
  }
  // Block consumes the raw lines after this one. For example, lines "A" and "B" under crlf give
  // "A\r\nB\r\n" with contentLines 2.
  step.content = reader.Block(step.crlf ? "\r\n" : "\n", step.contentLines);
}

void ReadDirectory(const Line& line, Step& step, ScenarioReader&) {
  // The path is kept as written; per the help it is read relative to the scenario's folder.
  line.Syntax(line.words.size() == 2);
  step.name = line.words[1].text;
}

void ReadColdStart(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() == 1 || (line.words.size() == 3 && line.Is(1, "own")));
  // The own number is 2 unless "own N" is given.
  step.number = 2;
  if (line.words.size() == 3) {
    step.number = static_cast<int32_t>(line.Number(2, INT32_MIN, INT32_MAX, "an own number"));
  }
}

void ReadGate(const Line& line, Step& step, ScenarioReader&) {
  const Words& words = line.words;
  // The address must be a quoted word, and "type T" is optional.
  line.Syntax((words.size() == 3 || words.size() == 5) && words[2].quoted);
  step.name = words[1].text;
  step.address = words[2].text;
  // The gate type is ZEL_GATE_TYPE_STRING unless "type T" is given.
  step.number = ZEL_GATE_TYPE_STRING;
  if (words.size() == 5) {
    line.Syntax(line.Is(3, "type"));
    step.number = static_cast<int32_t>(line.Number(4, INT32_MIN, INT32_MAX, "a gate type"));
  }
}

void ReadWrite(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() >= 3);
  step.name = line.words[1].text;
  step.bytes = line.Value(2);
  // The length is checked only after Value has parsed, so malformed hex is reported before an
  // overlong value.
  if (step.bytes.size() > ZEL_MAX_STRING_LENGTH) line.Fail("expected a value of at most 80 bytes");
}

void ReadRead(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() == 2);
  step.name = line.words[1].text;
}

void ReadInfo(const Line& line, Step&, ScenarioReader&) { line.Syntax(line.words.size() == 1); }

void ReadCall(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() == 2);
  // Any 32-bit code is accepted except the five listed below, which have commands and records of
  // their own.
  step.code = static_cast<uint32_t>(line.Number(1, 0, UINT32_MAX, "a function code"));
  line.Expect(step.code != ZEL_CODE_COLD_START && step.code != ZEL_CODE_SINGLE_PARSE &&
                  step.code != ZEL_CODE_SINGLE_READ && step.code != ZEL_CODE_SINGLE_WRITE &&
                  step.code != ZEL_CODE_GET_ZEL_INFO,
              "a code without a record of its own (use coldstart, gate, read, write, info)");
}

void ReadEcho(const Line& line, Step& step, ScenarioReader&) {
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    // Words 1 onward are joined by single spaces. Quotes and the original spacing are lost, so
    // `echo a   "b c"` prints "a b c", and a bare echo gives empty text.
    step.text += (i > 1 ? " " : "") + line.words[i].text;
  }
}

void ReadExpect(const Line& line, Step& step, ScenarioReader&) {
  line.Syntax(line.words.size() >= 2);
  for (const ExpectForm& form : kExpectForms) {
    if (!line.Is(1, form.keyword)) continue;
    // The step's kind is set before the form's reader runs, and the first matching form ends the
    // loop.
    step.expect = form.kind;
    form.read(line, step);
    return;
  }
  // If no form matches, the error lists every expect form through Forms.
  line.Syntax(false);
}

struct ScenarioCommand {
  const char* name;
  // The syntax is a std::string because some commands build it at run time, e.g. inject's from its
  // table.
  std::string syntax;  // its forms, " | " between them
  std::string help;
  StepKind kind;
  void (*read)(const Line& line, Step& step, ScenarioReader& reader);
};

const std::vector<ScenarioCommand>& Commands() {
  // The table is built once, on first use, as a function-local static. Its order sets the order of
  // the help and of the names listed for an unknown command.
  static const std::vector<ScenarioCommand> commands = {
      {"target", "target N size 1|2|4 [accept-all] | target N missing" + UrlSyntaxes("target N "),
       Wrapped("installs simulated target N (0 to 255) with an element size, removes it, or "
               "serves it by " +
                   DevicesHelp() + "; --timeout bounds their answers",
               kHelpWidth, "      "),
       StepKind::kTarget, ReadTarget},
      {"area", "area N NAME SIZE", "gives target N a zero-filled memory area of up to 256 bytes",
       StepKind::kArea, ReadArea},
      {"memory", "memory N NAME text \"...\" | memory N NAME hex HH ...",
       "puts bytes at the start of an area", StepKind::kMemory, ReadMemory},
      {"show", "show N NAME", "prints an area as hex and ASCII", StepKind::kShow, ReadShow},
      {"inject", InjectSyntax(),
       "the next K calls (all without times) of a kind to target N answer RESULT",
       StepKind::kInject, ReadInject},
      {"clear", "clear injections", "removes every injection", StepKind::kClear, ReadClear},
      {"intfile", "intfile NAME [crlf] ... end",
       "the lines up to 'end' become the INT file NAME in the scenario's scratch folder",
       StepKind::kIntFile, ReadIntFile},
      {"directory", "directory PATH",
       "cold starts read the INT files of PATH (relative to the scenario's folder)",
       StepKind::kDirectory, ReadDirectory},
      {"coldstart", "coldstart [own N]", "ColdStart with own number N (default 2)",
       StepKind::kColdStart, ReadColdStart},
      {"gate", "gate NAME \"ADDRESS\" [type T]", "SingleParse of a new gate", StepKind::kGate,
       ReadGate},
      {"write", "write NAME text \"...\" | write NAME hex HH ...", "SingleWrite of a value",
       StepKind::kWrite, ReadWrite},
      {"read", "read NAME", "SingleRead, with the target's and the host's bytes and the text",
       StepKind::kRead, ReadRead},
      {"info", "info", "GetZelInfo: the driver's name and description", StepKind::kInfo, ReadInfo},
      {"call", "call CODE", "ZelMain with a code that takes no record", StepKind::kCall, ReadCall},
      {"echo", "echo TEXT", "prints TEXT", StepKind::kEcho, ReadEcho},
      {"expect", ExpectSyntax(), "checks the last request; a failed expectation is a finding",
       StepKind::kExpect, ReadExpect},
  };
  return commands;
}

// A comma-separated list of command names, quoted in the unknown-command error.
std::string CommandNames() {
  std::string names;
  for (const ScenarioCommand& command : Commands()) {
    names += (names.empty() ? "" : ", ") + std::string(command.name);
  }
  return names;
}

}  // namespace

// Splits syntax on " | " and quotes each form. For example, "a | b | c" gives "'a', 'b' or 'c'",
// and "a" alone gives "'a'".
std::string Forms(const std::string& syntax) {
  std::string forms;
  std::string rest = syntax;
  for (std::size_t bar; (bar = rest.find(" | ")) != std::string::npos;) {
    forms += (forms.empty() ? "'" : ", '") + rest.substr(0, bar) + "'";
    rest.erase(0, bar + 3);
  }
  return forms + (forms.empty() ? "'" : " or '") + rest + "'";
}

// Each form gets its own line, indented two spaces. The help follows the last form, indented six,
// which is the indent that kHelpWidth is measured after.
std::string ScenarioCommandsHelp() {
  std::string help;
  for (const ScenarioCommand& command : Commands()) {
    // One line per form of the command.
    std::string syntax = command.syntax;
    for (std::size_t bar; (bar = syntax.find(" | ")) != std::string::npos;) {
      help += "  " + syntax.substr(0, bar) + "\n";
      syntax.erase(0, bar + 3);
    }
    help += "  " + syntax + "\n      " + command.help + "\n";
  }
  return help;
}

ScenarioReader::ScenarioReader(std::istream& input, Warn warn)
    : input_(input), warn_(std::move(warn)) {}

bool ScenarioReader::ReadLine(std::string& text) {
  BoundedLine read;
  // At most kScenarioLineKept characters are kept. line_ counts every physical line, including
  // blank and intfile ones, so error numbers match the file.
  if (!ReadBoundedLine(input_, kScenarioLineKept, read)) return false;
  ++line_;
  // A cut line is refused and its full length is reported, rather than running a truncated
  // command.
  if (read.Cut()) {
    throw ScenarioError{line_, "a line of " + std::to_string(read.length) +
                                   " characters; a scenario line holds at most " +
                                   std::to_string(kScenarioLineKept)};
  }
  text = std::move(read.text);
  return true;
}

bool ScenarioReader::Next(Words& words, std::string& text) {
  while (ReadLine(text)) {
    // The encoding is sniffed only on the first line, where a byte-order mark can appear.
    if (line_ == 1) {
      const Encoding encoding = SniffEncoding(text);
      if (encoding == Encoding::kUtf16) {
        throw ScenarioError{line_,
                            "the scenario is UTF-16 text (as Windows editors save \"Unicode\"); "
                            "zelhost reads 8-bit text: save it as ANSI, ASCII or UTF-8"};
      }
      if (encoding == Encoding::kUtf8Bom) {
        // The mark is removed before lexing, so the first word does not start with its bytes.
        text.erase(0, kUtf8BomSize);
        warn_(line_,
              "the scenario starts with a UTF-8 byte-order mark, which zelhost leaves out of its "
              "first word; save it without one");
      }
    }
    // A column of 0 means no NUL was found; any other value is reported as the column of the NUL
    // byte.
    if (const std::size_t column = NulColumn(text); column != 0) {
      throw ScenarioError{line_, "column " + std::to_string(column) +
                                     ": a NUL byte; a scenario is text (write a NUL in a quoted "
                                     "word as \\x00)"};
    }
    LexedLine lexed = LexScenarioLine(text);
    if (!lexed.error.empty()) {
      throw ScenarioError{line_,
                          "column " + std::to_string(lexed.errorColumn) + ": " + lexed.error};
    }
    // Lines that lex to no words are skipped, so Next returns only lines with at least one word.
    if (lexed.words.empty()) continue;
    words = std::move(lexed.words);
    return true;
  }
  return false;
}

std::string ScenarioReader::Block(const char* lineEnd, std::size_t& lines) {
  // The opening line is remembered, so a missing 'end' is reported at the intfile line and not at
  // the end of the input.
  const std::size_t opened = line_;
  std::string content;
  std::string text;
  lines = 0;
  for (;;) {
    if (!ReadLine(text)) {
      throw ScenarioError{opened, "expected 'end' to close the intfile opened here"};
    }
    // Block lines bypass the lexer and the NUL check. Only a line that is exactly "end", with no
    // spaces, closes the block.
    if (text == "end") return content;
    content += text + lineEnd;
    ++lines;
  }
}

Step ReadStep(const Words& words, ScenarioReader& reader) {
  // Precondition: words is not empty, which Next guarantees.
  const Word& first = words[0];
  for (const ScenarioCommand& command : Commands()) {
    if (first.quoted || first.text != command.name) continue;
    Step step;
    step.kind = command.kind;
    // The line is taken before read runs, because ReadIntFile's Block advances the reader past the
    // block.
    step.line = reader.Line();
    command.read(Line{words, reader.Line(), command.syntax}, step, reader);
    return step;
  }
  // A quoted first word never names a command, so it also ends here as unknown.
  throw ScenarioError{reader.Line(), "unknown command " + Quote(first.text) +
                                         "; commands: " + CommandNames() + " (zelhost run --help)"};
}

}  // namespace zelhost

// The scenario language of zelhost run, apart from running it: one table of commands (name,
// syntax, one help line, reader), and beside it the tables of expect's forms and inject's
// call kinds. A ScenarioReader takes a script line by line, and ReadStep turns the words of a
// line into a Step: the command and its arguments as written, checked against its syntax. It
// knows nothing of the driver; scenario_run.h does the steps.
#ifndef ZELHOST_SCENARIO_SCENARIO_LANGUAGE_H
#define ZELHOST_SCENARIO_SCENARIO_LANGUAGE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "zelhost/scenario/scenario_lexer.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

// A line that cannot run: where and why. The run stops there.
struct ScenarioError {
  std::size_t line;
  std::string why;
};

using Words = std::vector<Word>;

enum class StepKind {
  kTarget,
  kArea,
  kMemory,
  kShow,
  kInject,
  kClear,
  kIntFile,
  kDirectory,
  kColdStart,
  kGate,
  kWrite,
  kRead,
  kInfo,
  kCall,
  kEcho,
  kExpect,
};

enum class TargetAction { kSimulated, kMissing, kLive };

enum class ExpectKind { kResult, kText, kTarget, kMemory, kMessage, kMessages };

// One line of a scenario as written: its command and the arguments that its syntax gives.
struct Step {
  StepKind kind;
  std::size_t line = 0;
  uint32_t target = 0;  // target, area, memory, show, inject, expect memory
  TargetAction action = TargetAction::kSimulated;
  uint32_t elementSize = 0;  // target N size S
  bool acceptAll = false;
  std::string url;        // target N URL
  std::string name;       // area, memory, show, expect memory: the area; intfile: the file;
                          // directory: the path; gate, write, read: the gate
  uint32_t size = 0;      // area
  Bytes bytes;            // memory, write, expect target, expect memory
  uint32_t callKind = 0;  // inject: ORL_SIM_*; 0 any
  uint32_t result = 0;    // inject
  uint32_t times = 0;     // inject: 0 every call
  std::string content;    // intfile: the file's text
  std::size_t contentLines = 0;
  bool crlf = false;
  int32_t number = 0;   // coldstart: own number; gate: type
  uint32_t code = 0;    // call
  std::string address;  // gate
  std::string text;     // echo; expect text and message: the text expected
  ExpectKind expect = ExpectKind::kResult;
  long long expected = 0;     // expect result N, expect message CLASS, expect messages N
  std::string expectedWords;  // the number as written, for the report
};

// The longest scenario line that can run; a longer one stops the run, and costs no more memory
// than this.
constexpr std::size_t kScenarioLineKept = 65536;

// Reads a script line by line: CR before LF dropped, encoding and NUL bytes refused, each line
// lexed. A UTF-8 byte-order mark is left out with a warning.
class ScenarioReader {
 public:
  using Warn = std::function<void(std::size_t line, const std::string& what)>;
  ScenarioReader(std::istream& input, Warn warn);

  // The next line that holds words; false at the end of the input or when reading failed
  // (Failed). Throws ScenarioError for a line that cannot be lexed.
  bool Next(Words& words, std::string& text);
  // The lines up to one that is "end", joined with line ends; throws ScenarioError when the
  // input ends first (naming the line that opened them).
  std::string Block(const char* lineEnd, std::size_t& lines);
  std::size_t Line() const { return line_; }
  bool Failed() const { return input_.bad(); }

 private:
  // The next line, counted; false at the end. Throws ScenarioError for one too long.
  bool ReadLine(std::string& text);

  std::istream& input_;
  Warn warn_;
  std::size_t line_ = 0;
};

// Turns the words of the reader's current line into a step; throws ScenarioError for an
// unknown command or words that do not fit its syntax (intfile reads its block from reader).
Step ReadStep(const Words& words, ScenarioReader& reader);

// The scenario's commands, one or more lines each: every form of a command, then its help.
std::string ScenarioCommandsHelp();

// "'a', 'b' or 'c'" of a syntax "a | b | c".
std::string Forms(const std::string& syntax);

}  // namespace zelhost

#endif

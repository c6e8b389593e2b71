// The scenario language's words: one definition of white space, of quoting and of escapes.
// A line is blanks and words; a word is a run of non-blank characters, or a double-quoted
// string with the escapes \\ \" \t \r \n and \xHH. A line whose first word starts with '#'
// is a comment. Handlers see words only, never raw characters.
#ifndef ZELHOST_SCENARIO_SCENARIO_LEXER_H
#define ZELHOST_SCENARIO_SCENARIO_LEXER_H

#include <cstddef>
#include <string>
#include <vector>

namespace zelhost {

// Blank, tab, vertical tab, form feed and carriage return separate words.
bool IsScenarioBlank(char c);

struct Word {
  std::string text;    // escapes resolved, quotes removed
  bool quoted;         // written in double quotes
  std::size_t column;  // 1-based column of its first character
};

struct LexedLine {
  std::vector<Word> words;  // empty for a blank line or a comment
  std::string error;        // what is wrong; empty when the line lexed
  std::size_t errorColumn;  // 1-based, where it is wrong
};

LexedLine LexScenarioLine(const std::string& line);

// The escapes a quoted word may hold, for messages: "\\ \" \t \r \n \xHH".
extern const char kScenarioEscapes[];

}  // namespace zelhost

#endif

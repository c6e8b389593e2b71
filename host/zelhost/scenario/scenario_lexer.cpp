// Lexing one scenario line into words.
#include "zelhost/scenario/scenario_lexer.h"

#include "zelhost/text/text_format.h"

namespace zelhost {

const char kScenarioEscapes[] = "\\\\ \\\" \\t \\r \\n \\xHH";

namespace {

// Reads the quoted word that starts at line[at]; on success at is just past the closing quote.
bool ReadQuoted(const std::string& line, std::size_t& at, std::string& value, LexedLine& out) {
  // Kept so an unclosed string is reported at its opening quote: open is 0-based, so open + 1 is
  // the quote's 1-based column.
  const std::size_t open = at;
  for (std::size_t i = at + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      at = i + 1;
      return true;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash as the line's last character ends the loop, and the string is then reported as
    // having no closing quote.
    if (i + 1 >= line.size()) break;
    const char escape = line[++i];
    switch (escape) {
      case '\\':
      case '"':
        value += escape;
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case 'n':
        value += '\n';
        break;
      // Exactly two hex digits must follow: \x41 gives 4 * 16 + 1 = 65, and i += 2 steps over both
      // digits. Here i indexes the escape letter, so as a 1-based column it names the backslash.
      case 'x': {
        const int high = i + 1 < line.size() ? HexDigitValue(line[i + 1]) : -1;
        const int low = i + 2 < line.size() ? HexDigitValue(line[i + 2]) : -1;
        if (high < 0 || low < 0) {
          out.error = "\\x takes two hex digits";
          out.errorColumn = i;
          return false;
        }
        value += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        out.error =
            std::string("unknown escape \\") + escape + " (escapes: " + kScenarioEscapes + ")";
        out.errorColumn = i;
        return false;
    }
  }
  out.error = "the quoted string has no closing quote";
  out.errorColumn = open + 1;
  return false;
}

}  // namespace

bool IsScenarioBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

LexedLine LexScenarioLine(const std::string& line) {
  LexedLine out{{}, "", 0};
  std::size_t at = 0;
  while (at < line.size()) {
    if (IsScenarioBlank(line[at])) {
      ++at;
      continue;
    }
    // Only a '#' that begins the first word makes a comment; later on the line, or after an
    // opening quote, it is an ordinary character.
    if (out.words.empty() && line[at] == '#') return out;  // a comment
    Word word{"", line[at] == '"', at + 1};
    if (word.quoted) {
      if (!ReadQuoted(line, at, word.text, out)) {
        // On any error the words are dropped, so a caller gets words or an error, never both; a
        // blank line gets neither.
        out.words.clear();
        return out;
      }
      // The closing quote must end the word, so "a"b is refused rather than read as two words.
      if (at < line.size() && !IsScenarioBlank(line[at])) {
        out.error = "a blank must follow the closing quote";
        out.errorColumn = at + 1;
        out.words.clear();
        return out;
      }
    } else {
      while (at < line.size() && !IsScenarioBlank(line[at])) {
        if (line[at] == '"') {
          out.error = "a quote inside a word; quote the whole word";
          out.errorColumn = at + 1;
          out.words.clear();
          return out;
        }
        word.text += line[at++];
      }
    }
    out.words.push_back(word);
  }
  return out;
}

}  // namespace zelhost

// zelhost's own input parsers with any bytes: scenario lines (the lexer), pasted hex dumps,
// whole numbers and file names, and what zelhost shows of input (escaping, the plausibility
// score). First byte: which parser. Checks: no crash and no sanitizer report; the lexer gives
// words or one error, never both, with columns inside the line; a dump gives at most one
// byte per two hex digits or an error inside the text; escaped text is printable ASCII of at
// most four characters per byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_host.h"
#include "orlkit/grammar/plain_text.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/scenario/scenario_lexer.h"
#include "zelhost/session/scratch_directory.h"
#include "zelhost/text/hex_dump.h"

namespace {

void CheckLexer(const std::string& line) {
  const zelhost::LexedLine lexed = zelhost::LexScenarioLine(line);
  if (!lexed.error.empty()) {
    FUZZ_CHECK(lexed.words.empty());
    FUZZ_CHECK(lexed.errorColumn >= 1 && lexed.errorColumn <= line.size() + 1);
    return;
  }
  std::size_t previous = 0;
  for (const zelhost::Word& word : lexed.words) {
    FUZZ_CHECK(word.column > previous && word.column <= line.size());
    FUZZ_CHECK(word.quoted || !word.text.empty());
    FUZZ_CHECK(word.text.size() <= line.size());
    previous = word.column;
  }
}

void CheckDump(const std::string& text) {
  zelhost::Bytes bytes;
  zelhost::DumpError error{};
  if (zelhost::ReadHexDump(text, bytes, error)) {
    FUZZ_CHECK(!bytes.empty() && bytes.size() <= text.size() / 2);
    return;
  }
  FUZZ_CHECK(!error.what.empty());
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n';
  FUZZ_CHECK(error.line >= 1 && error.line <= lines);
  FUZZ_CHECK(error.column >= 1);
}

void CheckShown(const std::string& text) {
  const std::string shown = zelhost::Escape(text);
  FUZZ_CHECK(shown.size() <= 4 * text.size());
  for (const char c : shown) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
  (void)zelhost::Plausibility(text);
  long long value = 0;
  std::string why;
  if (!orlkit::ReadWholeNumber(text, INT32_MIN, INT32_MAX, value, why)) {
    FUZZ_CHECK(!why.empty());
  } else {
    FUZZ_CHECK(value >= INT32_MIN && value <= INT32_MAX);
  }
  if (zelhost::IsPlainFileName(text)) {
    FUZZ_CHECK(text != "." && text != ".." && text.find('/') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::size_t start = 0;
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        CheckLexer(text.substr(start, end - start));
        start = end + 1;
      }
      break;
    }
    case 1:
      CheckDump(text);
      break;
    default:
      CheckShown(text);
      break;
  }
  return 0;
}

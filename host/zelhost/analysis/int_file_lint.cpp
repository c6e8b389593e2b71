// Walks the INT file's pieces as the driver does, judges each with the driver's own line
// grammar and remembers where each setting was made, by the file's real line numbers.
#include "zelhost/analysis/int_file_lint.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

#include "orlkit/orlkit_sim.h"
#include "zelhost/session/host_session.h"
#include "zelhost/text/text_encoding.h"
#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// The Ctrl-Z byte after which, as the warning below tells, the driver reads no more of the file.
constexpr int kEndOfFileMark = 0x1A;
// The faults list is capped at the host library's log size.
constexpr std::size_t kFaultsKept = ORL_SIM_LOG_ENTRIES;

// Lower-cases byte by byte through unsigned char, which keeps std::tolower defined for bytes above
// 0x7F; used for the case-insensitive key and file name comparisons.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What the raw bytes hold that the driver's reading hides: a byte-order mark, UTF-16, and the
// bytes after a 0x1A. Reads the file once more, a chunk at a time.
void LintRawBytes(const std::filesystem::path& path, const std::string& name, Warnings& warnings,
                  std::string& encodingNote) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  // A file that cannot be opened gets no raw-byte warnings here.
  if (file == nullptr) return;
  unsigned char chunk[4096];
  std::size_t read = 0;
  unsigned long long offset = 0;
  unsigned long long line = 1;
  unsigned long long markOffset = 0;
  unsigned long long markLine = 0;
  bool marked = false;
  bool first = true;
  while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    // The encoding is sniffed from the first chunk only, where a byte-order mark or the UTF-16
    // pattern appears.
    if (first) {
      first = false;
      const Encoding encoding = SniffEncoding(chunk, read);
      if (encoding == Encoding::kUtf8Bom) {
        // encodingNote goes into IntFileFacts, and LintIntFile recognizes the UTF-16 note by its
        // opening words "it is UTF-16" to rewrite faults, so this wording and that check must
        // change together.
        encodingNote =
            "it starts with a UTF-8 byte-order mark, which the driver reads as part of its first "
            "line: save it without one";
        warnings.Add("encoding", name + ":1",
                     "starts with a UTF-8 byte-order mark, which the driver reads as part of the "
                     "first line (reported as illegal, or not read as a setting); save the file "
                     "without it");
      } else if (encoding == Encoding::kUtf16) {
        encodingNote =
            "it is UTF-16 text (as Windows editors save \"Unicode\"): the driver reads 8-bit text "
            "and rejects every line of it; save it as ANSI or ASCII";
        warnings.Add("encoding", name + ":1",
                     "looks like UTF-16 (as Windows editors save \"Unicode\"); the driver reads "
                     "8-bit text only and rejects every line; save it as ANSI or ASCII");
      }
    }
    // Scanning stops at the first 0x1A; LFs are counted only up to it, so markLine is the editor's
    // line holding the mark, while offset still counts every byte to the end.
    for (std::size_t i = 0; i < read && !marked; ++i) {
      if (chunk[i] == kEndOfFileMark) {
        marked = true;
        markOffset = offset + i;
        markLine = line;
      } else if (chunk[i] == '\n') {
        ++line;
      }
    }
    offset += read;
  }
  std::fclose(file);
  // Warned only when bytes follow the mark: with 0x1A at offset 900 of a 1000-byte file, 99 bytes
  // are never read; a 0x1A as the last byte gives no warning.
  if (marked && offset > markOffset + 1) {
    warnings.Add("after 0x1A", name + ":" + std::to_string(markLine),
                 "a byte 0x1A (Ctrl-Z) ends the file for the driver; the " +
                     std::to_string(offset - markOffset - 1) +
                     " bytes after it, from this line on, are never read");
  }
}

// LF is not a blank here, so skipping and trimming stop at a line's end unless LF is named.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// An optional sign, then at most most digits: from 0 in "-123x" with most 2 it returns 3, just
// after "-12".
std::size_t SkipNumber(const std::string& text, std::size_t at, std::size_t most) {
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  for (std::size_t n = 0;
       n < most && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
       ++n) {
    ++at;
  }
  return at;
}

// What follows a setting that the driver reads and then ignores ("2" of "3 = 1 2", ".5" of
// "3=1.5", "x" of "GASLENGTH=10x"); "" when nothing does.
std::string IgnoredText(const std::string& line, zelstr::IntLineKind kind) {
  std::size_t at = 0;
  // For a width line, skips the key, blanks, then up to two digits of the value: "GASLENGTH=10x"
  // leaves "x".
  if (kind == zelstr::IntLineKind::kWidth) {
    at = SkipNumber(line, SkipBlanks(line, std::string("GASLENGTH=").size()), 2);
  } else {
    // For a swap entry, skips the target, blanks, one '=' and the code, each number up to 10
    // digits: "3 = 1 2" leaves "2", "3=1.5" leaves ".5".
    at = SkipNumber(line, SkipBlanks(line, 0), 10);
    at = SkipBlanks(line, at);
    if (at < line.size() && line[at] == '=') ++at;
    at = SkipNumber(line, SkipBlanks(line, at), 10);
  }
  // std::min keeps the substr start within the line; trailing blanks and LF are dropped, so a bare
  // line end yields "".
  std::string rest = line.substr(SkipBlanks(line, std::min(at, line.size())));
  while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\n')) rest.pop_back();
  return rest;
}

// A line the driver calls illegal that is almost a width setting: the key in another letter
// case, or blanks around '='.
bool AlmostAWidthSetting(const std::string& line) {
  // The key is compared case-insensitively after leading blanks, and blanks may precede '=';
  // Faults calls this only for illegal lines, so the exact form never reaches it.
  const std::size_t start = SkipBlanks(line, 0);
  const std::string key = "gaslength";
  if (Lower(line.substr(start, key.size())) != key) return false;
  const std::size_t equals = SkipBlanks(line, start + key.size());
  return equals < line.size() && line[equals] == '=';
}

std::string WidthOf(const std::string& line) {
  // The value is everything after the first '=', trimmed at both ends, shown as written.
  const std::size_t equals = line.find('=');
  std::string value = line.substr(equals + 1);
  while (!value.empty() && (IsBlank(value.back()) || value.back() == '\n')) value.pop_back();
  return value.substr(SkipBlanks(value, 0));
}

// The text of the number that starts at or after at (its sign included), skipping blanks.
std::string NumberText(const std::string& line, std::size_t at) {
  // Returns "" when neither sign nor digit follows the blanks, which the illegal-line checks use
  // to tell whether a target number is there.
  const std::size_t start = SkipBlanks(line, at);
  return line.substr(start, SkipNumber(line, start, 10) - start);
}

// The driver's reasons to refuse a piece (one for each message it sends, in its order): what
// grammar or range it breaks.
std::vector<std::string> Faults(const std::string& piece, const zelstr::IntLine& judged,
                                bool continuation) {
  std::string line = piece;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  const std::string shown = Quote(line) + ": ";
  // Only bad widths, swap entries and illegal lines have faults; every other kind the classifier
  // gives returns none.
  switch (judged.kind) {
    case zelstr::IntLineKind::kBadWidth:
      return {shown +
              "GASLENGTH takes a width of 0 to 31, in at most two digits; this line gives " +
              Quote(WidthOf(piece)) + ", so the width stays as it was"};
    case zelstr::IntLineKind::kSwapEntry: {
      std::vector<std::string> faults;
      // An entry can break both ranges, giving two faults, target first, one for each message the
      // driver sends.
      if (!judged.targetInRange) {
        faults.push_back(shown + "the target " + NumberText(line, 0) + " is not 0 to 17");
      }
      if (!judged.codeInRange) {
        faults.push_back(shown + "the swap code " + NumberText(line, line.find('=') + 1) +
                         " is not 0 to 3 (0 none, 1 bytes, 2 words, 3 both)");
      }
      return faults;
    }
    case zelstr::IntLineKind::kIllegal:
      break;
    default:
      return {};
  }
  // The tail of an over-long line is explained by where it came from rather than by its text.
  if (continuation) {
    return {
        "the rest of a line longer than 255 characters, which the driver reads as a line "
        "of its own"};
  }
  // The checks go from the most specific guess to the most general; the first that matches gives
  // the reason.
  if (AlmostAWidthSetting(piece)) {
    return {shown +
            "almost a width setting: the driver takes it only as GASLENGTH= at the start "
            "of the line, upper case, with no blanks before the '='; write 'GASLENGTH=" +
            WidthOf(piece) + "'"};
  }
  const std::size_t start = SkipBlanks(line, 0);
  const std::size_t equals = line.find('=');
  std::string why;
  // A line of blanks only (tabs and CR included) is illegal, unlike an empty one.
  if (start == line.size()) {
    why = "a line of blanks is neither empty nor a comment: leave it empty";
  } else if (line[start] == '*') {
    why = "a comment starts with '*' in the very first column";
  } else if (equals != std::string::npos && line.find('=', equals + 1) != std::string::npos) {
    // Two '=' signs are checked before the missing-number cases, so "1 = 2 = 3" is not blamed on a
    // number.
    why = "a swap entry is TARGET = CODE, with one '='";
  } else if (equals != std::string::npos && NumberText(line, 0).empty()) {
    why = "no target number before the '=' (a swap entry is TARGET = CODE)";
  } else if (equals != std::string::npos) {
    why = "no swap code after the '=' (a swap entry is TARGET = CODE)";
  } else if (!NumberText(line, 0).empty()) {
    why = "a swap entry needs '=' between the target and the swap code (TARGET = CODE)";
  } else {
    why =
        "no setting: a line is GASLENGTH=W, TARGET = CODE, empty, or a comment that starts "
        "with '*'";
  }
  return {shown + why};
}

}  // namespace

IntFileFacts LintIntFile(const std::filesystem::path& directory, const std::string& name,
                         Warnings& warnings) {
  IntFileFacts facts;
  const std::filesystem::path path = directory / name;
  // The raw bytes are read first so facts.encoding is set before the loop below rewrites faults by
  // it.
  LintRawBytes(path, name, warnings, facts.encoding);
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return facts;
  zelstr::TextReader reader;
  zelstr::StartReading(reader, file);
  char piece[zelstr::kPieceSize];
  uint16_t driverLine = 0;                            // as the driver counts: pieces, 16 bits
  unsigned long realLine = 1;                         // as an editor counts
  unsigned long widthLine = 0;                        // the first GASLENGTH= line
  std::map<unsigned, unsigned long> firstEntryLines;  // target -> its first valid entry
  bool atLineStart = true;
  std::size_t length = 0;
  // ReadPiece is the driver's own reader, so pieces split exactly where the driver splits them.
  while (zelstr::ReadPiece(reader, piece, length)) {
    ++driverLine;
    // The editor's line of this piece, taken before realLine moves past its LF.
    const unsigned long line = realLine;
    const bool continuation = !atLineStart;
    // A piece ends at its LF; one of 255 characters without it goes on in the next piece.
    atLineStart = piece[length - 1] == '\n';
    if (atLineStart) ++realLine;
    const std::string at = name + ":" + std::to_string(line);
    // Judged from the raw piece; text keeps the LF for Faults and IgnoredText, shown drops it for
    // quoting.
    const zelstr::IntLine judged = zelstr::ClassifyIntLine(piece);
    const std::string text(piece, length);
    std::vector<std::string> faults = Faults(text, judged, continuation);
    const std::string shown = text.substr(0, text.find_last_not_of('\n') + 1);
    // Under UTF-16 every line is unreadable to the driver, so one fault naming the encoding
    // replaces the piece's own; a first piece that starts with the UTF-8 mark blames the mark
    // instead.
    if (!faults.empty() && facts.encoding.rfind("it is UTF-16", 0) == 0) {
      faults = {Quote(shown) + ": UTF-16 text (above), which the driver reads byte by byte"};
    } else if (!faults.empty() && driverLine == 1 && shown.rfind("\xEF\xBB\xBF", 0) == 0) {
      faults = {"the byte-order mark (above) before " + Quote(shown.substr(kUtf8BomSize)) +
                " hides what follows it from the driver"};
    }
    for (std::string& fault : faults) {
      // As many as the host library keeps messages: a flood of faults is counted, not kept.
      if (facts.faults.size() == kFaultsKept) break;
      // When the driver's count differs from the editor's, the real line is prefixed so the fault
      // can be found in the file.
      facts.faults.push_back(line == driverLine ? std::move(fault)
                                                : "line " + std::to_string(line) + ": " + fault);
    }
    // Continuation pieces are skipped: their text is the tail of another line, not a setting.
    if (!continuation && (judged.kind == zelstr::IntLineKind::kWidth ||
                          judged.kind == zelstr::IntLineKind::kSwapEntry)) {
      const std::string ignored = IgnoredText(text, judged.kind);
      if (!ignored.empty()) {
        warnings.Add("ignored text", at,
                     "the driver reads the setting and ignores what follows it: " + Quote(ignored));
      }
    }
    if (driverLine != line && judged.kind != zelstr::IntLineKind::kBlankOrComment &&
        judged.kind != zelstr::IntLineKind::kWidth &&
        !(judged.kind == zelstr::IntLineKind::kSwapEntry && judged.targetInRange &&
          judged.codeInRange)) {
      std::string why;
      if (continuation) {
        why =
            "the driver reads the characters after the first 255 of this line as a line of "
            "its own, line " +
            std::to_string(driverLine);
      } else {
        why = "the driver reports this line as line " + std::to_string(driverLine) +
              (line > 65535 ? " (its line counter has 16 bits and wraps after 65535)"
                            : " (it counts a line of more than 255 characters as several)");
      }
      warnings.Add("line numbers", at, why);
    }
    if (judged.kind == zelstr::IntLineKind::kWidth) {
      // Each later GASLENGTH= line is warned about against the first; widthLine keeps the first.
      if (widthLine != 0) {
        warnings.Add("set again", at,
                     "GASLENGTH set again (first on line " + std::to_string(widthLine) +
                         "); the later wins");
      } else {
        widthLine = line;
      }
      continue;
    }
    if (judged.kind != zelstr::IntLineKind::kSwapEntry) continue;
    // A refused entry is remembered only when its target is in range, keyed by that target, with
    // the line of its last refusal.
    if (!judged.targetInRange || !judged.codeInRange) {
      if (judged.targetInRange) facts.refusedEntries[judged.target] = line;
      continue;
    }
    const unsigned target = judged.target;
    // emplace keeps each target's first valid line for the "set again" warning, while entryLines
    // and swapEntries take the latest, as the later setting wins.
    const auto first = firstEntryLines.emplace(target, line);
    if (!first.second) {
      warnings.Add("set again", at,
                   "ZEL" + std::to_string(target) + " set again (first on line " +
                       std::to_string(first.first->second) + "); the later wins");
    }
    // The entry grammar takes targets beyond ZEL_MAX_TARGET_NUMBER, but no gate address can name
    // them.
    if (target > ZEL_MAX_TARGET_NUMBER) {
      warnings.Add("unnamed target", at,
                   "swap entry for ZEL" + std::to_string(target) +
                       ", which no gate address can name (00 to 15)");
    }
    facts.entryLines[target] = line;
    // A valid entry after a refused one for the same target clears the refusal, so WarnAboutGate
    // reports no refused entry for it.
    facts.refusedEntries.erase(target);
    facts.swapEntries[target] = judged.code;
  }
  std::fclose(file);
  return facts;
}

IntFileChoice ChooseIntFile(const std::filesystem::path& directory, int32_t ownNumber,
                            bool exactCase) {
  if (exactCase) {
    // With exact case the choice is left to IntFileFor, and its result serves as both file and
    // name.
    const std::string found = IntFileFor(directory, ownNumber);
    return {found, found};
  }
  std::error_code error;
  // Names are tried in the driver's order; a name the formatter cannot build for this number is
  // skipped.
  for (std::size_t which = 0; which < zelstr::kIntFileNameCount; ++which) {
    char name[zelstr::kIntFileNameSize];
    if (!zelstr::FormatIntFileName(zelstr::kIntFileShortName, which, ownNumber, name)) continue;
    std::string inAnyCase;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
      const std::string file = entry.path().filename().string();
      if (!entry.is_regular_file(error) || Lower(file) != Lower(name)) continue;
      if (file == name) return {file, name};  // the exact name first, as the driver tries it
      // Among case-insensitive matches the lexicographically smallest wins, so the choice does not
      // depend on the order the directory lists files in.
      if (inAnyCase.empty() || file < inAnyCase) inAnyCase = file;
    }
    // The first name with any match ends the search, as the driver stops at the first name that
    // exists.
    if (!inAnyCase.empty()) return {inAnyCase, name};
  }
  // Empty when no name of the driver is present in any letter case.
  return {};
}

std::vector<std::string> IntFileNotes(const std::filesystem::path& directory, int32_t ownNumber,
                                      const IntFileChoice& chosen, const IntFileFacts& facts) {
  std::vector<std::string> notes;
  std::vector<std::string> names;  // the driver's names, in the order it tries them
  for (std::size_t which = 0; which < zelstr::kIntFileNameCount; ++which) {
    char name[zelstr::kIntFileNameSize];
    // Duplicates are dropped, keeping each name at its first place in the order.
    if (zelstr::FormatIntFileName(zelstr::kIntFileShortName, which, ownNumber, name) &&
        std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  }
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path().filename().string());
  }
  // Sorted so the notes come out in the same order on every host.
  std::sort(files.begin(), files.end());
  const auto present = [&](const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& file) { return Lower(file) == Lower(name); });
  };
  // The names after the one taken, which the driver never tries.
  std::vector<std::string> shadowed;
  const auto taken = std::find(names.begin(), names.end(), chosen.name);
  // Later names count as shadowed only when a file was chosen under one of the driver's names.
  if (!chosen.file.empty() && taken != names.end()) {
    for (auto later = taken + 1; later != names.end(); ++later) {
      if (present(*later)) shadowed.push_back(*later);
    }
  }
  if (!shadowed.empty()) {
    std::string list;
    for (std::size_t i = 0; i < shadowed.size(); ++i) {
      list += (i == 0 ? "" : i + 1 == shadowed.size() ? " and " : ", ") + shadowed[i];
    }
    notes.push_back("it shadows " + list +
                    ", which the driver does not read (it reads the first "
                    "of its names that exists)");
  }
  // Files named like one of the names up to the one taken, with another extension.
  const std::size_t looked = taken == names.end() ? names.size() : taken - names.begin() + 1;
  // looked counts the names up to and including the one taken, or all of them when none was; taken
  // second of three gives 2.
  for (std::size_t which = 0; which < looked; ++which) {
    const std::string name = Lower(names[which]);
    const std::string stem = name.substr(0, name.rfind('.'));
    for (const std::string& file : files) {
      const std::string lower = Lower(file);
      const bool extended = lower.rfind(name + ".", 0) == 0;  // ZELSTR.INT.txt
      const bool otherExtension =
          lower != name && lower.rfind(stem + ".", 0) == 0 &&
          lower.find('.', stem.size() + 1) == std::string::npos;  // ZELSTR.TXT
      // otherExtension excludes the name itself and any second dot after the stem, so one file
      // matches at most the two forms in their own sense.
      if (!extended && !otherExtension) continue;
      notes.push_back(
          QuotePath(file) + " is no INT file of the driver: its name has " +
          (extended ? "an extension more (as Notepad adds '.txt')" : "another extension") +
          "; rename it to " + names[which] + " if the driver is to read it");
    }
  }
  // The encoding note from LintIntFile, if any, closes the notes.
  if (!facts.encoding.empty()) notes.push_back(facts.encoding);
  return notes;
}

void LintIntFileNames(const std::filesystem::path& directory, int32_t ownNumber,
                      const IntFileChoice& chosen, bool exactCase, Warnings& warnings) {
  std::error_code error;
  for (std::size_t which = 0; which < zelstr::kIntFileNameCount; ++which) {
    char name[zelstr::kIntFileNameSize];
    if (!zelstr::FormatIntFileName(zelstr::kIntFileShortName, which, ownNumber, name)) continue;
    // Without exact case only names up to the chosen one are looked at; at the chosen name only
    // its letter case is left to warn about.
    if (!exactCase && chosen.name == name) {
      if (chosen.CaseDiffers()) {
        warnings.Add("letter case", EscapePath(chosen.file),
                     "differs from " + std::string(name) +
                         " only in letter case: a Windows host reads it, and so did this check; "
                         "a Linux host would not (--exact-case checks as one does): name it " +
                         name);
      }
      return;  // later names are not looked for
    }
    // With exact case, reaching the file that was read ends the loop; before it, each case variant
    // of an earlier name is one this host's driver skips.
    if (exactCase && chosen.file == name) return;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
      const std::string other = entry.path().filename().string();
      // Only files that differ from the name in letter case alone are warned about, never the
      // exact name.
      if (other != name && Lower(other) == Lower(name)) {
        warnings.Add("letter case", EscapePath(other),
                     "differs from " + std::string(name) +
                         " only in letter case: a Windows host reads it, the driver on this "
                         "machine does not; name it " +
                         name);
      }
    }
  }
}

std::vector<std::string> IntFileLines(const std::filesystem::path& directory,
                                      const std::string& name) {
  // At most 10000 lines of at most 200 characters each are kept for display; a longer file or line
  // is cut.
  constexpr std::size_t kLinesKept = 10000;
  constexpr std::size_t kLineShown = 200;
  std::vector<std::string> lines;
  std::ifstream in(directory / name, std::ios::binary);
  std::string line;
  while (lines.size() < kLinesKept && std::getline(in, line)) {
    // A CR before the LF is dropped, so CRLF and LF files show alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, kLineShown));
  }
  return lines;
}

}  // namespace zelhost

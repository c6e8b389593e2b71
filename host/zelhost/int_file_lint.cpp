// Walks the INT file's pieces as the driver does, judges each with the driver's own line
// grammar and remembers where each setting was made.
#include "zelhost/int_file_lint.h"

#include <cstdio>

#include "config/int_line.h"
#include "config/text_reader.h"
#include "zelstr/host_interface.h"

namespace zelhost {

// Returns empty facts when the file cannot be opened. Otherwise each piece from ReadPiece counts
// as one line.
IntFileFacts LintIntFile(const std::filesystem::path& path, const std::string& name) {
  IntFileFacts facts;
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return facts;
  zelstr::TextReader reader;
  zelstr::StartReading(reader, file);
  char piece[zelstr::kPieceSize];
  uint16_t line = 0;
  unsigned widthLine = 0;
  std::map<unsigned, unsigned> entryLine;
  const std::string where = name + " line ";
  while (zelstr::ReadPiece(reader, piece)) {
    ++line;
    const std::string at = where + std::to_string(line);
    const zelstr::IntLine judged = zelstr::ClassifyIntLine(piece);
    if (judged.kind == zelstr::IntLineKind::kWidth) {
      // widthLine is 0 until the first width line is seen, because numbering starts at 1. A
      // nonzero value therefore means an earlier GASLENGTH.
      if (widthLine != 0) {
        facts.warnings.push_back(at + ": GASLENGTH set again (first on line " +
                                 std::to_string(widthLine) + "); the later wins");
      }
      widthLine = line;
      continue;
    }
    // Entries whose target or code is out of range are skipped. They are neither recorded nor
    // counted as an earlier setting.
    if (judged.kind != zelstr::IntLineKind::kSwapEntry || !judged.targetInRange ||
        !judged.codeInRange) {
      continue;
    }
    const unsigned target = judged.target;
    const auto earlier = entryLine.find(target);
    if (earlier != entryLine.end()) {
      facts.warnings.push_back(at + ": ZEL" + std::to_string(target) +
                               " set again (first on line " + std::to_string(earlier->second) +
                               "); the later wins");
    }
    // A target above ZEL_MAX_TARGET_NUMBER is warned about but still recorded below.
    if (target > ZEL_MAX_TARGET_NUMBER) {
      facts.warnings.push_back(at + ": swap entry for ZEL" + std::to_string(target) +
                               ", which no gate address can name (00 to 15)");
    }
    // This overwrites the earlier line, so a third entry for the same target cites the second
    // entry's line.
    entryLine[target] = line;
    facts.swapEntries[target] = judged.code;
  }
  std::fclose(file);
  return facts;
}

}  // namespace zelhost

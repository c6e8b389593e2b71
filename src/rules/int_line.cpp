// Judging one INT-file line: the width setting is "GASLENGTH=" at the very start and then a
// number read as "%02d"; a swap entry reads as "%u = %u"; the rest of a line is ignored.
#include <cstddef>
#include <cstring>

#include "zelstr/host_interface.h"
#include "zelstr_rules.h"

namespace zelstr {
namespace {

constexpr char kWidthKey[] = "GASLENGTH=";
constexpr std::size_t kWidthKeyLength = sizeof(kWidthKey) - 1;
constexpr int kWidthDigits = 2;
constexpr uint32_t kMaxSwapTarget = ZEL_SWAP_ENTRIES - 1;

// "%u = %u": true when both numbers were read.
bool ReadSwapEntry(const char* text, uint32_t& target, uint32_t& code) {
  if (!ReadUnsigned(text, kNoWidth, target)) return false;
  SkipSpace(text);
  if (*text != '=') return false;
  ++text;
  return ReadUnsigned(text, kNoWidth, code);
}

}  // namespace

IntLine ClassifyIntLine(const char* piece) {
  IntLine line{IntLineKind::kIllegal, 0, 0, 0, false, false};
  // An empty line (a piece is "\n" then) or a comment can be neither of the two settings.
  if (piece[0] == '\n' || piece[0] == '*') {
    line.kind = IntLineKind::kBlankOrComment;
    return line;
  }
  if (piece[0] == kWidthKey[0] && std::strncmp(piece, kWidthKey, kWidthKeyLength) == 0) {
    const char* cursor = piece + kWidthKeyLength;
    int32_t width = 0;
    if (ReadSigned(cursor, kWidthDigits, width) && width >= 0 && width <= ZEL_GAS_LENGTH_MAX) {
      line.kind = IntLineKind::kWidth;
      line.width = width;
    } else {
      line.kind = IntLineKind::kBadWidth;
    }
    return line;
  }
  if (ReadSwapEntry(piece, line.target, line.code)) {
    line.kind = IntLineKind::kSwapEntry;
    line.targetInRange = line.target <= kMaxSwapTarget;
    line.codeInRange = line.code <= ZEL_SWAP_CODE_MAX;
    return line;
  }
  return line;
}

}  // namespace zelstr

// Finding, reading and applying the INT file. A line like "GASLENGTH=12" sets the width of
// the address part; a line like "3 = 1" sets the swap code of target 3; an empty line or one
// that starts with "*" is ignored; anything else is reported with its line number.
#include "config/int_file.h"

#include "config/int_line.h"
#include "config/text_reader.h"

namespace zelstr {
namespace {

// The names in the order they are tried: "ZEL" and the short name, the own number in at
// least two digits, in at least one, or none, then ".INT" (as "ZEL%s%02u.INT" would write).
constexpr int kNumberDigits[kIntFileNameCount] = {2, 1, 0};  // 0: no number

constexpr char kNoInitFile[] = "ZELSTR> ColdStart() Info, no initfile found";
constexpr char kIllegalGasLength[] = "ZELSTR> ReadIntFile() illegal GAS length, line %u";
constexpr char kIllegalSwapTarget[] = "ZELSTR> ReadIntFile() illegal ZEL number, line %u";
constexpr char kIllegalSwapCode[] = "ZELSTR> ReadIntFile() swap number, line %u";
constexpr char kIllegalLine[] = "ZELSTR> ReadIntFile() illegal line %u in '%s'";

void ApplyPiece(DriverInstance& instance, const char* piece, uint16_t line, const char* name) {
  const IntLine judged = ClassifyIntLine(piece);
  switch (judged.kind) {
    case IntLineKind::kWidth:
      instance.gasLength = judged.width;
      break;
    case IntLineKind::kBadWidth:
      err(ZEL_CLASS_FAULT, kIllegalGasLength, unsigned{line});
      break;
    case IntLineKind::kSwapEntry:
      if (!judged.targetInRange) err(ZEL_CLASS_FAULT, kIllegalSwapTarget, unsigned{line});
      if (!judged.codeInRange) err(ZEL_CLASS_FAULT, kIllegalSwapCode, unsigned{line});
      if (judged.targetInRange && judged.codeInRange) {
        instance.swapTable[judged.target] = static_cast<uint8_t>(judged.code);
      }
      break;
    case IntLineKind::kBlankOrComment:
      break;
    case IntLineKind::kIllegal:
      err(ZEL_CLASS_FAULT, kIllegalLine, unsigned{line}, name);
      break;
  }
}

// Appends text before end; false when it does not fit.
bool Append(char*& out, const char* end, const char* text) {
  for (; *text != '\0'; ++text) {
    if (out == end) return false;
    *out++ = *text;
  }
  return true;
}

// Appends number in decimal with at least minDigits digits (leading zeros); false when it does
// not fit before end.
bool AppendNumber(char*& out, const char* end, uint32_t number, int minDigits) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count < minDigits) digits[count++] = '0';
  if (end - out < count) return false;
  while (count > 0) *out++ = digits[--count];
  return true;
}

}  // namespace

bool FormatIntFileName(const char* shortName, std::size_t which, int32_t ownNumber,
                       char (&name)[kIntFileNameSize]) {
  char* out = name;
  const char* const end = name + sizeof(name) - 1;  // room for the NUL
  const int digits = kNumberDigits[which];
  const bool fits =
      Append(out, end, "ZEL") && Append(out, end, shortName) &&
      (digits == 0 || AppendNumber(out, end, static_cast<uint32_t>(ownNumber), digits)) &&
      Append(out, end, ".INT");
  *out = '\0';
  return fits;
}

std::FILE* OpenIntFile(const char* shortName, char (&name)[kIntFileNameSize], int32_t ownNumber) {
  for (std::size_t which = 0; which < kIntFileNameCount; ++which) {
    if (!FormatIntFileName(shortName, which, ownNumber, name)) continue;
    std::FILE* file = std::fopen(name, "rb");  // text translation is our own
    if (file != nullptr) return file;
  }
  return nullptr;
}

void ReadIntFile(const DriverRequest* request) {
  DriverInstance& instance = *request->instance;
  uint16_t line = 0;
  instance.gasLength = ZEL_GAS_LENGTH_DEFAULT;

  char name[kIntFileNameSize];
  std::FILE* file = OpenIntFile(kIntFileShortName, name, request->ownNumber);
  if (file == nullptr) {
    err(ZEL_CLASS_INFO, kNoInitFile);
    return;
  }
  TextReader reader;
  StartReading(reader, file);
  char piece[kPieceSize];
  while (ReadPiece(reader, piece)) {
    ++line;
    ApplyPiece(instance, piece, line, name);
  }
  std::fclose(file);
}

}  // namespace zelstr

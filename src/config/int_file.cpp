// Finding, reading and applying the INT file. A line like "GASLENGTH=12" sets the width of
// the address part; a line like "3 = 1" sets the swap code of target 3; an empty line or one
// that starts with "*" is ignored; anything else is reported with its line number.
#include "config/int_file.h"

#include "zelstr_rules.h"

namespace zelstr {
namespace {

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

}  // namespace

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

// SingleParse: numbers a string gate, checks and decodes its address string, stores the
// target number and size word in the gate's record and lets the target driver judge the
// address part. The checks run in a fixed order and the first that fails is reported.
#include "gates/single_parse.h"

#include "zelstr_rules.h"

namespace zelstr {
namespace {

constexpr uint32_t kWord28 = 0xFFFFFFFFu;
constexpr uint32_t kWord32 = 0;

constexpr char kNotString[] = "ZELSTR> SingleParse() gate type should be STRING";
constexpr char kBadLength[] = "ZELSTR> SingleParse() illegal length addr. string '%s'";
constexpr char kBadTarget[] = "ZELSTR> SingleParse() illegal ZEL number in '%s'";
constexpr char kBadStringLength[] = "ZELSTR> SingleParse() illegal string length in '%s'";
constexpr char kBadElementSize[] = "ZELSTR> SingleParse() illegal # bytes of memtype in '%s'";
constexpr char kNotMultiple[] = "ZELSTR> SingleParse() strlen must be * of # bytes in '%s'";
constexpr char kParseError[] = "ZELSTR> SingleParse() '%s' parse error on ZEL%u";
constexpr char kNotInstalled[] = "ZELSTR> SingleParse() ZEL%u not installed";
constexpr char kParseResult[] = "ZELSTR> SingleParse() Orl5ParseBlock() rc %u";

int32_t Refuse(const char* message, const char* quoted) {
  err(ZEL_CLASS_INFO, message, quoted);
  return ZEL_RESULT_FAILED;
}

}  // namespace

int32_t SingleParse(const DriverRequest* request) {
  GateDefinition& gate = *static_cast<GateDefinition*>(request->subject);
  DriverInstance& instance = *request->instance;
  const int32_t gasLength = instance.gasLength;

  // A gate of another type is refused before it is numbered, so it leaves gateCount unchanged.
  if (gate.gateType != ZEL_GATE_TYPE_STRING) {
    err(ZEL_CLASS_INFO, kNotString);
    return ZEL_RESULT_FAILED;
  }
  // From here on the record is written even if a later check refuses the gate: every string gate
  // takes a number, and the cast keeps the counter in 16 bits, so 65535 is followed by 0.
  gate.word28 = kWord28;
  gate.word32 = kWord32;
  gate.gateNumber = instance.gateCount;
  instance.gateCount = static_cast<uint16_t>(instance.gateCount + 1u);

  char work[kAddressBufferSize];
  // work holds at most 255 characters, but the decoder receives the whole length returned here,
  // not the length of the copy.
  const std::size_t length = CopyAddressString(gate.addressString, work);
  const GateAddress address = DecodeGateAddress(work, length, gasLength);
  if (address.fault == AddressFault::kLength) return Refuse(kBadLength, work);
  if (address.fault == AddressFault::kTarget) return Refuse(kBadTarget, work);
  const uint32_t target = address.target.value;
  // Fields are stored as they are decoded: a gate refused for its string length keeps its target
  // number, and one refused for its element size or multiple keeps a size word holding the string
  // length alone.
  gate.targetNumber = target;
  if (address.fault == AddressFault::kStringLength) return Refuse(kBadStringLength, work);
  const uint32_t stringLength = address.stringLength.value;
  gate.sizeWord = stringLength;
  if (address.fault == AddressFault::kElementSize) return Refuse(kBadElementSize, work);
  if (address.fault == AddressFault::kMultiple) return Refuse(kNotMultiple, work);
  const uint32_t elementSize = address.elementSize.value;
  gate.sizeWord = ZelMakeSizeWord(stringLength, elementSize);

  // The address part, cut in the working copy itself.
  char* const part = work;
  // Cutting here shortens work itself, so the messages below quote only the address part, not the
  // whole address string.
  part[address.partEnd] = '\0';
  // For "AB12    03202", 20 bytes of 2-byte elements give a count of 10 elements for the target
  // driver to judge.
  const uint32_t count = stringLength / elementSize;
  const uint32_t result =
      OrlParseBlock(ORL_MODE_DEFAULT, static_cast<uint8_t>(target), part, count) & ORL_RESULT_MASK;
  switch (result) {
    case ORL_RESULT_DONE:
      return ZEL_RESULT_DONE;
    case ORL_RESULT_REJECTED:
      err(ZEL_CLASS_INFO, kParseError, part, unsigned{target});
      return ZEL_RESULT_FAILED;
    case ORL_RESULT_NOT_INSTALLED:
      err(ZEL_CLASS_INFO, kNotInstalled, unsigned{target});
      return ZEL_RESULT_FAILED;
    // Any other masked result, including codes the cases above do not name, is reported with its
    // number.
    default:
      err(ZEL_CLASS_INFO, kParseResult, unsigned{result});
      return ZEL_RESULT_FAILED;
  }
}

}  // namespace zelstr

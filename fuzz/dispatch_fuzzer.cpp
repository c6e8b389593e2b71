// ZelMain with any function code and any record: the instance, the request's own number and
// host word, and the subject record filled from the input, with valid pointers wherever the
// code reads one (the host's side of the contract). Input: selector byte, code word, own
// number word, 24 instance bytes, 48 subject bytes, 81 value-buffer bytes, then a string (the
// gate's address string). Checks: result 0, 1 or 2, and 2 exactly for the codes without a
// handler; the request unchanged; the codes that do nothing or have no handler change nothing
// and report nothing; each refusal reports its one message; every other code reports at most
// what its handler may, and writes nothing outside what its handler may write.
#include <cstring>

#include "fuzz_host.h"

namespace {

constexpr std::size_t kHeader = 1 + 4 + 4 + sizeof(DriverInstance) + 48 + ZEL_VALUE_BUFFER_SIZE;
constexpr std::size_t kGuard = 32;

uint32_t Word(const uint8_t* data) {
  return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
         uint32_t{data[3]} << 24;
}

bool HasHandler(uint32_t code) {
  return code < ZEL_HANDLER_SLOTS && code != ZEL_CODE_EMPTY_0 && code != ZEL_CODE_EMPTY_8 &&
         code != ZEL_CODE_EMPTY_9 && code != ZEL_CODE_EMPTY_16;
}

bool DoesNothing(uint32_t code) {
  return code == ZEL_CODE_NOTHING_2 || code == ZEL_CODE_NOTHING_11 || code == ZEL_CODE_NOTHING_12 ||
         code == ZEL_CODE_NOTHING_13 || code == ZEL_CODE_NOTHING_15;
}

const char* RefusalOf(uint32_t code) {
  switch (code) {
    case ZEL_CODE_BLOCK_PARSE:
      return "ZELSTR> BlockParse() not supported";
    case ZEL_CODE_BLOCK_READ:
      return "ZELSTR> BlockRead() not supported";
    case ZEL_CODE_BLOCK_WRITE:
      return "ZELSTR> BlockWrite() not supported";
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // ColdStart looks for INT files in the working directory: an empty private one.
  fuzzhost::UsePrivateWorkingDirectory("zelstr-dispatch-fuzz-");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t selector = data[0];
  // Most runs take a code of the table or just beyond it; the rest any 32-bit code.
  const uint32_t code = (selector & 0x80) != 0 ? Word(data + 1) : Word(data + 1) % 20;
  const auto ownNumber = static_cast<int32_t>(Word(data + 5));
  const uint8_t* instanceBytes = data + 9;
  const uint8_t* subjectBytes = instanceBytes + sizeof(DriverInstance);
  const uint8_t* valueBytes = subjectBytes + 48;
  const std::string address(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  fuzzhost::StartQuietHost();
  for (uint32_t target = 0; target < 256; target += 2) OrlSimInstall(target, 1, 1);

  DriverInstance instance;
  std::memcpy(&instance, instanceBytes, sizeof(instance));
  const DriverInstance instanceBefore = instance;
  alignas(8) unsigned char subject[48 + kGuard];
  std::memcpy(subject, subjectBytes, 48);
  std::memset(subject + 48, 0xC3, kGuard);
  char value[ZEL_VALUE_BUFFER_SIZE + kGuard];
  std::memcpy(value, valueBytes, ZEL_VALUE_BUFFER_SIZE);
  std::memset(value + ZEL_VALUE_BUFFER_SIZE, 0x3C, kGuard);
  // The pointers that the codes read are the host's to make valid.
  if (code == ZEL_CODE_SINGLE_PARSE) {
    reinterpret_cast<GateDefinition*>(subject)->addressString = address.c_str();
    if ((selector & 0x40) != 0) {
      reinterpret_cast<GateDefinition*>(subject)->gateType = ZEL_GATE_TYPE_STRING;
    }
  } else if (code == ZEL_CODE_SINGLE_READ || code == ZEL_CODE_SINGLE_WRITE) {
    GateAccess* access = reinterpret_cast<GateAccess*>(subject);
    access->addressString = address.c_str();
    access->valueBuffer = value;
  }
  unsigned char subjectBefore[sizeof(subject)];
  std::memcpy(subjectBefore, subject, sizeof(subject));
  char valueBefore[sizeof(value)];
  std::memcpy(valueBefore, value, sizeof(value));

  DriverRequest request = zelstr_test::MakeRequest(code, &instance, ownNumber, subject);
  request.hostWord12 = Word(data + 1) ^ 0x5A5A5A5Au;
  const DriverRequest requestBefore = request;
  const int32_t result = ZelMain(&request);
  const std::vector<fuzzhost::Message> messages = fuzzhost::TakeMessages();

  FUZZ_CHECK(std::memcmp(&request, &requestBefore, sizeof(request)) == 0);
  FUZZ_CHECK(result == ZEL_RESULT_DONE || result == ZEL_RESULT_FAILED ||
             result == ZEL_RESULT_NO_HANDLER);
  FUZZ_CHECK((result == ZEL_RESULT_NO_HANDLER) == !HasHandler(code));
  FUZZ_CHECK(std::memcmp(subject + 48, subjectBefore + 48, kGuard) == 0);
  FUZZ_CHECK(
      std::memcmp(value + ZEL_VALUE_BUFFER_SIZE, valueBefore + ZEL_VALUE_BUFFER_SIZE, kGuard) == 0);
  for (const fuzzhost::Message& message : messages) {
    FUZZ_CHECK(fuzzhost::StartsWith(message.text, "ZELSTR> "));
    FUZZ_CHECK(message.messageClass == ZEL_CLASS_INFO || message.messageClass == ZEL_CLASS_FAULT);
  }
  const bool instanceSame = std::memcmp(&instance, &instanceBefore, sizeof(instance)) == 0;
  const bool subjectSame = std::memcmp(subject, subjectBefore, sizeof(subject)) == 0;
  const bool valueSame = std::memcmp(value, valueBefore, sizeof(value)) == 0;

  if (!HasHandler(code) || DoesNothing(code)) {
    FUZZ_CHECK(result == (HasHandler(code) ? ZEL_RESULT_DONE : ZEL_RESULT_NO_HANDLER));
    FUZZ_CHECK(messages.empty() && OrlSimCallCount() == 0);
    FUZZ_CHECK(instanceSame && subjectSame && valueSame);
  } else if (const char* refusal = RefusalOf(code)) {
    FUZZ_CHECK(result == ZEL_RESULT_FAILED && messages.size() == 1);
    FUZZ_CHECK(messages[0].messageClass == ZEL_CLASS_INFO && messages[0].text == refusal);
    FUZZ_CHECK(instanceSame && subjectSame && valueSame && OrlSimCallCount() == 0);
  } else if (code == ZEL_CODE_GET_ZEL_INFO) {
    FUZZ_CHECK(result == ZEL_RESULT_DONE && messages.size() == 1);
    FUZZ_CHECK(instanceSame && valueSame);
    const std::size_t hostBytes = offsetof(DriverInfo, hostBytes22);
    FUZZ_CHECK(std::memcmp(subject + hostBytes, subjectBefore + hostBytes, 6) == 0);
    FUZZ_CHECK(std::memcmp(subject + sizeof(DriverInfo), subjectBefore + sizeof(DriverInfo),
                           48 - sizeof(DriverInfo)) == 0);
  } else if (code == ZEL_CODE_COLD_START) {
    // No INT file here: the build stamp, the missing file, and the own number's fault.
    FUZZ_CHECK(result == (ownNumber > 1 ? ZEL_RESULT_DONE : ZEL_RESULT_FAILED));
    FUZZ_CHECK(messages.size() == (ownNumber > 1 ? 2u : 3u));
    FUZZ_CHECK(instance.gateCount == 0 && instance.gasLength == ZEL_GAS_LENGTH_DEFAULT);
    FUZZ_CHECK(
        std::memcmp(instance.swapTable, instanceBefore.swapTable, sizeof(instance.swapTable)) == 0);
    FUZZ_CHECK(subjectSame && valueSame);
  } else if (code == ZEL_CODE_SINGLE_PARSE) {
    FUZZ_CHECK(messages.size() == (result == ZEL_RESULT_FAILED ? 1u : 0u));
    FUZZ_CHECK(valueSame);
    FUZZ_CHECK(instance.gasLength == instanceBefore.gasLength);
    FUZZ_CHECK(
        std::memcmp(instance.swapTable, instanceBefore.swapTable, sizeof(instance.swapTable)) == 0);
    const std::size_t first = offsetof(GateDefinition, targetNumber);
    FUZZ_CHECK(std::memcmp(subject, subjectBefore, first) == 0);
  } else {  // SingleRead, SingleWrite
    FUZZ_CHECK(messages.size() == (result == ZEL_RESULT_FAILED ? 1u : 0u));
    FUZZ_CHECK(instanceSame && subjectSame);
    if (code == ZEL_CODE_SINGLE_WRITE) FUZZ_CHECK(valueSame);
  }
  return 0;
}

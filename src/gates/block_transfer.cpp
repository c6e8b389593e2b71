// SingleRead and SingleWrite: move one string gate's value as a block of elements through its
// target driver, with the exchanges that the target's swap code and the element size select.
// A write always gives the host its buffer back in the host's order, and a read decodes what
// a write sends.
#include "gates/block_transfer.h"

#include <cstring>

#include "zelstr_rules.h"

namespace zelstr {
namespace {

struct TransferTexts {
  const char* illegalGate;
  const char* parseError;
  const char* recoveryError;
  const char* communicationError;
  const char* otherResult;
};

constexpr TransferTexts kReadTexts = {
    "ZELSTR> SingleRead() illegal gate words in '%s': ZEL%u, strlen %u, # bytes %u",
    "ZELSTR> SingleRead() '%s' parse error on ZEL%u",
    "ZELSTR> SingleRead() recovery comm error ZEL%u",
    "ZELSTR> SingleRead() communication error ZEL%u",
    "ZELSTR> SingleRead() Orl5ReadBlock() ZEL%u rc %u",
};

constexpr TransferTexts kWriteTexts = {
    "ZELSTR> SingleWrite() illegal gate words in '%s': ZEL%u, strlen %u, # bytes %u",
    "ZELSTR> SingleWrite() '%s' parse error on ZEL%u",
    "ZELSTR> SingleWrite() recovery comm error ZEL%u",
    "ZELSTR> SingleWrite() communication error ZEL%u",
    "ZELSTR> SingleWrite() Orl5WriteBlock() ZEL%u rc %u",
};

// What one transfer needs, decoded from the gate's words and the instance.
struct Transfer {
  uint32_t target;
  uint32_t length;
  uint32_t count;
  Exchanges exchanges;
  char addressPart[kAddressBufferSize];
};

// The host hands back the words that SingleParse stored. Words that SingleParse can never
// have stored are refused here, so that nothing divides by zero, reads outside the swap table
// or writes outside the 81-byte value buffer.
bool PrepareTransfer(const DriverRequest* request, const TransferTexts& texts, Transfer& transfer) {
  const GateAccess& access = *static_cast<const GateAccess*>(request->subject);
  const DriverInstance& instance = *request->instance;
  const uint32_t length = ZelStringLengthOf(access.sizeWord);
  const uint32_t elementSize = ZelElementSizeOf(access.sizeWord);

  const std::size_t addressLength = std::strlen(access.addressString);
  if (addressLength >= kAddressBufferSize || !ZelIsElementSize(elementSize) ||
      length > ZEL_MAX_STRING_LENGTH || length % elementSize != 0 ||
      access.targetNumber >= ZEL_SWAP_ENTRIES) {
    char copy[kAddressBufferSize];
    CopyAddressString(access.addressString, copy);
    err(ZEL_CLASS_INFO, texts.illegalGate, copy, unsigned{access.targetNumber}, unsigned{length},
        unsigned{elementSize});
    return false;
  }
  const unsigned swapCode = instance.swapTable[access.targetNumber];
  transfer.target = access.targetNumber;
  transfer.length = length;
  transfer.count = length / elementSize;
  transfer.exchanges = ExchangesFor(elementSize, swapCode);
  CutAddressPart(access.addressString, addressLength, transfer.addressPart, instance.gasLength);
  return true;
}

int32_t Report(const TransferTexts& texts, const Transfer& transfer, uint32_t result) {
  switch (result) {
    case ORL_RESULT_REJECTED:
      err(ZEL_CLASS_INFO, texts.parseError, transfer.addressPart, unsigned{transfer.target});
      break;
    case ORL_RESULT_RECOVERY_ERROR:
      err(ZEL_CLASS_INFO, texts.recoveryError, unsigned{transfer.target});
      break;
    case ORL_RESULT_COMM_ERROR:
      err(ZEL_CLASS_INFO, texts.communicationError, unsigned{transfer.target});
      break;
    default:
      err(ZEL_CLASS_INFO, texts.otherResult, unsigned{transfer.target}, unsigned{result});
      break;
  }
  return ZEL_RESULT_FAILED;
}

}  // namespace

int32_t SingleRead(const DriverRequest* request) {
  Transfer transfer;
  if (!PrepareTransfer(request, kReadTexts, transfer)) return ZEL_RESULT_FAILED;
  char* buffer = static_cast<const GateAccess*>(request->subject)->valueBuffer;
  const uint32_t result =
      OrlReadBlock(ORL_MODE_DEFAULT, static_cast<uint8_t>(transfer.target), transfer.addressPart,
                   transfer.count, buffer, ORL_MODE_DEFAULT) &
      ORL_RESULT_MASK;
  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);
  ToHostOrder(transfer.exchanges, buffer);
  buffer[transfer.length] = '\0';
  return ZEL_RESULT_DONE;
}

int32_t SingleWrite(const DriverRequest* request) {
  Transfer transfer;
  if (!PrepareTransfer(request, kWriteTexts, transfer)) return ZEL_RESULT_FAILED;
  char* buffer = static_cast<const GateAccess*>(request->subject)->valueBuffer;
  ToTargetOrder(transfer.exchanges, buffer);
  const uint32_t result = OrlWriteBlock(ORL_MODE_DEFAULT, static_cast<uint8_t>(transfer.target),
                                        transfer.addressPart, transfer.count, buffer) &
                          ORL_RESULT_MASK;
  ToHostOrder(transfer.exchanges, buffer);
  if (result != ORL_RESULT_DONE) return Report(kWriteTexts, transfer, result);
  return ZEL_RESULT_DONE;
}

}  // namespace zelstr

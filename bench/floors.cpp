// The floors of the benchmarks (see floors.h).
#include "floors.h"

#include <cstdio>
#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace zelstr_bench {
namespace {

using FloorHandler = int32_t (*)(const DriverRequest*);
int32_t FloorNothing(const DriverRequest*) { return ZEL_RESULT_DONE; }
int32_t FloorRefuse(const DriverRequest*) {
  err(ZEL_CLASS_INFO, "ZELSTR> BlockParse() not supported");
  return ZEL_RESULT_FAILED;
}
// Indexed by function code: only codes 2 and 4 have handlers, and the others answer as having
// none, like codes past the table.
FloorHandler floorTable[ZEL_HANDLER_SLOTS] = {nullptr, nullptr, FloorNothing, nullptr, FloorRefuse};

const char kFloorName[] = "String gates communication drv";

// One unconditional pass over the string's bytes, eight at a time, with no stopping rule.
// Exchanging the bytes of each 16-bit unit, and the 16-bit halves of each 32-bit group, are
// the same masks and shifts on either byte order.
void FloorExchange(char* buffer, uint32_t length, bool bytes, bool words) {
  // Each step loads and stores eight bytes, so the buffer must hold length rounded up to a
  // multiple of eight.
  for (uint32_t at = 0; at < length; at += 8) {
    uint64_t block;
    std::memcpy(&block, buffer + at, 8);
    if (bytes) {
      // Swaps the two bytes of each 16-bit unit: "ABCDEFGH" becomes "BADCFEHG", and with words as
      // well, "DCBAHGFE".
      block = ((block & 0x00FF00FF00FF00FFull) << 8) | ((block >> 8) & 0x00FF00FF00FF00FFull);
    }
    if (words) {
      block = ((block & 0x0000FFFF0000FFFFull) << 16) | ((block >> 16) & 0x0000FFFF0000FFFFull);
    }
    std::memcpy(buffer + at, &block, 8);
  }
}

// The address-part cut: the string's length, a copy of its first width characters, the
// trailing blanks taken off.
void FloorCut(const char* address, char (&part)[256], int32_t width) {
  std::size_t length = std::strlen(address);
  // Clamped to width: "HR100   03802" with width 8 keeps "HR100   ", which the blank stripping
  // below turns into "HR100".
  if (length > static_cast<std::size_t>(width)) length = static_cast<std::size_t>(width);
  std::memcpy(part, address, length);
  while (length > 0 && part[length - 1] == ' ') --length;
  part[length] = '\0';
}

}  // namespace

int32_t ZEL_STDCALL FloorDispatch(const DriverRequest* request) {
  const uint32_t code = request->functionCode;
  if (code >= ZEL_HANDLER_SLOTS) return ZEL_RESULT_NO_HANDLER;
  FloorHandler handler = floorTable[code];
  return handler == nullptr ? ZEL_RESULT_NO_HANDLER : handler(request);
}

void FloorInfo(DriverInfo& info) {
  info.word0 = 70;
  info.nameBlock = kFloorName;
  info.banner = kFloorName;
  info.instanceSize = 24;
  info.word16 = 1;
  info.half20 = 0;
  info.word28 = 0;
  err(ZEL_CLASS_INFO, "ZELSTR> GetZelInfo() exited");
}

int32_t FloorParse(GateDefinition& gate, DriverInstance& instance) {
  char work[256];
  const std::size_t length = std::strlen(gate.addressString);
  std::memcpy(work, gate.addressString, length + 1);
  // The gate takes the instance's count before it is raised, so gates are numbered 0, 1, 2 in
  // parse order.
  gate.gateNumber = instance.gateCount++;
  // The five digits follow the address part: for "HR100   03802" with gasLength 8 they give target
  // 3, length 80 and element size 2, so 40 elements reach OrlParseBlock.
  const char* numbers = work + instance.gasLength;
  gate.targetNumber = static_cast<uint32_t>((numbers[0] - '0') * 10 + (numbers[1] - '0'));
  const uint32_t strlength = static_cast<uint32_t>((numbers[2] - '0') * 10 + (numbers[3] - '0'));
  const uint32_t elementSize = static_cast<uint32_t>(numbers[4] - '0');
  gate.sizeWord = ZelMakeSizeWord(strlength, elementSize);
  // Cutting at gasLength drops the digits and the blanks before them, leaving "HR100" as the part.
  int32_t end = instance.gasLength;
  while (end > 0 && work[end - 1] == ' ') --end;
  work[end] = '\0';
  return OrlParseBlock(ORL_MODE_DEFAULT, static_cast<uint8_t>(gate.targetNumber), work,
                       strlength / elementSize) == ORL_RESULT_DONE
             ? ZEL_RESULT_DONE
             : ZEL_RESULT_FAILED;
}

void FloorRead(const GateAccess& access, int32_t width, uint32_t count, bool swapBytes,
               bool swapWords) {
  char part[256];
  FloorCut(access.addressString, part, width);
  OrlReadBlock(ORL_MODE_DEFAULT, 3, part, count, access.valueBuffer, 0);
  // The exchange covers all ZEL_MAX_STRING_LENGTH bytes, whatever count was read; the terminator
  // is set afterwards, so no exchange moves it.
  FloorExchange(access.valueBuffer, ZEL_MAX_STRING_LENGTH, swapBytes, swapWords);
  access.valueBuffer[ZEL_MAX_STRING_LENGTH] = '\0';
}

void FloorWrite(const GateAccess& access, int32_t width, uint32_t count, bool swapBytes,
                bool swapWords) {
  char part[256];
  FloorCut(access.addressString, part, width);
  // The buffer is exchanged into device order for the write and then exchanged again: each swap
  // undoes itself, so the caller's buffer is left as it came.
  FloorExchange(access.valueBuffer, ZEL_MAX_STRING_LENGTH, swapBytes, swapWords);
  OrlWriteBlock(ORL_MODE_DEFAULT, 3, part, count, access.valueBuffer);
  FloorExchange(access.valueBuffer, ZEL_MAX_STRING_LENGTH, swapBytes, swapWords);
}

int64_t FloorColdStart() {
  std::FILE* file = std::fopen("ZELSTR.INT", "r");
  char line[256];
  int64_t count = 0;
  while (std::fgets(line, sizeof(line), file) != nullptr) ++count;
  std::fclose(file);
  return count;
}

}  // namespace zelstr_bench

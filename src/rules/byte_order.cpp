// SwapBytes and SwapWords: the first NUL is found first, then every 8-byte block before the
// one that holds it is exchanged whole, loaded and stored with memcpy (no alignment assumed)
// and exchanged with masks and shifts that act on byte positions in memory, so the result is
// the same on either byte order. The block that holds the first NUL is finished unit by unit
// (SwapBytes) or group by group (SwapWords): the exchange stops after the unit or group that
// holds the first NUL, never beyond offset 79.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zelstr_rules.h"

namespace zelstr {
namespace {

constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH;
constexpr std::size_t kBlock = 8;
static_assert(kSwapLimit % kBlock == 0, "whole blocks up to the limit");

constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
constexpr uint64_t kEvenHalves = 0x0000FFFF0000FFFFu;

// The offset of the block that holds the first NUL of the first 80 bytes, or 80.
std::size_t NulBlock(const char* buffer) {
  const void* nul = std::memchr(buffer, '\0', kSwapLimit);
  if (nul == nullptr) return kSwapLimit;
  return static_cast<std::size_t>(static_cast<const char*>(nul) - buffer) / kBlock * kBlock;
}

// Exchanges every whole block before end with exchange.
template <typename Exchange>
void ExchangeBlocks(char* buffer, std::size_t end, Exchange exchange) {
  for (std::size_t at = 0; at < end; at += kBlock) {
    uint64_t block;
    std::memcpy(&block, buffer + at, kBlock);
    block = exchange(block);
    std::memcpy(buffer + at, &block, kBlock);
  }
}

// p q r s t u v w -> q p s r u t w v: the two bytes of each 16-bit unit.
uint64_t ExchangeBytes(uint64_t block) {
  return ((block & kEvenBytes) << 8) | ((block >> 8) & kEvenBytes);
}

// p q r s t u v w -> r s p q v w t u: the two 16-bit halves of each 32-bit group.
uint64_t ExchangeHalves(uint64_t block) {
  return ((block & kEvenHalves) << 16) | ((block >> 16) & kEvenHalves);
}

void ExchangeUnit(char* unit) {
  const char first = unit[0];
  unit[0] = unit[1];
  unit[1] = first;
}

void ExchangeGroup(char* group) {
  char half[2];
  std::memcpy(half, group, 2);
  std::memcpy(group, group + 2, 2);
  std::memcpy(group + 2, half, 2);
}

// Exchanges unit by unit from the block at from, which holds the first NUL, up to and
// including the unit that holds it; nothing when from is 80.
void FinishBytes(char* buffer, std::size_t from) {
  for (std::size_t unit = from; unit < kSwapLimit; unit += 2) {
    const bool nul = buffer[unit] == '\0' || buffer[unit + 1] == '\0';
    ExchangeUnit(buffer + unit);
    if (nul) return;
  }
}

// The same group by group.
void FinishWords(char* buffer, std::size_t from) {
  for (std::size_t group = from; group < kSwapLimit; group += 4) {
    const bool nul = std::memchr(buffer + group, '\0', 4) != nullptr;
    ExchangeGroup(buffer + group);
    if (nul) return;
  }
}

// Both exchanges, the whole blocks before the first NUL's in one pass (both applied to each
// block), then the first exchange's finish and the second's: an exchange moves bytes only
// within its block, so the first NUL stays in the same block, unit and group, and each
// exchange finishes that block in its turn, as when they run one after the other.
template <typename BothExchanges>
void BothInOnePass(char* buffer, BothExchanges both, void (*finishFirst)(char*, std::size_t),
                   void (*finishSecond)(char*, std::size_t)) {
  const std::size_t end = NulBlock(buffer);
  ExchangeBlocks(buffer, end, both);
  finishFirst(buffer, end);
  finishSecond(buffer, end);
}

}  // namespace

void SwapBytes(char* buffer) {
  const std::size_t end = NulBlock(buffer);
  ExchangeBlocks(buffer, end, ExchangeBytes);
  FinishBytes(buffer, end);
}

void SwapWords(char* buffer) {
  const std::size_t end = NulBlock(buffer);
  ExchangeBlocks(buffer, end, ExchangeHalves);
  FinishWords(buffer, end);
}

void ToTargetOrder(Exchanges exchanges, char* buffer) {
  if (exchanges.swapBytes && exchanges.swapWords) {
    BothInOnePass(
        buffer, [](uint64_t block) { return ExchangeHalves(ExchangeBytes(block)); }, FinishBytes,
        FinishWords);
    return;
  }
  if (exchanges.swapBytes) SwapBytes(buffer);
  if (exchanges.swapWords) SwapWords(buffer);
}

void ToHostOrder(Exchanges exchanges, char* buffer) {
  if (exchanges.swapBytes && exchanges.swapWords) {
    BothInOnePass(
        buffer, [](uint64_t block) { return ExchangeBytes(ExchangeHalves(block)); }, FinishWords,
        FinishBytes);
    return;
  }
  if (exchanges.swapWords) SwapWords(buffer);
  if (exchanges.swapBytes) SwapBytes(buffer);
}

}  // namespace zelstr

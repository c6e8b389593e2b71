// SwapBytes and SwapWords, eight bytes at a time: each 8-byte block is loaded and stored with
// memcpy (no alignment assumed) and exchanged with masks and a rotation that act on byte
// positions in memory, so the result is the same on either byte order. A block that holds a
// NUL is finished unit by unit (SwapBytes) or group by group (SwapWords), and the exchange
// stops after the unit or group that holds the first NUL, never beyond offset 79.
#include "gates/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelstr {
namespace {

constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH;
constexpr std::size_t kBlock = 8;
static_assert(kSwapLimit % kBlock == 0, "whole blocks up to the limit");

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;
constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
constexpr uint64_t kEvenHalves = 0x0000FFFF0000FFFFu;

// True when one of the eight bytes is 0.
bool HasNul(uint64_t block) { return ((block - kOnes) & ~block & kHighs) != 0; }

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

}  // namespace

void SwapBytes(char* buffer) {
  for (std::size_t at = 0; at < kSwapLimit; at += kBlock) {
    uint64_t block;
    std::memcpy(&block, buffer + at, kBlock);
    if (!HasNul(block)) {
      block = ExchangeBytes(block);
      std::memcpy(buffer + at, &block, kBlock);
      continue;
    }
    for (std::size_t unit = at; unit < at + kBlock; unit += 2) {
      const bool nul = buffer[unit] == '\0' || buffer[unit + 1] == '\0';
      ExchangeUnit(buffer + unit);
      if (nul) return;
    }
  }
}

void SwapWords(char* buffer) {
  for (std::size_t at = 0; at < kSwapLimit; at += kBlock) {
    uint64_t block;
    std::memcpy(&block, buffer + at, kBlock);
    if (!HasNul(block)) {
      block = ExchangeHalves(block);
      std::memcpy(buffer + at, &block, kBlock);
      continue;
    }
    for (std::size_t group = at; group < at + kBlock; group += 4) {
      const bool nul = std::memchr(buffer + group, '\0', 4) != nullptr;
      ExchangeGroup(buffer + group);
      if (nul) return;
    }
  }
}

}  // namespace zelstr

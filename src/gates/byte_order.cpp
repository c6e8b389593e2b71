// SwapBytes and SwapWords, sixteen bytes at a time where the build targets SSE2, else eight:
// each block is loaded and stored with memcpy (no alignment assumed) and exchanged with masks
// and shifts that act on byte positions in memory, so the result is the same on either byte
// order. From the first block that holds a NUL on, 8-byte blocks are taken, and one that
// holds a NUL is finished unit by unit (SwapBytes) or group by group (SwapWords): the exchange
// stops after the unit or group that holds the first NUL, never beyond offset 79.
#include "gates/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
constexpr std::size_t kWideBlock = 16;
static_assert(kSwapLimit % kWideBlock == 0, "whole wide blocks up to the limit");

// The offset of the first 16-byte block that holds a NUL (kSwapLimit when none does); every
// block before it is exchanged by exchange.
template <typename Exchange>
std::size_t ExchangeWideBlocks(char* buffer, Exchange exchange) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t at = 0;
  for (; at < kSwapLimit; at += kWideBlock) {
    __m128i block;
    std::memcpy(&block, buffer + at, kWideBlock);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0) break;
    block = exchange(block);
    std::memcpy(buffer + at, &block, kWideBlock);
  }
  return at;
}
#endif

// Where the 8-byte blocks begin: past the wide blocks without a NUL, where there are any.
std::size_t SwapBytesWide(char* buffer) {
#if defined(__SSE2__)
  return ExchangeWideBlocks(buffer, [](__m128i block) {
    return _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
  });
#else
  (void)buffer;
  return 0;
#endif
}

std::size_t SwapWordsWide(char* buffer) {
#if defined(__SSE2__)
  return ExchangeWideBlocks(buffer, [](__m128i block) {
    return _mm_or_si128(_mm_slli_epi32(block, 16), _mm_srli_epi32(block, 16));
  });
#else
  (void)buffer;
  return 0;
#endif
}

}  // namespace

void SwapBytes(char* buffer) {
  for (std::size_t at = SwapBytesWide(buffer); at < kSwapLimit; at += kBlock) {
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
  for (std::size_t at = SwapWordsWide(buffer); at < kSwapLimit; at += kBlock) {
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

// The exchanges of a transfer followed on byte positions.
#include "zelhost/analysis/byte_map.h"

#include <algorithm>
#include <utility>

#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Exchanges the pieces of step bytes (2: the bytes of a unit, 4: the halves of a group) in
// data and in positions alike, up to and including the piece that holds data's first NUL.
void Exchange(uint8_t* data, uint8_t* positions, std::size_t step) {
  const std::size_t half = step / 2;
  for (std::size_t at = 0; at < ZEL_MAX_STRING_LENGTH; at += step) {
    bool nul = false;
    for (std::size_t i = 0; i < step; ++i) nul = nul || data[at + i] == 0;
    for (std::size_t i = 0; i < half; ++i) {
      std::swap(data[at + i], data[at + half + i]);
      std::swap(positions[at + i], positions[at + half + i]);
    }
    if (nul) return;
  }
}

ByteMap Started(const Bytes& target, const Bytes& host, uint32_t length) {
  ByteMap map;
  map.target = target;
  map.host = host;
  map.length = std::min(length, ZEL_MAX_STRING_LENGTH);
  return map;
}

}  // namespace

void ExchangedFrom(const uint8_t* data, uint32_t elementSize, unsigned swapCode, bool toHost,
                   uint8_t (&from)[ZEL_MAX_STRING_LENGTH]) {
  uint8_t buffer[ZEL_MAX_STRING_LENGTH];
  std::copy(data, data + ZEL_MAX_STRING_LENGTH, buffer);
  for (uint32_t i = 0; i < ZEL_MAX_STRING_LENGTH; ++i) from[i] = static_cast<uint8_t>(i);
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(elementSize, swapCode);
  // Toward the host the words are exchanged first, toward the target the bytes.
  if (toHost && exchanges.swapWords) Exchange(buffer, from, 4);
  if (exchanges.swapBytes) Exchange(buffer, from, 2);
  if (!toHost && exchanges.swapWords) Exchange(buffer, from, 4);
}

ByteMap MapRead(const Bytes& target, const Bytes& host, uint32_t length, uint32_t elementSize,
                unsigned swapCode) {
  // Which target byte each host byte comes from, as the exchanges ran on what the target gave.
  ByteMap map = Started(target, host, length);
  uint8_t data[ZEL_MAX_STRING_LENGTH] = {};
  std::copy_n(target.begin(), std::min<std::size_t>(target.size(), sizeof(data)), data);
  ExchangedFrom(data, elementSize, swapCode, true, map.from);
  return map;
}

ByteMap MapWrite(const Bytes& target, const Bytes& host, uint32_t length, uint32_t elementSize,
                 unsigned swapCode) {
  // A write's exchanges ran on the host's buffer, toward the target: turned round, each host
  // byte's place in the target's order.
  ByteMap map = Started(target, host, length);
  map.write = true;
  uint8_t data[ZEL_MAX_STRING_LENGTH] = {};
  std::copy_n(host.begin(), std::min<std::size_t>(host.size(), sizeof(data)), data);
  uint8_t toTarget[ZEL_MAX_STRING_LENGTH];
  ExchangedFrom(data, elementSize, swapCode, false, toTarget);
  for (uint32_t j = 0; j < ZEL_MAX_STRING_LENGTH; ++j)
    map.from[toTarget[j]] = static_cast<uint8_t>(j);
  return map;
}

ByteMap MapLayout(uint32_t length, uint32_t elementSize, unsigned swapCode) {
  ByteMap map = Started({}, {}, length);
  map.layout = true;
  uint8_t data[ZEL_MAX_STRING_LENGTH];
  std::fill(data, data + ZEL_MAX_STRING_LENGTH, 1);  // no NUL: the exchanges run throughout
  ExchangedFrom(data, elementSize, swapCode, true, map.from);
  return map;
}

}  // namespace zelhost

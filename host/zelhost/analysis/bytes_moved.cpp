// What a gate's block moves.
#include "zelhost/analysis/bytes_moved.h"

#include <algorithm>

#include "orlkit/orlkit_sim.h"
#include "zelhost/text/text_format.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Singular only for 1: "1 byte", but "0 bytes".
std::string ByteCount(uint32_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

std::string ElementMismatch(const std::string& address, uint32_t target, uint32_t length,
                            uint32_t size, const std::string& part) {
  const uint32_t moves = OrlSimElementBytes(target, part.c_str());
  // moves 0 means the target cannot tell, and size 0 would divide by zero below; both give "", as
  // equal sizes do.
  if (moves == 0 || moves == size || size == 0) return "";
  const bool simulated = OrlSimElementSize(target) != 0;
  const uint32_t count = length / size;
  // With size 2, length 8 and moves 1: count 4 and moved 4, so "only 4 of the string's 8". With
  // size 1, length 6 and moves 2: moved 12, so "6 of them beyond the string's 6".
  const uint32_t moved = count * moves;
  std::string text =
      "has " + std::to_string(size) + "-byte elements, but ZEL" + std::to_string(target) +
      " moves elements of " + ByteCount(moves) + (simulated ? "" : " at " + Quote(part)) +
      ": its " + std::to_string(count) + " elements are " + std::to_string(moved) + " bytes, " +
      (moved > length
           ? std::to_string(moved - length) + " of them beyond the string's " +
                 std::to_string(length)
           : "only " + std::to_string(moved) + " of the string's " + std::to_string(length));
  // With length 5 and moves 2, no element count of that size fits the string exactly, so no
  // corrected address is offered.
  if (length % moves != 0) {
    return text + "; with " + std::to_string(moves) + "-byte elements the string length must be " +
           "a multiple of " + std::to_string(moves);
  }
  // The same string with the element size that the form moves: its last column.
  const std::string whole = address.substr(0, address.size() - 1) + std::to_string(moves);
  return text + "; " + Quote(whole, '"') + " moves the whole string";
}

std::string PartlyMoved(bool write, uint32_t moved, uint32_t length, bool exchangedOn) {
  // A moved above length counts as moved in full.
  if (moved >= length) return "";
  // A write of 2 of 6 gives "the target took 2 of the 6 bytes; the other 4 never reached it".
  return std::string("the target ") + (write ? "took " : "filled ") + std::to_string(moved) +
         " of the " + ByteCount(length) +
         (write ? "; the other " + std::to_string(length - moved) + " never reached it"
                : "; the other " + std::to_string(length - moved) +
                      " are what the host's buffer held before" +
                      (exchangedOn ? ", moved by the exchanges as the bytes before them" : ""));
}

bool ExchangedPast(const Bytes& filled, uint32_t size, unsigned swapCode) {
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(size, swapCode);
  if (!exchanges.swapBytes && !exchanges.swapWords) return false;
  // When exchanges apply, an empty filled counts as exchanged past, since it holds no NUL.
  return std::find(filled.begin(), filled.end(), uint8_t{0}) == filled.end();
}

}  // namespace zelhost

// check --live's swap advice.
#include "zelhost/swap_advice.h"

#include <vector>

#include "zelhost/plausibility.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// The host text that a read of these target bytes gives under a swap code, decoded as the
// driver decodes a read.
std::string TextUnder(const Bytes& fromTarget, uint32_t length, uint32_t size, unsigned code) {
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  std::copy(fromTarget.begin(), fromTarget.end(), buffer);
  zelstr::ToHostOrder(zelstr::ExchangesFor(size, code), buffer);
  buffer[length] = '\0';
  return buffer;
}

// The other swap codes that select other exchanges for this element size.
std::vector<unsigned> OtherCodes(uint32_t size, unsigned code) {
  std::vector<unsigned> codes;
  const zelstr::Exchanges mine = zelstr::ExchangesFor(size, code);
  for (unsigned other = ZEL_SWAP_CODE_NONE; other <= ZEL_SWAP_CODE_MAX; ++other) {
    const zelstr::Exchanges theirs = zelstr::ExchangesFor(size, other);
    if (theirs.swapBytes == mine.swapBytes && theirs.swapWords == mine.swapWords) continue;
    bool seen = false;
    for (const unsigned taken : codes) {
      const zelstr::Exchanges known = zelstr::ExchangesFor(size, taken);
      seen = seen || (known.swapBytes == theirs.swapBytes && known.swapWords == theirs.swapWords);
    }
    if (!seen) codes.push_back(other);
  }
  return codes;
}

std::size_t NonNul(const Bytes& bytes) {
  std::size_t count = 0;
  for (const uint8_t byte : bytes) count += byte != 0 ? 1 : 0;
  return count;
}

}  // namespace

std::optional<SwapProposal> BetterSwapCode(const Bytes& fromTarget, uint32_t length, uint32_t size,
                                           unsigned code, const std::string& text) {
  const std::size_t bytes = NonNul(fromTarget);
  const double score = Plausibility(text, bytes);
  std::optional<SwapProposal> best;
  double bestScore = score;
  for (const unsigned other : OtherCodes(size, code)) {
    std::string otherText = TextUnder(fromTarget, length, size, other);
    const double otherScore = Plausibility(otherText, bytes);
    if (otherScore > bestScore) {
      best = SwapProposal{other, std::move(otherText)};
      bestScore = otherScore;
    }
  }
  // Only a clear lead is a proposal: texts that read alike, or nearly, raise nothing.
  if (best && bestScore < score + kDoubtMargin) best.reset();
  return best;
}

std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code) {
  const std::string entry = std::to_string(target) + " = " + std::to_string(code);
  if (intFile.empty()) return "put the line '" + entry + "' into an INT file (none was found)";
  const auto entryLine = facts.entryLines.find(target);
  if (entryLine == facts.entryLines.end()) {
    return "add the line '" + entry + "' to " + EscapePath(intFile);
  }
  return "change " + EscapePath(intFile) + " line " + std::to_string(entryLine->second) + " to '" +
         entry + "'";
}

}  // namespace zelhost

// check --live's swap advice.
#include "zelhost/swap_advice.h"

#include <vector>

#include "zelhost/readability.h"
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

// "Clearly" more plausible: ahead by at least a printable character's worth, so that texts
// that read alike, or nearly, raise nothing.
bool ClearlyBetter(int better, int than) {
  constexpr int kMargin = 4;
  return better >= than + kMargin;
}

}  // namespace

std::optional<SwapProposal> BetterSwapCode(const Bytes& fromTarget, uint32_t length, uint32_t size,
                                           unsigned code, const std::string& text) {
  const int score = Readability(text);
  std::optional<SwapProposal> best;
  int bestScore = score;
  for (const unsigned other : OtherCodes(size, code)) {
    std::string otherText = TextUnder(fromTarget, length, size, other);
    const int otherScore = Readability(otherText);
    if (otherScore > bestScore) {
      best = SwapProposal{other, std::move(otherText)};
      bestScore = otherScore;
    }
  }
  if (best && !ClearlyBetter(bestScore, score)) best.reset();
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

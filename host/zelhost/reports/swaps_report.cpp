// zelhost swaps' report, in text or JSON.
#include "zelhost/reports/swaps_report.h"

#include <iostream>
#include <map>
#include <vector>

#include "zelhost/analysis/driver_readings.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/reports/json_output.h"

namespace zelhost {
namespace {

// The swap codes of each element size that give the reading, the sizes in ascending order.
std::map<uint32_t, std::vector<unsigned>> CodesBySize(const Reading& reading) {
  // Keying by element size makes the sizes come out in ascending order. Each size's codes keep the
  // order in which reading.ways lists them.
  std::map<uint32_t, std::vector<unsigned>> codes;
  for (const Way way : reading.ways) codes[way.size].push_back(way.code);
  return codes;
}

// Builds one line per element size, each starting with a newline and the indent, so the result is
// appended after a reading's own line.
std::string Ways(const Reading& reading, std::size_t byteCount, const std::string& indent) {
  std::string out;
  for (const auto& [size, codes] : CodesBySize(reading)) {
    out += "\n" + indent + "element size " + std::to_string(size) + ", swap code ";
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // The last code is preceded by " or ", the others by ", ": codes {0, 1, 3} give "0, 1 or 3".
      if (i > 0) out += i + 1 == codes.size() ? " or " : ", ";
      out += std::to_string(codes[i]);
    }
    const std::size_t length = PaddedLength(byteCount, size);
    // A padding note appears only when the element size pads the byte count to a different length.
    if (length != byteCount) out += "  (NUL-padded to " + std::to_string(length) + " bytes)";
  }
  return out;
}

// Uses the same grouping as Ways, but always gives the padded length, even when it equals the byte
// count.
Json WaysJson(const Reading& reading, std::size_t byteCount) {
  Json ways = Json::array();
  for (const auto& [size, codes] : CodesBySize(reading)) {
    ways.push_back(
        {{"elementSize", size}, {"swapCodes", codes}, {"length", PaddedLength(byteCount, size)}});
  }
  return ways;
}

// Gives JSON null when there is no proposal, so callers can set a key unconditionally. An empty
// promised text also becomes null. readBack carries the text when the read finished, or the reason
// when it did not.
Json ProofJson(const std::optional<Proposal>& proposal) {
  if (!proposal) return nullptr;
  return {
      {"address", Escape(proposal->address)},
      {"swapCode", proposal->swapCode},
      {"promised", proposal->promised.empty() ? Json(nullptr) : Json(Escape(proposal->promised))},
      {"readBack", proposal->back.done ? Json{{"done", true}, {"text", Escape(proposal->back.text)}}
                                       : Json{{"done", false}, {"why", proposal->back.why}}},
      {"proven", proposal->Proven("")}};
}

// What reading a proposal back through the driver gave, as one line.
std::string ProofLine(const Proposal& proposal) {
  // Uses the same three outcomes as ProofJson: the read back failed, it read something other than
  // the promised text, or it is proven.
  const std::string how =
      Quote(proposal.address, '"') + " with swap code " + std::to_string(proposal.swapCode);
  if (!proposal.back.done) return "tried " + how + ": the read back failed: " + proposal.back.why;
  if (!proposal.Proven("")) {
    return "tried " + how + ": it read " + Quote(proposal.back.text, '"') + ", not " +
           Quote(proposal.promised, '"');
  }
  return "read back through the driver as " + how + ": " + Quote(proposal.back.text, '"');
}

// Builds the whole document in memory and prints it once at the end; exitStatus is always the last
// key.
void PrintSwapsJson(const SwapsResult& result) {
  const Ranking& ranking = result.ranking;
  Json list = Json::array();
  for (const Reading& reading : ranking.readings) {
    list.push_back({{"text", Escape(reading.text)},
                    {"score", RoundedScore(reading.score)},
                    {"ways", WaysJson(reading, result.bytes.size())}});
  }
  // margin is null when the ranking is alone, and doubtText is null unless the ranking is in
  // doubt.
  Json document = {{"command", "swaps"},
                   {"version", ZELSTR_VERSION},
                   {"bytes", HexBytes(result.bytes)},
                   {"readings", list},
                   {"tiedFirst", ranking.tiedFirst},
                   {"margin", ranking.alone ? Json(nullptr) : Json(RoundedScore(ranking.margin))},
                   {"doubt", ranking.doubt},
                   {"doubtText", ranking.doubt ? Json(DoubtWords(ranking.margin)) : Json(nullptr)}};
  // With an expected text, found tells whether any reading matched; with no match, ways is an
  // empty array rather than null.
  if (result.expecting) {
    document["expect"] = {
        {"text", Escape(result.expected)},
        {"found", result.match != nullptr},
        {"ways",
         result.match != nullptr ? WaysJson(*result.match, result.bytes.size()) : Json::array()}};
  }
  // Both keys appear together whenever either proposal or a header is present, each null when its
  // own proposal is missing. This gives consumers a fixed pair of keys.
  if (result.proof || result.perRegister || result.header) {
    document["proof"] = ProofJson(result.proof);
    document["characterPerRegister"] = ProofJson(result.perRegister);
  }
  if (result.header) {
    // The key's name comes from the device kind's header kind, so this dereferences result.kind
    // whenever a header is present.
    document[JsonName(result.kind->stringHeaderKind)] = {
        {"maximum", result.header->maximum},
        {"used", result.header->used},
        {"proposal", ProofJson(result.afterHeader)}};
  }
  document["looksLikeText"] = result.looksLikeText;
  document["floor"] = RoundedScore(result.floor);
  const TextAround& around = result.around;
  // When memory was read, textAround holds where and how much was read, with text null if nothing
  // was found. When it was not read, only a non-empty reason produces the key.
  if (around.read) {
    Json found = nullptr;
    if (around.text) {
      found = {{"text", Escape(around.text->text)},
               {"at", around.at},
               {"layout", LayoutWords(around.text->layout)},
               {"relation", result.aroundWords.empty() ? Json(nullptr) : Json(result.aroundWords)},
               {"proposal", ProofJson(result.aroundProof)}};
    }
    document["textAround"] = {
        {"from", around.from}, {"bytesRead", around.bytesRead}, {"text", found}};
  } else if (!around.why.empty()) {
    document["textAround"] = {{"why", around.why}};
  }
  document["exitStatus"] = result.exitStatus;
  PrintJson(document);
}

// Prints the bytes and a hex view first, then either just the expect result or the full ranking
// with proofs, the surrounding text, the header and the per-register form.
void PrintSwapsText(const SwapsResult& result) {
  const Ranking& ranking = result.ranking;
  std::cout << "zelhost swaps: " << result.bytes.size()
            << " bytes as the target driver holds them\n  " << HexView(result.bytes, "  ") << "\n";
  // With an expected text, only whether and how it can be read is printed; the function returns
  // before the ranking, proofs, surrounding text and header.
  if (result.expecting) {
    if (result.match == nullptr) {
      std::cout << "no element size and swap code gives " << Quote(result.expected, '"') << "\n";
    } else {
      std::cout << Quote(result.expected, '"') << " comes with"
                << Ways(*result.match, result.bytes.size(), "  ") << "\n";
    }
    return;
  }
  std::cout << "host text under each element size and swap code, the most plausible first:\n";
  for (const Reading& reading : ranking.readings) {
    std::cout << "  " << Quote(reading.text, '"') << "  (score " << ShownScore(reading.score) << ")"
              << Ways(reading, result.bytes.size(), "      ") << "\n";
  }
  // The readings must be non-empty because the best one, readings[0], is named.
  if (!result.looksLikeText && !ranking.readings.empty()) {
    std::cout << "no reading looks like text: the best, " << Quote(ranking.readings[0].text, '"')
              << ", scores " << ShownScore(ranking.readings[0].score) << ", under the floor of "
              << ShownScore(result.floor) << " for its length (docs/swaps.md)\n";
  }
  // The clear-best line needs a ranking that is not in doubt and not alone, a first reading that
  // looks like text, and surrounding text that neither starts off nor starts later than the bytes.
  if (ranking.doubt) {
    std::cout << "doubt: the best two readings, " << Quote(ranking.readings[0].text, '"') << " and "
              << Quote(ranking.readings[1].text, '"') << ", are " << DoubtWords(ranking.margin)
              << "\n";
  } else if (!ranking.alone && result.looksLikeText &&
             result.around.relation != TextRelation::kStartOff &&
             result.around.relation != TextRelation::kStartsLater) {
    std::cout << "the first reads clearly best: " << ShownScore(ranking.margin)
              << " ahead of the next\n";
  }
  if (result.proof) std::cout << ProofLine(*result.proof) << "\n";
  const TextAround& around = result.around;
  // Surrounding text is reported only when it was found and is not on the gate itself. It is
  // followed by the gate that reads it whole, proven or not, or by why no gate reads it whole.
  if (around.read && around.text && around.relation != TextRelation::kOnGate) {
    std::cout << "around them on the device, " << result.aroundWords << ": "
              << Quote(around.text->text, '"') << " (" << LayoutWords(around.text->layout) << ")";
    if (result.aroundProof) {
      std::cout << "; " << ProofLine(*result.aroundProof);
    } else if (!around.noGate.empty()) {
      std::cout << "; no gate reads it whole: " << around.noGate;
    }
    std::cout << "\n";
  } else if (around.read && !around.text && !result.looksLikeText) {
    std::cout << "no text in the " << around.bytesRead << " bytes read from " << around.from
              << " on\n";
  }
  // The header line gives both lengths, then either the gate after the header, read back, or the
  // kind's last unit, past which the characters end.
  if (result.header) {
    std::cout << "the bytes start with " << result.kind->stringHeader << ": maximum length "
              << result.header->maximum << ", used length " << result.header->used;
    if (result.afterHeader) {
      const Proposal& after = *result.afterHeader;
      std::cout << "; " << ProofLine(after);
    } else {
      std::cout << "; no gate after it fits (its characters end past " << result.kind->lastUnit
                << ")";
    }
    std::cout << "\n";
  }
  // The per-register form shows what the address read back, or why the read back failed; it has no
  // promised text to compare against.
  if (result.perRegister) {
    const Proposal& form = *result.perRegister;
    std::cout << "the " << result.kind->unitWords << " hold one character each: "
              << (form.back.done
                      ? Quote(form.address, '"') + " reads " + Quote(form.back.text, '"') +
                            " (read back through the driver)"
                      : "tried " + Quote(form.address, '"') +
                            ": the read back failed: " + form.back.why)
              << "\n";
  }
}

}  // namespace

void PrintSwaps(const SwapsResult& result, bool json) {
  if (json) {
    PrintSwapsJson(result);
  } else {
    PrintSwapsText(result);
  }
}

}  // namespace zelhost

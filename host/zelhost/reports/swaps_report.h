// What zelhost swaps found, computed once into a record that the text and the JSON printer
// each print: the bytes, the ranked readings, and with --expect the ways that give a text.
#ifndef ZELHOST_REPORTS_SWAPS_REPORT_H
#define ZELHOST_REPORTS_SWAPS_REPORT_H

#include <optional>
#include <string>

#include "zelhost/analysis/read_back.h"
#include "zelhost/analysis/readings.h"
#include "zelhost/analysis/string_header.h"
#include "zelhost/analysis/text_around.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

struct SwapsResult {
  Bytes bytes;
  Ranking ranking;
  bool expecting = false;
  std::string expected;
  const Reading* match = nullptr;  // with --expect: the reading of the expected text, if any
  // With --live: the kind of device read; the first reading read again through the driver as
  // a gate would read it, and, where the units hold one character each, the form that reads
  // them ("HR500.L").
  const OrlKindFacts* kind = nullptr;
  std::optional<Proposal> proof;
  std::optional<Proposal> perRegister;
  // Where the kind's strings have a header: the header that the bytes start with, and the gate
  // that reads the characters after it, read back.
  std::optional<StringHeader> header;
  std::optional<Proposal> afterHeader;
  // Whether the first reading looks like text, and the floor it is held to.
  bool looksLikeText = false;
  double floor = 0;
  // With --live: the device's memory around the bytes, the text it holds and its relation to
  // them, and where the gate named misses it, the gate that reads it whole, read back.
  TextAround around;
  std::string aroundWords;
  std::optional<Proposal> aroundProof;
  int exitStatus = 0;
};

// Prints the result as text, or as one JSON document (docs/json.md).
void PrintSwaps(const SwapsResult& result, bool json);

}  // namespace zelhost

#endif

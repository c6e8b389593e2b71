// What zelhost swaps found, computed once into a record that the text and the JSON printer
// each print: the bytes, the ranked readings, and with --expect the ways that give a text.
#ifndef ZELHOST_REPORTS_SWAPS_REPORT_H
#define ZELHOST_REPORTS_SWAPS_REPORT_H

#include <string>

#include "zelhost/analysis/readings.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

struct SwapsResult {
  Bytes bytes;
  Ranking ranking;
  bool expecting = false;
  std::string expected;
  const Reading* match = nullptr;  // with --expect: the reading of the expected text, if any
  int exitStatus = 0;
};

// Prints the result as text, or as one JSON document (docs/json.md).
void PrintSwaps(const SwapsResult& result, bool json);

}  // namespace zelhost

#endif

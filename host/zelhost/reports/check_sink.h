// Where zelhost check puts its records: CheckSink hands every record to each printer
// (check_printer.h).
#ifndef ZELHOST_REPORTS_CHECK_SINK_H
#define ZELHOST_REPORTS_CHECK_SINK_H

#include <memory>
#include <string>
#include <vector>

#include "zelhost/records/check_records.h"

namespace zelhost {

class CheckPrinter;

// Every record to each printer.
class CheckSink {
 public:
  CheckSink();
  ~CheckSink();
  void Add(std::unique_ptr<CheckPrinter> printer);
  void ColdStart(const ColdStartRecord& start);
  void GatesBegin(bool any);
  void Gate(const GateRecord& gate);
  void Listings(const CheckListings& listings);
  // false with why when a printer could not write its output (the first such why).
  bool Finish(const Warnings& warnings, const CheckSummary& summary, std::string& why);
  // "zelhost check: why" on standard error, each printer told; returns the exit status 2.
  int Abort(const std::string& why);

 private:
  std::vector<std::unique_ptr<CheckPrinter>> printers_;
};

}  // namespace zelhost

#endif

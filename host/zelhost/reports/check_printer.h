// The printers of zelhost check: text (findings even with --quiet), one JSON document printed
// gate by gate (docs/json.md), and the HTML page (--report). Each is driven by the same calls
// with the same records (records/check_records.h), which hold all that any of them shows: a
// printer neither computes nor reads a file. CheckSink (check_sink.h) makes those calls.
#ifndef ZELHOST_REPORTS_CHECK_PRINTER_H
#define ZELHOST_REPORTS_CHECK_PRINTER_H

#include <filesystem>
#include <memory>
#include <string>

#include "zelhost/records/check_records.h"

namespace zelhost {

class CheckPrinter {
 public:
  virtual ~CheckPrinter() = default;
  // The cold start; the faults among its messages are shown even with --quiet.
  virtual void ColdStart(const ColdStartRecord& start) = 0;
  // Before the first gate: whether any gate will come.
  virtual void GatesBegin(bool any) = 0;
  virtual void Gate(const GateRecord& gate) = 0;
  // After the last gate: the lines that checked nothing, the devices read nothing from.
  virtual void Listings(const CheckListings& listings) = 0;
  // The warnings and the summary; false with why when the output cannot be written.
  virtual bool Finish(const Warnings& warnings, const CheckSummary& summary, std::string& why) = 0;
  // The check cannot go on (why is on standard error already).
  virtual void Abort(const std::string& why) = 0;
};

std::unique_ptr<CheckPrinter> CheckTextPrinter(bool quiet);
std::unique_ptr<CheckPrinter> CheckJsonPrinter();
// driver: what GetZelInfo says of the loaded driver.
std::unique_ptr<CheckPrinter> CheckPagePrinter(std::filesystem::path path, std::string driver);

}  // namespace zelhost

#endif

// The printers of zelhost run: text (each step's lines below its echoed line), one JSON
// document printed request by request (docs/json.md), and the HTML page (--report). Each is
// driven by the same calls with the same records (records/run_records.h), which hold all that
// any of them shows; RunSink (run_sink.h) makes those calls.
#ifndef ZELHOST_REPORTS_RUN_PRINTER_H
#define ZELHOST_REPORTS_RUN_PRINTER_H

#include <filesystem>
#include <memory>
#include <string>

#include "zelhost/records/run_records.h"

namespace zelhost {

class RunPrinter {
 public:
  virtual ~RunPrinter() = default;
  // Whether the printer draws pictures of transfers and marks address strings (a page).
  virtual bool Pictures() const { return false; }
  // A line of the scenario, before its step's records.
  virtual void Line(std::size_t line, const std::string& text) = 0;
  virtual void Request(const RequestRecord& record) = 0;
  virtual void Note(const NoteRecord& note) = 0;
  virtual void Warning(const LineRecord& warning) = 0;
  virtual void Finding(const LineRecord& finding) = 0;
  virtual void Expectation(const ExpectationRecord& expectation) = 0;
  virtual void Stopped(const LineRecord& why) = 0;
  // Reading the scenario failed after line.
  virtual void ReadingFailed(std::size_t line) = 0;
  // The summary; false with why when the output cannot be written.
  virtual bool Finish(const RunSummary& summary, std::string& why) = 0;
};

// With quiet, a warning names its scenario's line, which no echoed line stands above.
std::unique_ptr<RunPrinter> RunTextPrinter(bool quiet, const std::string& scenario);
std::unique_ptr<RunPrinter> RunJsonPrinter(const std::string& scenario);
// driver: what GetZelInfo says of the loaded driver.
std::unique_ptr<RunPrinter> RunPagePrinter(std::filesystem::path path, std::string driver,
                                           std::string scenario);

}  // namespace zelhost

#endif

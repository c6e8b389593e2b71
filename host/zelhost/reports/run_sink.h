// Where a scenario's run puts its records: RunSink hands every record to each printer
// (run_printer.h), counts what the summary counts, puts findings and why the run stopped on
// standard error, and decides the exit status and its reasons.
#ifndef ZELHOST_REPORTS_RUN_SINK_H
#define ZELHOST_REPORTS_RUN_SINK_H

#include <memory>
#include <string>
#include <vector>

#include "zelhost/records/run_records.h"

namespace zelhost {

class RunPrinter;

class RunSink {
 public:
  explicit RunSink(std::string scenario);
  ~RunSink();
  void Add(std::unique_ptr<RunPrinter> printer);
  bool Pictures() const;

  void Line(std::size_t line, const std::string& text);
  void Request(const RequestRecord& record);
  void Note(const NoteRecord& note);
  // The tool's own warning: no finding, but shown even with --quiet.
  void Warning(std::size_t line, const std::string& what);
  // A finding at line, or of the whole scenario (line 0), also on standard error.
  void Finding(std::size_t line, const std::string& what);
  // An expectation; one not met is a finding.
  void Expectation(const ExpectationRecord& expectation);
  // A line that cannot run: the run stops there.
  void Stopped(std::size_t line, const std::string& why);
  // Reading the scenario failed after line: the run stops there.
  void ReadingFailed(std::size_t line);
  // An interrupt stopped the run after line.
  void Interrupted(std::size_t line);
  // The summary to every printer; the exit status, or 2 with why when a printer could not write
  // its output.
  int Finish(std::string& why);

 private:
  std::vector<std::unique_ptr<RunPrinter>> printers_;
  RunSummary summary_;
  std::string stoppedWhy_;
};

}  // namespace zelhost

#endif

// zelhost run's HTML report (--report FILE.html): the summary, then every line of the scenario
// in order with what its request did (the driver's result and messages, why, the gate as
// decoded, a picture of each transfer's bytes) and its expectations, the failed ones marked.
// RunReport feeds it the records it prints; it is written as one file at the end.
#ifndef ZELHOST_REPORTS_RUN_PAGE_H
#define ZELHOST_REPORTS_RUN_PAGE_H

#include <filesystem>
#include <map>
#include <string>

#include "zelhost/reports/run_report.h"

namespace zelhost {

class RunPage {
 public:
  RunPage(std::filesystem::path path, std::string scenario, std::string driver);

  void Line(const std::string& text);
  void Request(const RequestRecord& record);
  void Note(const NoteRecord& note);
  void Warn(std::size_t line, const std::string& what);
  void Finding(std::size_t line, const std::string& what);
  void Expectation(std::size_t line, bool met, const std::string& wanted, const std::string& came);
  void Stopped(std::size_t line, const std::string& why);

  struct Counts {
    std::size_t requests;
    std::size_t expectations;
    std::size_t failed;
    std::size_t findings;
    std::size_t warnings;
  };
  // Writes the page; false with why.
  bool Finish(int status, const Counts& counts, std::string& why);

 private:
  void CloseLine();
  bool Shown() const;  // the line being filled is within the page's lines

  std::filesystem::path path_;
  std::string scenario_;
  std::string driver_;
  std::string rows_;       // the lines done
  std::string open_;       // the line being filled
  std::string openKinds_;  // its classes: "failed", "warned"
  std::size_t lineNumber_ = 0;
  std::string coldStart_;                     // the last cold start's INT facts, for the summary
  int32_t width_ = 0;                         // the last cold start's width
  std::size_t pictures_ = 0;                  // transfers drawn
  std::map<std::string, DecodedGate> gates_;  // the accepted gates, by name
};

}  // namespace zelhost

#endif

// What zelhost run reports as a scenario runs: each step's lines below its echoed line, the
// tool's warnings, findings (on standard error, with the scenario's name and line) and the
// summary; or, with --json, one document printed request by request (docs/json.md).
#ifndef ZELHOST_RUN_REPORT_H
#define ZELHOST_RUN_REPORT_H

#include <optional>
#include <string>

#include "zelhost/host_session.h"
#include "zelhost/json_output.h"

namespace zelhost {

class RunReport {
 public:
  RunReport(std::string name, bool quiet, bool json);

  const std::string& Name() const { return name_; }

  // A line of the scenario, echoed before its step's lines ("> text").
  void Echo(const std::string& line);
  // One of a step's lines; --quiet and --json keep them back.
  void Say(const std::string& text);
  // The tool's own warning: no finding, but shown even with --quiet.
  void Warn(std::size_t line, const std::string& what);
  // A finding at line, or of the whole scenario (line 0).
  void Finding(std::size_t line, const std::string& what);
  // A request to the driver and its outcome; the notes that follow belong to it.
  void Request(std::size_t line, const std::string& request, const CallOutcome& outcome);
  void Note(const char* key, const Json& value);
  void Expectation(std::size_t line, bool met, const std::string& wanted, const std::string& came);
  // A line that cannot run: the run stops there.
  void Stopped(std::size_t line, const std::string& why);
  // Reading the scenario failed after line: the run stops there.
  void ReadingFailed(std::size_t line);
  // The summary; returns the exit status.
  int Finish();

  std::size_t Findings() const { return findings_; }

 private:
  // Of the JSON lists other than the requests only the first kListed entries are kept; the
  // summary counts them all.
  static constexpr std::size_t kListed = 1000;
  void Listed(Json& list, Json entry);
  void FlushRequest();

  std::string name_;
  bool quiet_;
  bool json_;
  std::optional<StreamedDocument> streamed_;
  Json request_ = nullptr;  // the last request, kept until the next for its notes
  Json expectationList_ = Json::array();
  Json findingList_ = Json::array();
  Json warningList_ = Json::array();
  Json error_ = nullptr;
  std::size_t findings_ = 0;
  std::size_t warnings_ = 0;
  std::size_t requests_ = 0;
  std::size_t expectations_ = 0;
  bool stopped_ = false;
};

}  // namespace zelhost

#endif

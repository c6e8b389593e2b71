// zelhost run's report, in text or JSON.
#include "zelhost/run_report.h"

#include <iostream>

#include "zelhost/commands.h"

namespace zelhost {

// JSON forces quiet, so a step's lines never mix into the JSON on standard output. The streamed
// document opens with its head fields and streams its "requests" list.
RunReport::RunReport(std::string name, bool quiet, bool json)
    : name_(std::move(name)), quiet_(quiet || json), json_(json) {
  if (json_) {
    streamed_.emplace(Json{{"command", "run"}, {"version", ZELSTR_VERSION}, {"scenario", name_}},
                      "requests");
  }
}

void RunReport::Echo(const std::string& line) {
  // The echoed line is escaped, so control bytes in the scenario line cannot garble the terminal.
  if (!quiet_) std::cout << "> " << Escape(line) << "\n";
}

void RunReport::Say(const std::string& text) {
  if (!quiet_) std::cout << "  " << text << "\n";
}

void RunReport::Warn(std::size_t line, const std::string& what) {
  // Warnings are printed even with --quiet, but not with --json. The count always rises, while the
  // entry is kept only for JSON.
  if (!json_) std::cout << "  warning: " << what << "\n";
  Listed(warningList_, {{"line", line}, {"text", what}});
  ++warnings_;
}

void RunReport::Finding(std::size_t line, const std::string& what) {
  // Standard output is flushed before standard error is written, so a finding lands after the step
  // lines already printed when both go to one terminal.
  std::cout.flush();
  std::cerr << name_ << (line > 0 ? ":" + std::to_string(line) : "") << ": " << what << "\n";
  Listed(findingList_, {{"line", line > 0 ? Json(line) : Json(nullptr)}, {"text", what}});
  ++findings_;
}

// In JSON, the previous request is streamed first and this one is held in request_, so that Note
// calls can add to it until the next request or Finish.
void RunReport::Request(std::size_t line, const std::string& request, const CallOutcome& outcome) {
  ++requests_;
  if (json_) {
    FlushRequest();
    request_ = {{"line", line},
                {"request", request},
                {"result", outcome.result},
                {"messages", MessagesJson(outcome.messages)},
                {"moreMessages", MoreMessagesJson(outcome.more)}};
  }
  Say(request + " -> " + std::to_string(outcome.result));
  for (const std::string& shown : MessageLines(outcome)) Say(shown);
}

void RunReport::Note(const char* key, const Json& value) {
  // A note given before any request, or after the last one was flushed, is dropped.
  if (!request_.is_null()) request_[key] = value;
}

void RunReport::Expectation(std::size_t line, bool met, const std::string& wanted,
                            const std::string& came) {
  ++expectations_;
  Listed(expectationList_, {{"line", line}, {"met", met}, {"expected", wanted}, {"got", came}});
  // An unmet expectation becomes a finding at its line and prints no "ok".
  if (!met) {
    Finding(line, "expected " + wanted + ", got " + came);
    return;
  }
  Say("ok");
}

void RunReport::Stopped(std::size_t line, const std::string& why) {
  std::cout.flush();
  std::cerr << name_ << ":" << line << ": " << why << "\n";
  error_ = {{"line", line}, {"text", why}};
  stopped_ = true;
}

void RunReport::ReadingFailed(std::size_t line) {
  // The reader's failure sets stopped_ without filling error_, so JSON shows a null error while
  // the summary says stopped.
  std::cerr << name_ << ": reading failed after line " << line << "\n";
  stopped_ = true;
}

int RunReport::Finish() {
  // A scenario that asked the driver nothing checked nothing: a truncated regression scenario
  // must not pass.
  if (!stopped_ && requests_ == 0) {
    // This finding is added before the exit status is computed, so an empty scenario exits with
    // kFindings rather than kClean.
    Finding(0, "the scenario made no request of the driver: nothing was checked");
  }
  // Stopping outranks findings: a run that stopped exits kCannotRun even if it also had findings.
  const int exitStatus = stopped_ ? kCannotRun : (findings_ > 0 ? kFindings : kClean);
  if (json_) {
    // The request held for its notes is streamed before the document is closed; otherwise the last
    // request would be lost.
    FlushRequest();
    streamed_->Finish({{"expectations", expectationList_},
                       {"findings", findingList_},
                       {"warnings", warningList_},
                       {"error", error_},
                       {"summary",
                        {{"requests", requests_},
                         {"expectations", expectations_},
                         {"findings", findings_},
                         {"warnings", warnings_},
                         {"stopped", stopped_}}},
                       {"exitStatus", exitStatus}});
    return exitStatus;
  }
  std::cout << "summary: " << requests_ << " requests, " << expectations_ << " expectations, "
            << findings_ << " findings, " << warnings_ << " warnings"
            << (stopped_ ? ", stopped" : "") << "\n";
  return exitStatus;
}

void RunReport::Listed(Json& list, Json entry) {
  // The cap applies only to expectations, findings and warnings; requests are streamed without a
  // limit.
  if (json_ && list.size() < kListed) list.push_back(std::move(entry));
}

void RunReport::FlushRequest() {
  // Resetting request_ to null makes later Note calls no-ops until the next Request.
  if (streamed_ && !request_.is_null()) streamed_->Add(request_);
  request_ = nullptr;
}

}  // namespace zelhost

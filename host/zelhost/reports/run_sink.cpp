// Handing zelhost run's records to its printers, and what the summary and the exit status say.
#include "zelhost/reports/run_sink.h"

#include <iostream>

#include "zelhost/reports/run_printer.h"

namespace zelhost {

// The scenario's name lives in the summary: every line written to standard error starts with it,
// and each printer gets it with the summary at Finish.
RunSink::RunSink(std::string scenario) { summary_.scenario = std::move(scenario); }

// Defined here and not in the header, because destroying the unique_ptr<RunPrinter> members needs
// the full RunPrinter type, which the header only declares.
RunSink::~RunSink() = default;

void RunSink::Add(std::unique_ptr<RunPrinter> printer) { printers_.push_back(std::move(printer)); }

// True as soon as any one printer wants pictures; with no printers it is false.
bool RunSink::Pictures() const {
  for (const auto& printer : printers_) {
    if (printer->Pictures()) return true;
  }
  return false;
}

void RunSink::Line(std::size_t line, const std::string& text) {
  for (const auto& printer : printers_) printer->Line(line, text);
}

// The request is counted before the printers see it. A record that carries an instance (ColdStart)
// replaces lastColdStart, so the summary keeps the latest one.
void RunSink::Request(const RequestRecord& record) {
  ++summary_.requests;
  if (record.instance) summary_.lastColdStart = record.instance;
  for (const auto& printer : printers_) printer->Request(record);
}

void RunSink::Note(const NoteRecord& note) {
  for (const auto& printer : printers_) printer->Note(note);
}

void RunSink::Warning(std::size_t line, const std::string& what) {
  ++summary_.warnings;
  for (const auto& printer : printers_) printer->Warning({line, what});
}

void RunSink::Finding(std::size_t line, const std::string& what) {
  ++summary_.findings;
  std::cout.flush();
  std::cerr << summary_.scenario << (line > 0 ? ":" + std::to_string(line) : "") << ": " << what
            << "\n";
  for (const auto& printer : printers_) printer->Finding({line, what});
}

// An unmet expectation is counted in failed and, through Finding, again in findings. The printers
// see the expectation before its finding. For example, wanted "0" and came "3" give the finding
// "expected 0, got 3".
void RunSink::Expectation(const ExpectationRecord& expectation) {
  ++summary_.expectations;
  if (!expectation.met) ++summary_.failed;
  for (const auto& printer : printers_) printer->Expectation(expectation);
  if (!expectation.met) {
    Finding(expectation.line, "expected " + expectation.wanted + ", got " + expectation.came);
  }
}

// stoppedWhy_ holds the first reason Finish reports; the printers get the line and why through
// Stopped.
void RunSink::Stopped(std::size_t line, const std::string& why) {
  std::cout.flush();
  std::cerr << summary_.scenario << ":" << line << ": " << why << "\n";
  summary_.stopped = true;
  stoppedWhy_ = "stopped at line " + std::to_string(line);
  for (const auto& printer : printers_) printer->Stopped({line, why});
}

void RunSink::ReadingFailed(std::size_t line) {
  std::cerr << summary_.scenario << ": reading failed after line " << line << "\n";
  summary_.stopped = true;
  stoppedWhy_ = "reading the scenario failed after line " + std::to_string(line);
  for (const auto& printer : printers_) printer->ReadingFailed(line);
}

// Only marks the summary; the printers learn of the interrupt from the summary at Finish.
void RunSink::Interrupted(std::size_t line) {
  summary_.interrupted = true;
  summary_.lines = line;
}

int RunSink::Finish(std::string& why) {
  // A scenario that asked the driver nothing checked nothing: a truncated regression scenario
  // must not pass.
  if (!summary_.stopped && !summary_.interrupted && summary_.requests == 0) {
    // Only a run that neither stopped nor was interrupted can raise this finding. It goes through
    // Finding, so it is counted and printed on standard error like any other, and it turns a clean
    // exit into kFindings.
    Finding(0, "the scenario made no request of the driver: nothing was checked");
  }
  ExitStatus& exit = summary_.exit;
  if (summary_.stopped) exit.reasons.push_back(stoppedWhy_);
  if (summary_.findings > 0) {
    exit.reasons.push_back(std::to_string(summary_.findings) +
                           (summary_.findings == 1 ? " finding" : " findings"));
  }
  exit.status = summary_.stopped ? kCannotRun : (summary_.findings > 0 ? kFindings : kClean);
  if (summary_.interrupted) {
    exit.reasons.insert(exit.reasons.begin(),
                        "interrupted after line " + std::to_string(summary_.lines));
    exit.status = kInterrupted;
  }
  // Every printer is finished even after one has failed. Only the first failure's why is kept, and
  // any failure makes the result kCannotRun.
  bool written = true;
  for (const auto& printer : printers_) {
    std::string failed;
    if (!printer->Finish(summary_, failed) && written) {
      written = false;
      why = failed;
    }
  }
  return written ? exit.status : kCannotRun;
}

}  // namespace zelhost

// What the benchmarks that time whole programs or a device's round trips share: a program run
// as a child and its CPU time, a reporter that keeps each benchmark's least CPU time (user
// and system), user time and wall time over its repetitions, and the flags these benchmarks
// run with by default.
#ifndef ZELSTR_BENCH_TIMED_RUNS_H
#define ZELSTR_BENCH_TIMED_RUNS_H

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zelstr_bench {

struct Usage {
  int exitStatus;     // the program's, or -1 where it did not end by itself
  double cpuSeconds;  // user and system
  double userSeconds;
  double wallSeconds;
};

// Runs the program arguments[0] with the arguments, its output to /dev/null, and waits for it.
Usage RunTimed(const std::vector<std::string>& arguments);

// Sets a benchmark's counters "cpu_ns" and "user_ns" per iteration from the usage of
// iterations iterations (one program run over many reads, say).
void CountUsage(benchmark::State& state, const Usage& usage, double iterations);

// The calling thread's user CPU time, in ns.
double ThreadUserNs();

// Adds the statistic "least" to a benchmark: the least of its repetitions. The rest of the
// machine only ever adds time to a run, so the least is the steadiest figure of what the run
// itself takes.
benchmark::internal::Benchmark* WithLeast(benchmark::internal::Benchmark* benchmark);

// Keeps, for each benchmark, the least of its repetitions (or its one run where there is no
// other): CPU time (the "cpu_ns" counter, else the thread's CPU time), user time (the
// "user_ns" counter) and wall time, each in ns; counts the runs that ended in an error.
class TimedReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  const std::map<std::string, double>& Cpu() const { return cpu_; }
  int Failed() const { return failed_; }

  // One line per benchmark: CPU, user and wall time in the unit (1e3: us, 1e6: ms).
  void PrintTimes(const char* title, const char* unit, double nsPerUnit) const;

 private:
  std::map<std::string, double> cpu_;
  std::map<std::string, double> user_;
  std::map<std::string, double> wall_;
  std::set<std::string> least_;
  int failed_ = 0;
};

// A loopback port on which nothing listens now, for a server to take.
int FreePort();

// Puts the calling process on one processor of those it may use: the first, or the last. A
// server on the last and the clients timed on the first cross between the same two processors
// on every run, so that the kernel's share of a request falls alike on each.
void PinTo(bool last);

// argv with defaults put before the caller's flags, which come later and so win. The
// returned pointers point into defaults and argv; argc is set to their count.
std::vector<char*> WithDefaults(int& argc, char** argv, std::vector<std::string>& defaults);

}  // namespace zelstr_bench

#endif

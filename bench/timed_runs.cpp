// Programs run as children and timed by their rusage; the least of timed benchmarks.
#include "timed_runs.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zelstr_bench {
namespace {

// Joins the two fields into seconds, e.g. tv_sec 1 and tv_usec 250000 give 1.25.
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

Usage RunTimed(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // execv takes non-const pointers but does not write through them; the strings belong to
  // arguments, which outlives the child's exec, and the list ends with the nullptr execv needs.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Taken before fork, so the wall time includes the fork and the exec as well as the program.
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, only standard output goes to /dev/null; standard error still shows.
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves the parent's copied stdio buffers and exit
    // handlers alone, and the parent reads 127.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives this child's own rusage; a failed fork or wait yields exit status -1 and zero
  // times.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {-1, 0, 0, 0};
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // A child ended by a signal reports -1; CPU time is user plus system.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          Seconds(usage.ru_utime) + Seconds(usage.ru_stime), Seconds(usage.ru_utime), wall};
}

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed sin_port asks the kernel to pick a free port, which getsockname then reads back.
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t size = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

void PinTo(bool last) {
  cpu_set_t allowed;
  // With fewer than two allowed processors, pinning would change nothing, so the process is left
  // as it is.
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  int chosen = -1;
  // Without last the loop stops at the first allowed processor; with last it runs on and keeps the
  // highest.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    chosen = cpu;
    if (!last) break;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(chosen, &one);
  sched_setaffinity(0, sizeof(one), &one);
}

void CountUsage(benchmark::State& state, const Usage& usage, double iterations) {
  // E.g. 0.5 s of CPU over 1e6 iterations gives 500 ns each.
  state.counters["cpu_ns"] = usage.cpuSeconds / iterations * 1e9;
  state.counters["user_ns"] = usage.userSeconds / iterations * 1e9;
}

double ThreadUserNs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return Seconds(usage.ru_utime) * 1e9;
}

benchmark::internal::Benchmark* WithLeast(benchmark::internal::Benchmark* benchmark) {
  return benchmark->ComputeStatistics("least", [](const std::vector<double>& values) {
    // No repetitions give 0.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
  });
}

void TimedReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    failed_ += run.error_occurred ? 1 : 0;
    // Only the "least" aggregate and plain runs pass; once a name has its least, later plain runs
    // for it no longer overwrite it.
    const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "least";
    const std::string name = run.run_name.function_name;
    if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !least) ||
        (!least && least_.count(name) > 0)) {
      continue;
    }
    if (least) least_.insert(name);
    const auto cpu = run.counters.find("cpu_ns");
    const auto user = run.counters.find("user_ns");
    // Times in the benchmark's unit, scaled to ns.
    const double toNs = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
    cpu_[name] = cpu != run.counters.end() ? cpu->second.value : run.GetAdjustedCPUTime() * toNs;
    // Without the counter the user time is 0.
    user_[name] = user != run.counters.end() ? user->second.value : 0;
    wall_[name] = run.GetAdjustedRealTime() * toNs;
  }
  ConsoleReporter::ReportRuns(runs);
}

void TimedReporter::PrintTimes(const char* title, const char* unit, double nsPerUnit) const {
  std::printf("\n%-28s %10s %-3s %10s %-3s %10s %-3s\n", title, "CPU", unit, "user", unit, "wall",
              unit);
  // user_ and wall_ get each name together with cpu_, so at() finds every name.
  for (const auto& [name, ns] : cpu_) {
    std::printf("%-28s %14.2f %14.2f %14.2f\n", name.c_str(), ns / nsPerUnit,
                user_.at(name) / nsPerUnit, wall_.at(name) / nsPerUnit);
  }
}

std::vector<char*> WithDefaults(int& argc, char** argv, std::vector<std::string>& defaults) {
  std::vector<char*> arguments(argv, argv + argc);
  std::vector<char*> added;
  for (std::string& flag : defaults) added.push_back(flag.data());
  // Defaults go right after the program name, so the caller's flags come later and override them.
  arguments.insert(arguments.begin() + 1, added.begin(), added.end());
  argc = static_cast<int>(arguments.size());
  return arguments;
}

}  // namespace zelstr_bench

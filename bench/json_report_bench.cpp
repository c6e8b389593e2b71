// What --json costs beside the text report, for the two commands whose reports grow with
// their input: zelhost check on a gate list of 200,000 gates, and zelhost run on a scenario of
// 200,000 requests (100,000 writes and 100,000 reads of a simulated gate). Each benchmark is
// one run of this build's zelhost, its output to /dev/null; the text report is the floor:
//   Json/Floor/Check, Json/Check  check --gates, as text and with --json;
//   Json/Floor/Run, Json/Run      run, as text and with --json.
// The inputs are written to a folder of the temporary directory, removed at the end. CPU time
// (user and system, from the child's rusage) is what the aims judge (aims.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "aims.h"
#include "timed_runs.h"

namespace {

constexpr int kGates = 200000;
constexpr int kRequests = 200000;

// The zelhost timed: this build's, or another's named by ZELSTR_BENCH_ZELHOST.
const char* zelhost = ZELSTR_ZELHOST;

std::filesystem::path folder;

void WriteInputs() {
  std::ofstream gates(folder / "gates.txt");
  char line[32];
  for (int k = 0; k < kGates; ++k) {
    // Areas AB0 to AB999 on target 3, lengths 2 to 80 in 2-byte elements.
    std::snprintf(line, sizeof(line), "AB%-6d03%02d2\n", k % 1000, (k % 40 + 1) * 2);
    gates << line;
  }
  std::ofstream scenario(folder / "requests.zel");
  scenario << "target 3 size 1\narea 3 \"D1\" 80\ncoldstart\ngate g \"D1      03101\"\n";
  for (int k = 0; k < kRequests / 2; ++k) scenario << "write g text \"HELLO-0001\"\nread g\n";
}

// One run of zelhost with the arguments per iteration, timed.
void Zelhost(benchmark::State& state, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {zelhost};
  command.insert(command.end(), arguments.begin(), arguments.end());
  for (auto _ : state) {
    const zelstr_bench::Usage usage = zelstr_bench::RunTimed(command);
    // check exits 1 on findings: the gate list has none, so both end 0.
    if (usage.exitStatus != 0) {
      state.SkipWithError("zelhost did not exit 0");
      break;
    }
    state.SetIterationTime(usage.wallSeconds);
    zelstr_bench::CountUsage(state, usage, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--aims") == 0) {
    zelstr_bench::PrintAims();
    return 0;
  }
  if (const char* other = std::getenv("ZELSTR_BENCH_ZELHOST")) zelhost = other;
  folder =
      std::filesystem::temp_directory_path() / ("zelstr-json-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  WriteInputs();
  const std::string gates = (folder / "gates.txt").string();
  const std::string scenario = (folder / "requests.zel").string();
  const std::string directory = folder.string();
  // Nine runs of each, taking turns in a random order, the least judged; flags given on the
  // command line come later, and win.
  std::vector<std::string> defaults = {"--benchmark_repetitions=9",
                                       "--benchmark_enable_random_interleaving=true"};
  std::vector<char*> arguments = zelstr_bench::WithDefaults(argc, argv, defaults);
  argv = arguments.data();
  const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
      {"Json/Floor/Check", {"check", "--dir", directory, "--gates", gates}},
      {"Json/Check", {"check", "--json", "--dir", directory, "--gates", gates}},
      {"Json/Floor/Run", {"run", scenario}},
      {"Json/Run", {"run", "--json", scenario}},
  };
  for (const auto& [name, command] : runs) {
    zelstr_bench::WithLeast(benchmark::RegisterBenchmark(name, Zelhost, command))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  int status = 1;
  if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
    zelstr_bench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTimes("per run", "ms", 1e6);
    const int missed = zelstr_bench::PrintRatios(reporter.Cpu(), zelstr_bench::Measure::kCpuTime);
    std::printf("%d aims missed\n", missed);
    // Times wander with the machine's load: a missed aim is shown, not an error; a run that
    // failed is one.
    if (reporter.Failed() > 0) std::printf("%d benchmark runs failed\n", reporter.Failed());
    status = reporter.Failed() > 0 ? 1 : 0;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return status;
}

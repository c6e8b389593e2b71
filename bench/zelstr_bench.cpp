// What each request costs on the host's scan thread, beside the least that any correct
// implementation must do (its floor, floors.cpp), in one run. After the run a table gives each
// benchmark's ratio to its floor and whether it meets its aim (aims.h; --aims prints them).
// Without flags of its own each benchmark runs 30 repetitions of 0.02 s and the fastest stands
// for it. With --instructions N each benchmark runs N iterations once, and under valgrind's
// callgrind (scripts/bench-instructions.sh) each dumps the instructions of its loop alone,
// which do not drift with the machine's load; --judge-instructions FILE judges those counts
// ("NAME<TAB>INSTRUCTIONS" lines) by the aims.
#include <benchmark/benchmark.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZELSTR_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "aims.h"
#include "driver_request.h"
#include "floors.h"
#include "orlkit/orlkit_sim.h"
#include "zelstr_rules.h"

namespace {

// The stand-in host library in copy-only mode: targets that only copy bytes (none until a
// benchmark gives them memory) and an err that returns at once. Formatting and keeping a
// message costs the host some 30 ns, the same for the driver and its floor, and on a shared
// machine that cost alone wanders by more than the nanosecond that tells a dispatch from a
// bare table call.
struct QuietHost {
  QuietHost() {
    OrlSimReset();
    OrlSimSetCopyOnly(1, nullptr, 1);
  }
};

// Under callgrind, collects the instructions of one benchmark's loop and dumps them under its
// name (a no-op elsewhere, and when no name is set).
class Counted {
 public:
  explicit Counted(const char* name) : name_(name) {
#ifdef ZELSTR_BENCH_CALLGRIND
    if (name_ != nullptr) {
      CALLGRIND_ZERO_STATS;
      CALLGRIND_TOGGLE_COLLECT;
    }
#endif
  }
  ~Counted() {
#ifdef ZELSTR_BENCH_CALLGRIND
    if (name_ != nullptr) {
      CALLGRIND_TOGGLE_COLLECT;
      CALLGRIND_DUMP_STATS_AT(name_);
    }
#endif
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  const char* name_;
};

// The benchmark being counted (--instructions), else null.
const char* counting = nullptr;

// One request as the host sends it: its record filled before, ZelMain entered by pointer.
int32_t Call(const DriverRequest& request) {
  ZelMainFunction entry = &ZelMain;
  benchmark::DoNotOptimize(entry);
  return entry(&request);
}

// ---- Dispatch --------------------------------------------------------------------------

void Dispatch(benchmark::State& state, uint32_t code, bool floor) {
  QuietHost host;
  DriverInstance instance{};
  const DriverRequest request = zelstr_test::MakeRequest(code, &instance);
  ZelMainFunction entry = floor ? &zelstr_bench::FloorDispatch : &ZelMain;
  Counted counted(counting);
  for (auto _ : state) {
    benchmark::DoNotOptimize(entry);
    benchmark::DoNotOptimize(request);
    benchmark::DoNotOptimize(entry(&request));
  }
}

// ---- GetZelInfo -------------------------------------------------------------------------

void Info(benchmark::State& state, bool floor) {
  QuietHost host;
  DriverInfo info{};
  const DriverRequest request = zelstr_test::MakeRequest(ZEL_CODE_GET_ZEL_INFO, nullptr, 2, &info);
  Counted counted(counting);
  for (auto _ : state) {
    if (floor) {
      zelstr_bench::FloorInfo(info);
    } else {
      Call(request);
    }
    benchmark::DoNotOptimize(info);
  }
}

// ---- SingleParse ------------------------------------------------------------------------

void Parse(benchmark::State& state, bool floor) {
  QuietHost host;
  uint8_t memory[80] = {};
  OrlSimSetCopyOnly(1, memory, 2);
  DriverInstance instance{};
  instance.gasLength = 8;
  GateDefinition gate{};
  gate.addressString = "AB12    03202";
  gate.gateType = ZEL_GATE_TYPE_STRING;
  const DriverRequest request =
      zelstr_test::MakeRequest(ZEL_CODE_SINGLE_PARSE, &instance, 2, &gate);
  Counted counted(counting);
  for (auto _ : state) {
    benchmark::DoNotOptimize(floor ? zelstr_bench::FloorParse(gate, instance) : Call(request));
    benchmark::DoNotOptimize(gate);
  }
}

// ---- SingleRead and SingleWrite -----------------------------------------------------------

void Transfer(benchmark::State& state, uint32_t code, bool floor, int64_t size, int64_t swap) {
  const auto elementSize = static_cast<uint32_t>(size);
  const auto swapCode = static_cast<uint8_t>(swap);
  QuietHost host;
  uint8_t memory[ZEL_MAX_STRING_LENGTH];
  for (uint32_t i = 0; i < ZEL_MAX_STRING_LENGTH; ++i)
    memory[i] = static_cast<uint8_t>('0' + i % 64);
  OrlSimSetCopyOnly(1, memory, elementSize);
  DriverInstance instance{};
  instance.gasLength = 8;
  instance.swapTable[3] = swapCode;
  char value[ZEL_VALUE_BUFFER_SIZE];
  std::memcpy(value, memory, ZEL_MAX_STRING_LENGTH);
  value[ZEL_MAX_STRING_LENGTH] = '\0';
  GateAccess access{};
  access.addressString = elementSize == 1   ? "AB12    03801"
                         : elementSize == 2 ? "AB12    03802"
                                            : "AB12    03804";
  access.targetNumber = 3;
  access.sizeWord = ZelMakeSizeWord(ZEL_MAX_STRING_LENGTH, elementSize);
  access.valueBuffer = value;
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(elementSize, swapCode);
  const uint32_t count = ZEL_MAX_STRING_LENGTH / elementSize;
  const DriverRequest request = zelstr_test::MakeRequest(code, &instance, 2, &access);
  Counted counted(counting);
  for (auto _ : state) {
    if (!floor) {
      benchmark::DoNotOptimize(Call(request));
    } else if (code == ZEL_CODE_SINGLE_READ) {
      zelstr_bench::FloorRead(access, instance.gasLength, count, exchanges.swapBytes,
                              exchanges.swapWords);
    } else {
      zelstr_bench::FloorWrite(access, instance.gasLength, count, exchanges.swapBytes,
                               exchanges.swapWords);
    }
    benchmark::DoNotOptimize(value);
    benchmark::ClobberMemory();
  }
}

// ---- ColdStart ----------------------------------------------------------------------------

// The folders of the INT files below, removed when the program ends.
struct BenchFolders {
  std::map<int64_t, std::filesystem::path> byLines;
  ~BenchFolders() {
    std::error_code ignored;
    for (const auto& entry : byLines) std::filesystem::remove_all(entry.second, ignored);
  }
};

// An INT file of lines lines: comments, swap entries and width settings, all valid.
std::filesystem::path IntFileDirectory(int64_t lines) {
  static BenchFolders made;
  auto& directory = made.byLines[lines];
  if (!directory.empty()) return directory;
  directory = std::filesystem::temp_directory_path() /
              ("zelstr-bench-" + std::to_string(lines) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::ofstream file(directory / "ZELSTR.INT", std::ios::binary);
  const char* kinds[] = {"* target drivers of line 2\r\n", "3 = 1\r\n", "GASLENGTH=8\r\n",
                         "12 = 3\r\n", "\r\n"};
  for (int64_t i = 0; i < lines; ++i) file << kinds[i % 5];
  return directory;
}

void ColdStart(benchmark::State& state, bool floor, int64_t lines) {
  QuietHost host;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(IntFileDirectory(lines));
  DriverInstance instance{};
  const DriverRequest request = zelstr_test::MakeRequest(ZEL_CODE_COLD_START, &instance);
  Counted counted(counting);
  for (auto _ : state) {
    if (floor) {
      benchmark::DoNotOptimize(zelstr_bench::FloorColdStart());
    } else {
      benchmark::DoNotOptimize(Call(request));
    }
  }
  std::filesystem::current_path(previous);
  state.SetItemsProcessed(state.iterations() * lines);
}

// ---- Registration -----------------------------------------------------------------------

// Every benchmark, and with iterations > 0 each with exactly that many iterations (counting
// mode: the names are kept for the dumps, which must outlive the run).
void RegisterAll(int64_t iterations) {
  static std::vector<std::string> names;
  const auto add = [&](const std::string& name, std::function<void(benchmark::State&)> body,
                       int64_t scale) {
    const int64_t runs =
        iterations > 0 ? std::max<int64_t>(1, iterations / std::max<int64_t>(1, scale)) : 0;
    // A dump is named "NAME xITERATIONS", so that its count can be divided.
    names.push_back(name + " x" + std::to_string(runs));
    const char* counted = iterations > 0 ? names.back().c_str() : nullptr;
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(name.c_str(), [body, counted](benchmark::State& state) {
          counting = counted;
          body(state);
          counting = nullptr;
        });
    if (iterations > 0) registered->Iterations(runs);
    // Interference from the rest of the machine only ever adds time: with repetitions, the
    // fastest of them stands for the benchmark.
    registered->ComputeStatistics("min", [](const std::vector<double>& times) {
      return *std::min_element(times.begin(), times.end());
    });
    return registered;
  };
  names.reserve(64);
  const struct {
    const char* name;
    uint32_t code;
  } dispatches[] = {{"NoOp", ZEL_CODE_NOTHING_2},
                    {"Refused", ZEL_CODE_BLOCK_PARSE},
                    {"Above16", ZEL_HANDLER_SLOTS}};
  for (const auto& d : dispatches) {
    for (const bool floor : {false, true}) {
      const uint32_t code = d.code;
      add(
          std::string("Dispatch/") + (floor ? "Floor/" : "") + "ZelMain/" + d.name,
          [code, floor](benchmark::State& state) { Dispatch(state, code, floor); }, 1);
    }
  }
  for (const bool floor : {false, true}) {
    add(
        std::string("Info/") + (floor ? "Floor/" : "") + "GetZelInfo",
        [floor](benchmark::State& state) { Info(state, floor); }, 1);
  }
  for (const bool floor : {false, true}) {
    add(
        std::string("Parse/") + (floor ? "Floor/" : "") + "SingleParse",
        [floor](benchmark::State& state) { Parse(state, floor); }, 1);
  }
  for (const uint32_t code : {ZEL_CODE_SINGLE_READ, ZEL_CODE_SINGLE_WRITE}) {
    for (const bool floor : {false, true}) {
      for (const int64_t size : {1, 2, 4}) {
        for (int64_t swap = 0; swap < 4; ++swap) {
          const std::string name = std::string("Transfer/") + (floor ? "Floor/" : "") +
                                   (code == ZEL_CODE_SINGLE_READ ? "SingleRead" : "SingleWrite") +
                                   "/size:" + std::to_string(size) +
                                   "/swap:" + std::to_string(swap);
          add(
              name,
              [code, floor, size, swap](benchmark::State& state) {
                Transfer(state, code, floor, size, swap);
              },
              1);
        }
      }
    }
  }
  for (const bool floor : {false, true}) {
    for (const int64_t lines : {10, 10000, 1000000}) {
      add(
          std::string("ColdStart/") + (floor ? "Floor/" : "") +
              "ColdStart/lines:" + std::to_string(lines),
          [floor, lines](benchmark::State& state) { ColdStart(state, floor, lines); },
          // the instructions of a cold start grow with its lines: fewer iterations
          lines >= 10000 ? iterations : 10)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

// ---- The table of ratios ------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions their minimum stands for the benchmark, else its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (run.run_type != Run::RT_Iteration && !minimum) continue;
      nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime() * Scale(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The table of ratios and aims, judged by time; returns the number of aims missed.
  int PrintRatios() const {
    return zelstr_bench::PrintRatios(nanoseconds_, zelstr_bench::Measure::kTime);
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1.0;
    }
  }
  std::map<std::string, double> nanoseconds_;
};

// Judges instruction counts, one "NAME<TAB>INSTRUCTIONS" line each, by the aims.
int JudgeInstructions(const char* path) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "zelstr_bench: cannot read %s\n", path);
    return 2;
  }
  std::map<std::string, double> counts;
  std::string name;
  double count = 0;
  while (std::getline(file, name, '\t') && file >> count) {
    counts[name] = count;
    file.ignore(1);
  }
  const int missed = zelstr_bench::PrintRatios(counts, zelstr_bench::Measure::kInstructions);
  std::printf("%d aims missed\n", missed);
  return missed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--aims") == 0) {
    zelstr_bench::PrintAims();
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--judge-instructions") == 0) {
    return JudgeInstructions(argv[2]);
  }
  // --instructions N: counting mode, N iterations per benchmark, no ratios.
  int64_t iterations = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--instructions") != 0) continue;
    iterations = std::atoll(argv[i + 1]);
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  // Unless told otherwise, each benchmark runs 30 short repetitions and its fastest stands for
  // it: on a shared machine the minimum of many short runs settles where a few long runs do
  // not (with five long runs, identical floors read from 15 to 25 ns within one run).
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=30";
  char minTime[] = "--benchmark_min_time=0.02";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  const auto given = [&](const char* flag) {
    return std::any_of(arguments.begin() + 1, arguments.end(), [flag](const char* argument) {
      return std::strncmp(argument, flag, std::strlen(flag)) == 0;
    });
  };
  if (iterations == 0) {
    if (!given("--benchmark_repetitions")) arguments.push_back(repetitions);
    if (!given("--benchmark_min_time")) arguments.push_back(minTime);
    if (!given("--benchmark_report_aggregates_only")) arguments.push_back(aggregatesOnly);
  }
  argc = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  argv = arguments.data();
  RegisterAll(iterations);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.PrintRatios();
  benchmark::Shutdown();
  std::printf("%d aims missed\n", missed);
  return 0;
}

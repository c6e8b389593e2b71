// The aims of the benchmarks: one table, which the benchmark prints (--aims), judges its
// times by, and judges the instruction counts of scripts/bench-instructions.sh by
// (--judge-instructions), and which docs/performance.md reproduces.
#ifndef ZELSTR_BENCH_AIMS_H
#define ZELSTR_BENCH_AIMS_H

#include <map>
#include <string>

namespace zelstr_bench {

// What an aim is judged by: times wander with the processor and the machine's load, so the
// requests whose cost is mostly the processor's own work are judged by instructions; what a
// whole program or a device's round trip costs, by the CPU time (user and system) it takes;
// what a program asks of a device, by the requests it sends.
enum class Measure { kTime, kInstructions, kCpuTime, kRequests };

struct Aim {
  const char* benchmarks;  // the names it judges start with this
  Measure measure;
  double withinNs;  // when above 0: at most this many ns above the floor
  double atMost;    // when above 0: at most this many times the floor
};

// Growth from one benchmark to another of the same request on a larger input.
struct GrowthAim {
  const char* label;
  const char* small;
  const char* large;
  Measure measure;
  double atMost;
};

inline constexpr Aim kAims[] = {
    {"Dispatch/", Measure::kTime, 1.0, 0.0},
    {"Parse/", Measure::kInstructions, 0.0, 2.5},
    {"Transfer/", Measure::kTime, 0.0, 1.5},
    {"ColdStart/", Measure::kInstructions, 0.0, 2.5},
    {"LiveRead/", Measure::kCpuTime, 0.0, 1.2},
    {"S7Read/", Measure::kCpuTime, 0.0, 1.2},
    {"Json/", Measure::kCpuTime, 0.0, 1.5},
    {"Survey/", Measure::kCpuTime, 0.0, 1.5},
    {"SurveyRequests/", Measure::kRequests, 0.0, 1.0},
    {"Finder/", Measure::kCpuTime, 2e8, 0.0},
};

inline constexpr GrowthAim kGrowthAims[] = {
    {"ColdStart 1,000,000 lines / 10,000 lines", "ColdStart/ColdStart/lines:10000",
     "ColdStart/ColdStart/lines:1000000", Measure::kInstructions, 110.0},
};

// The table as text, one aim a line.
void PrintAims();

// Prints every benchmark of values beside its floor ("X/Floor/Y" for "X/Y"), the ratio and
// its aim, judged where the aim's measure is measure; returns the number of aims missed.
int PrintRatios(const std::map<std::string, double>& values, Measure measure);

}  // namespace zelstr_bench

#endif

// Judging the benchmarks by their aims.
#include "aims.h"

#include <cstdio>

namespace zelstr_bench {
namespace {

const char* MeasureName(Measure measure) {
  switch (measure) {
    case Measure::kTime:
      return "time";
    case Measure::kInstructions:
      return "instructions";
    case Measure::kRequests:
      return "requests";
    default:
      return "CPU time";
  }
}

// An aim with withinNs above 0 is shown as a distance, any other by its factor: {1.0, 0.0} gives
// "within 1 ns", {0.0, 2.5} gives "at most 2.5x".
std::string AimText(const Aim& aim) {
  char text[64];
  if (aim.withinNs > 0) {
    std::snprintf(text, sizeof(text), "within %g ns", aim.withinNs);
  } else {
    std::snprintf(text, sizeof(text), "at most %gx", aim.atMost);
  }
  return text;
}

// Returns the first aim in table order whose prefix starts name, or nullptr;
// "SurveyRequests/Zelhost" does not start with "Survey/", so those two rows never compete.
const Aim* AimFor(const std::string& name) {
  for (const Aim& aim : kAims) {
    if (name.rfind(aim.benchmarks, 0) == 0) return &aim;
  }
  return nullptr;
}

bool Met(const Aim& aim, double value, double floor) {
  return aim.withinNs > 0 ? value - floor <= aim.withinNs : value <= aim.atMost * floor;
}

}  // namespace

void PrintAims() {
  for (const Aim& aim : kAims) {
    std::printf("%s*  %s of its floor, in %s\n", aim.benchmarks, AimText(aim).c_str(),
                MeasureName(aim.measure));
  }
  for (const GrowthAim& aim : kGrowthAims) {
    std::printf("%s  at most %gx, in %s\n", aim.label, aim.atMost, MeasureName(aim.measure));
  }
}

// kTime and kCpuTime both print their values in ns.
int PrintRatios(const std::map<std::string, double>& values, Measure measure) {
  const char* unit = measure == Measure::kInstructions ? "instr"
                     : measure == Measure::kRequests   ? "requests"
                                                       : "ns";
  std::printf("\n%-44s %12s %12s %8s  %s\n", "benchmark", unit, "floor", "ratio", "aim");
  int missed = 0;
  for (const auto& [name, value] : values) {
    // Floors are never rows of their own; they only stand beside the benchmark they belong to.
    if (name.find("/Floor/") != std::string::npos) continue;
    const std::size_t slash = name.find('/');
    // The floor's name puts "/Floor" before the part after the first slash: "Json/Check" gives
    // "Json/Floor/Check".
    const std::string floorName = name.substr(0, slash) + "/Floor" + name.substr(slash);
    const auto floor = values.find(floorName);
    // A benchmark without a floor in values is not printed at all.
    if (floor == values.end()) continue;
    const Aim* aim = AimFor(name);
    std::string verdict = "-";
    // An aim in another measure is shown for reference, but it is neither judged nor counted as
    // missed.
    if (aim != nullptr && aim->measure != measure) {
      verdict = AimText(*aim) + " in " + MeasureName(aim->measure);
    } else if (aim != nullptr) {
      const bool met = Met(*aim, value, floor->second);
      missed += met ? 0 : 1;
      verdict = AimText(*aim) + (met ? "  met" : "  MISSED");
    }
    std::printf("%-44s %12.1f %12.1f %8.2f  %s\n", name.c_str(), value, floor->second,
                value / floor->second, verdict.c_str());
  }
  for (const GrowthAim& aim : kGrowthAims) {
    const auto small = values.find(aim.small);
    const auto large = values.find(aim.large);
    if (small == values.end() || large == values.end()) continue;
    // 1e8 instructions over 1e6 gives 100, within an aim of 110; the large value fills the
    // benchmark column and the small one the floor column.
    const double growth = large->second / small->second;
    char limit[32];
    std::snprintf(limit, sizeof(limit), "at most %gx", aim.atMost);
    std::string verdict = limit;
    if (aim.measure != measure) {
      verdict += std::string(" in ") + MeasureName(aim.measure);
    } else {
      const bool met = growth <= aim.atMost;
      missed += met ? 0 : 1;
      verdict += met ? "  met" : "  MISSED";
    }
    std::printf("%-44s %12.1f %12.1f %8.2f  %s\n", aim.label, large->second, small->second, growth,
                verdict.c_str());
  }
  return missed;
}

}  // namespace zelstr_bench

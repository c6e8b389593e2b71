// Reading a target's bytes through the driver, every way.
#include "zelhost/analysis/driver_readings.h"

#include <algorithm>
#include <cstdio>

#include "orlkit/orlkit_sim.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/scratch_directory.h"

namespace zelhost {
namespace {

constexpr uint32_t kTarget = 1;
constexpr char kArea[] = "BYTES";

}  // namespace

// Rounds bytes up to a multiple of size: 5 bytes with size 4 gives 8. size must not be 0.
std::size_t PaddedLength(std::size_t bytes, uint32_t size) {
  return (bytes + size - 1) / size * size;
}

// Covers every swap code with each element size 1, 2 and 4. Any failure returns false at once and
// leaves ranking as it was.
bool ReadEveryWay(const Bytes& bytes, ZelMainFunction zelMain, Ranking& ranking) {
  ScratchDirectory scratch;
  OrlSimSetEcho(0);
  std::vector<Reading> readings;
  for (unsigned code = ZEL_SWAP_CODE_NONE; code <= ZEL_SWAP_CODE_MAX; ++code) {
    // The swap code for kTarget is written before this code's sessions cold-start from the scratch
    // directory.
    if (!scratch.Write("ZELSTR.INT",
                       std::to_string(kTarget) + " = " + std::to_string(code) + "\n")) {
      return false;
    }
    for (const uint32_t size : {1u, 2u, 4u}) {
      OrlSimInstall(kTarget, size, 0);
      // Re-adding the area zeroes it, so bytes after the copied ones read as NUL and nothing
      // remains from the previous pass.
      uint8_t* memory = OrlSimAddArea(kTarget, kArea, ZEL_MAX_STRING_LENGTH);
      std::copy(bytes.begin(), bytes.end(), memory);
      HostSession session(zelMain);
      session.ColdStart(2, scratch.Path());
      char address[32];
      // 5 bytes with size 2 give "BYTES   01062": the name padded to 8, target 01, length 06 and
      // element size 2.
      std::snprintf(address, sizeof(address), "%-8s%02u%02u%u", kArea, unsigned{kTarget},
                    static_cast<unsigned>(PaddedLength(bytes.size(), size)),
                    static_cast<unsigned>(size));
      HostGate* gate = nullptr;
      if (session.Parse("bytes", address, ZEL_GATE_TYPE_STRING).result == ZEL_RESULT_DONE) {
        gate = session.FindGate("bytes");
      }
      if (gate == nullptr || session.Transfer(*gate, false).result != ZEL_RESULT_DONE) {
        return false;
      }
      const std::string text(gate->value);
      AddReading(readings, text, {size, code}, Plausibility(text, NonNulBytes(bytes)));
    }
  }
  ranking = Rank(std::move(readings));
  return true;
}

}  // namespace zelhost

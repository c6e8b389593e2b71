// A survey's reading of a device: every range read as it lies, in requests as large as the
// device takes, at most a given number a second, and nothing ever written. A request that the
// device refuses (no such units) is split until the readable parts at its ends are known: the
// longest readable start, found by halving, and the longest readable end; what lies between is
// refused. A device that takes fewer units a request than its kind allows is found out so, and
// asked for that many from then on. Numbered blocks are read whole, their sizes as the device
// lists them, or, where it lists none, found by reading until it refuses. A connection that
// broke is opened again and the request made once more; a device that does not answer ends the
// sweep with what was read.
#ifndef ZELHOST_SURVEY_DEVICE_SWEEP_H
#define ZELHOST_SURVEY_DEVICE_SWEEP_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/survey/survey_ranges.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

// How the sweep reaches a device: the stand-in's survey reads of a target (LiveAccess), or a
// stand-in of a device in a test. Each returns an ORL_RESULT_* and describes its request in call.
struct DeviceAccess {
  std::function<uint32_t(OrlSimCall& call)> requestUnits;  // the most units a request carries
  std::function<uint32_t(const OrlPlace& place, uint32_t units, uint8_t* bytes, OrlSimCall& call)>
      read;
  std::function<uint32_t(uint32_t area, std::vector<OrlBlock>& blocks, OrlSimCall& call)> blocks;
};

// The survey reads of target's device.
DeviceAccess LiveAccess(uint32_t target);

// Units read as they lie, from place (its area, block and first unit).
struct MemoryRun {
  OrlPlace place{};
  Bytes bytes;
};

// Units the device refused, or did not serve: units from place; why in words.
struct RefusedRun {
  OrlPlace place{};
  uint32_t units = 0;
  std::string why;
};

struct SweepSettings {
  double rate = 0;  // requests a second at most; 0: as fast as the device answers
  // Asked before each request: true stops the sweep there (an interrupt).
  std::function<bool()> stop;
  // Each run once no later read can extend it, in the order read.
  std::function<void(const MemoryRun& run)> closed;
  // After each request: the requests made and an estimate of those still to make.
  std::function<void(std::size_t done, std::size_t left)> progress;
};

struct SweepResult {
  std::vector<MemoryRun> runs;
  std::vector<RefusedRun> refused;
  std::vector<std::string> notes;  // what the device showed of itself: its request size, blocks
  std::size_t requests = 0;        // every request, the block lists' included
  std::size_t refusedRequests = 0;
  std::size_t reconnects = 0;
  uint64_t bytesRead = 0;
  uint32_t unitsPerRequest = 0;  // as the device took them
  std::string stopped;           // why the device stopped answering; "" when it did not
  bool interrupted = false;
};

SweepResult Sweep(const OrlKindFacts& kind, const DeviceAccess& access,
                  const std::vector<SurveyRange>& ranges, const SweepSettings& settings);

}  // namespace zelhost

#endif

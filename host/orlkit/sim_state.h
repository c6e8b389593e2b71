// The state of our stand-in host library: simulated targets, injections and the logs of
// messages and calls, behind one lock so that several driver instances may call at once.
// Fixed arrays only, so that no call the driver makes allocates. Every other room of the
// stand-in reaches the state through here, and none through another.
#ifndef ORLKIT_SIM_STATE_H
#define ORLKIT_SIM_STATE_H

#include <atomic>
#include <cstddef>
#include <mutex>

#include "orlkit/orlkit_sim.h"
#include "orlkit/ring_log.h"

namespace orlkit {

struct Area {
  char name[ORL_SIM_AREA_NAME];  // empty: slot free
  uint32_t size;
  uint8_t memory[ORL_SIM_AREA_SIZE];
};

struct Injection {
  bool active;
  uint32_t result;
  uint32_t timesLeft;  // 0: every call
};

struct Target {
  bool installed;
  bool acceptAll;
  uint32_t elementSize;
  Area areas[ORL_SIM_AREAS];
  Injection injections[4];  // by call kind, ORL_SIM_ANY_CALL included
};

// Copy-only mode, the benchmarks' one switch: read without the lock by err and the block
// calls, which then do the least a host can do.
struct CopyOnlyMode {
  std::atomic<bool> on{false};
  std::atomic<uint8_t*> memory{nullptr};
  std::atomic<uint32_t> elementSize{1};
};

struct SimState {
  std::mutex mutex;
  bool echo = true;
  bool logging = true;
  OrlSimMessageSink sink = nullptr;
  void* sinkContext = nullptr;
  RingLog<OrlSimMessage, ORL_SIM_LOG_ENTRIES, Keep::kFirst> messages;
  uint32_t droppedKinds = 0;
  OrlSimDropped dropped[ORL_SIM_DROPPED_KINDS];
  RingLog<OrlSimCall, ORL_SIM_LOG_ENTRIES> calls;
  Target targets[ORL_SIM_TARGETS];
  CopyOnlyMode copyOnly;
};

SimState& State();

// Back to the start (no target, no injection, logs empty, echo on, no sink, copy-only off);
// the caller holds the lock.
void ResetState(SimState& state);

}  // namespace orlkit

#endif

// The state of our stand-in host library: its target slots (each with its kind and that
// kind's state), the device connections of live targets, injections and the logs of messages
// and calls, behind one lock so that several driver instances may call at once. The lock guards
// this state only: a call that waits for a device takes its connection (busy) under the lock
// and uses it without. Fixed arrays only, so that no call the driver makes allocates. Every
// other room of the stand-in reaches the state through here, and none through another.
#ifndef ORLKIT_SIM_STATE_H
#define ORLKIT_SIM_STATE_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "orlkit/orlkit_sim.h"
#include "orlkit/state/ring_log.h"

namespace orlkit {

struct TargetKind;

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

// What a live target's URL names, kept by its kind: each kind places a record of its own in
// these bytes (kinds/target_kind.h), which nothing else reads.
constexpr std::size_t kEndpointBytes = 320;
struct EndpointData {
  alignas(8) unsigned char bytes[kEndpointBytes];
};

// A live target as a transfer needs it, copied out of its slot for the time of one call.
struct LiveTarget {
  EndpointData endpoint;
  uint32_t timeoutMs;
};

// A connection to a device: a TCP connection, or a serial line that targets share. A call takes
// it (busy) under the lock and uses it without; detaching waits until it is given back.
struct Connection {
  void* link;                     // the protocol library's handle; null: slot free
  bool open;                      // connected (TCP) or opened (a serial line)
  bool busy;                      // a call is using it, outside the lock
  uint32_t users;                 // targets attached to it
  char key[ORL_SIM_DEVICE_SIZE];  // a shared line's device and settings; "" for one of its own
};

struct Target {
  const TargetKind* kind;   // null: nothing installed
  OrlSimTargetInfo served;  // the kind's description of it, made once it is installed
  Injection injections[4];  // by call kind, ORL_SIM_ANY_CALL included
  // A simulated target:
  bool acceptAll;
  uint32_t elementSize;
  Area areas[ORL_SIM_AREAS];
  // A live target:
  LiveTarget live;
  Connection* connection;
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
  std::condition_variable connectionGivenBack;
  bool echo = true;
  bool logging = true;
  OrlSimMessageSink sink = nullptr;
  void* sinkContext = nullptr;
  RingLog<OrlSimMessage, ORL_SIM_LOG_ENTRIES, Keep::kFirst> messages;
  uint32_t droppedKinds = 0;
  OrlSimDropped dropped[ORL_SIM_DROPPED_KINDS];
  RingLog<OrlSimCall, ORL_SIM_LOG_ENTRIES> calls;
  Target targets[ORL_SIM_TARGETS];
  Connection connections[ORL_SIM_TARGETS];  // at most one a target
  CopyOnlyMode copyOnly;
};

SimState& State();

// A connection slot that no target uses; null when every one is taken. The lock is held.
Connection* FreeConnection(SimState& state);

}  // namespace orlkit

#endif

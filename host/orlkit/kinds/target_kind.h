// Kinds of target: simulated memory, and the devices that a URL names. Each kind is one row
// of operations in a file of its own; a target slot holds its kind, chosen once under the
// state's lock, and every call goes through that row. A new kind of device is one new file and
// one new row of kKinds.
#ifndef ORLKIT_TARGET_KIND_H
#define ORLKIT_TARGET_KIND_H

#include <cstdint>
#include <string>

#include "orlkit/state/sim_state.h"

namespace orlkit {

// One block call as it reaches a target.
struct Request {
  uint32_t kind;  // ORL_SIM_PARSE, ORL_SIM_READ or ORL_SIM_WRITE
  const char* address;
  uint32_t count;
  char* buffer;  // null for a parse
};

struct TargetKind {
  uint32_t id;          // ORL_SIM_KIND_*
  const char* scheme;   // how its URLs start ("modbus-tcp://"); null: not attached by URL
  const char* urlForm;  // its URL's form, for messages
  // Reads url, which starts with scheme, into endpoint; false with why.
  bool (*readUrl)(const std::string& url, Endpoint& endpoint, std::string& why);
  // Gives target (its endpoint and timeout set) a connection among state.connections, found
  // or made: 0, -1 with why, -2 with why when this build cannot serve the kind. Called with
  // the lock held; talks to no device.
  int32_t (*attach)(SimState& state, Target& target, std::string& why);
  // Answers what needs no device (a parse, an address that cannot be, simulated memory):
  // true with call.result set. Called with the lock held.
  bool (*answer)(Target& target, const Request& request, OrlSimCall& call);
  // One transfer with the device, without the lock: the connection is the caller's until it
  // returns. Sets call.failure on a failure, call.moved and call.bytes on success.
  uint32_t (*transfer)(const LiveTarget& target, Connection& connection, const Request& request,
                       OrlSimCall& call);
  // Gives back what attach took (no call uses it now). Called with the lock held.
  void (*detach)(Target& target);
  // The target as a person names it; asked once, when the target is installed.
  void (*describe)(const Target& target, OrlSimTargetInfo& info);
  // How many bytes one element of a block at address moves; 0 for an address it does not take.
  uint32_t (*elementBytes)(const Target& target, const char* address);
};

extern const TargetKind kSimulatedKind;
extern const TargetKind kModbusTcpKind;
extern const TargetKind kModbusRtuKind;
extern const TargetKind kS7Kind;

// Waits (giving the lock up meanwhile) until no call uses the target's connection, then
// detaches whatever serves the target and leaves it uninstalled; lock holds the state's lock.
void DetachTarget(std::unique_lock<std::mutex>& lock, SimState& state, uint32_t target);

// Back to the start (every target detached, no injection, logs empty, echo on, no sink,
// copy-only off); lock holds the state's lock.
void ResetState(std::unique_lock<std::mutex>& lock, SimState& state);

// The kinds that URLs name, ending in a null entry.
extern const TargetKind* const kKinds[];

// The kind whose scheme url starts with; null when none.
const TargetKind* KindOfUrl(const std::string& url);

// "modbus-tcp://HOST[:PORT][/UNIT] or modbus-rtu:DEVICE[?...] or s7://...": every kind's URL
// form.
const std::string& UrlForms();

}  // namespace orlkit

#endif

// Kinds of target: simulated memory, and the devices that a URL names. Each kind is one row of
// operations in a file of its own, with the facts that a tool may know of it (orlkit_kinds.h)
// and its own record of what its URL names; a target slot holds its kind, chosen once under
// the state's lock, and every call goes through that row. A new kind of device is one new file
// and one new row of kKinds.
#ifndef ORLKIT_KINDS_TARGET_KIND_H
#define ORLKIT_KINDS_TARGET_KIND_H

#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#include "orlkit/links/request.h"
#include "orlkit/orlkit_kinds.h"
#include "orlkit/state/sim_state.h"

namespace orlkit {

struct TargetKind {
  const OrlKindFacts* facts;  // what a tool may know of it; facts->scheme starts its URLs
  // Reads url, which starts with the kind's scheme, into the kind's own record in endpoint;
  // false with why.
  bool (*readUrl)(const std::string& url, EndpointData& endpoint, std::string& why);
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
  // A survey's requests, each without the lock on the connection that the caller took, each
  // setting call.result and call.failure: the most units one read may carry (0 when the device
  // cannot say); one read of units of place's area from its start into bytes; the numbered
  // blocks of an area with their sizes (ORL_RESULT_REJECTED where the kind lists none).
  uint32_t (*requestUnits)(const LiveTarget& target, Connection& connection, OrlSimCall& call);
  void (*readUnits)(const LiveTarget& target, Connection& connection, const OrlPlace& place,
                    uint32_t units, uint8_t* bytes, OrlSimCall& call);
  void (*listBlocks)(const LiveTarget& target, Connection& connection, uint32_t area,
                     OrlBlock* blocks, uint32_t max, uint32_t& count, OrlSimCall& call);
};

extern const TargetKind kSimulatedKind;
extern const TargetKind kModbusTcpKind;
extern const TargetKind kModbusRtuKind;
extern const TargetKind kS7Kind;

// Every kind, ending in a null entry: those that URLs name first, in the order help lists them.
extern const TargetKind* const kKinds[];

// The kind whose scheme url starts with; null when none.
const TargetKind* KindOfUrl(const std::string& url);

// "modbus-tcp://HOST[:PORT][/UNIT] or modbus-rtu:DEVICE[?...] or s7://...": every kind's URL
// form.
const std::string& UrlForms();

// A kind's own record of what its URL names, placed in a target's endpoint bytes when the URL
// is read, and read back by the same kind.
template <typename Record>
void PlaceEndpoint(EndpointData& data, const Record& record) {
  static_assert(sizeof(Record) <= sizeof(data.bytes) && alignof(Record) <= alignof(EndpointData),
                "a kind's endpoint fits the bytes kept for it");
  static_assert(std::is_trivially_copyable_v<Record>, "an endpoint is copied as bytes");
  new (data.bytes) Record(record);
}

template <typename Record>
const Record& EndpointOf(const EndpointData& data) {
  return *std::launder(reinterpret_cast<const Record*>(data.bytes));
}

// Waits (giving the lock up meanwhile) until no call uses the target's connection, then
// detaches whatever serves the target and leaves it uninstalled; lock holds the state's lock.
void DetachTarget(std::unique_lock<std::mutex>& lock, SimState& state, uint32_t target);

// Back to the start (every target detached, no injection, logs empty, echo on, no sink,
// copy-only off); lock holds the state's lock.
void ResetState(std::unique_lock<std::mutex>& lock, SimState& state);

}  // namespace orlkit

#endif

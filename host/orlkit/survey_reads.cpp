// OrlLiveRequestUnits, OrlLiveRead and OrlLiveBlocks: a device's memory read as it lies, for a
// survey. Each takes the target's connection as a block call does (waiting, without the lock,
// while another call uses it) and makes its requests without the lock. Nothing here writes,
// and nothing is logged among the driver's calls.
#include <cstring>

#include "orlkit/kinds/target_kind.h"
#include "orlkit/state/sim_state.h"

namespace orlkit {
namespace {

// Takes target's connection for the caller, when a device serves target: its kind and what the
// transfer needs, with call describing what served it. Null with call.result set otherwise.
Connection* Take(std::unique_lock<std::mutex>& lock, SimState& state, uint32_t target,
                 const TargetKind*& kind, LiveTarget& live, OrlSimCall& call) {
  call.target = target;
  call.result = ORL_RESULT_NOT_INSTALLED;
  if (target >= ORL_SIM_TARGETS) return nullptr;
  for (;;) {
    Target& slot = state.targets[target];
    kind = slot.kind;
    if (kind == nullptr || kind->facts->scheme == nullptr || slot.connection == nullptr) {
      return nullptr;
    }
    call.served = slot.served;
    if (!slot.connection->busy) {
      slot.connection->busy = true;
      live = slot.live;
      return slot.connection;
    }
    state.connectionGivenBack.wait(lock);
  }
}

void GiveBack(std::unique_lock<std::mutex>& lock, SimState& state, Connection& connection) {
  lock.lock();
  connection.busy = false;
  state.connectionGivenBack.notify_all();
}

// Runs op on target's connection, without the lock; false with call.result set when no device
// serves target.
template <typename Op>
bool OnDevice(uint32_t target, OrlSimCall& call, Op op) {
  SimState& state = State();
  std::unique_lock<std::mutex> lock(state.mutex);
  const TargetKind* kind = nullptr;
  LiveTarget live;
  Connection* connection = Take(lock, state, target, kind, live, call);
  if (connection == nullptr) return false;
  lock.unlock();
  op(*kind, live, *connection);
  GiveBack(lock, state, *connection);
  return true;
}

}  // namespace
}  // namespace orlkit

extern "C" ORLKIT_API uint32_t OrlLiveRequestUnits(uint32_t target, OrlSimCall* call) {
  OrlSimCall record{};
  uint32_t units = 0;
  orlkit::OnDevice(
      target, record,
      [&](const orlkit::TargetKind& kind, orlkit::LiveTarget& live,
          orlkit::Connection& connection) { units = kind.requestUnits(live, connection, record); });
  if (call != nullptr) *call = record;
  return units;
}

extern "C" ORLKIT_API uint32_t OrlLiveRead(uint32_t target, const OrlPlace* place, uint32_t units,
                                           uint8_t* bytes, uint32_t size, OrlSimCall* call) {
  OrlSimCall record{};
  record.kind = ORL_SIM_READ;
  record.count = units;
  orlkit::OnDevice(
      target, record,
      [&](const orlkit::TargetKind& kind, orlkit::LiveTarget& live,
          orlkit::Connection& connection) {
        const OrlKindFacts& facts = *kind.facts;
        kind.facts->writeAddress(place, record.address, sizeof(record.address));
        const bool fits = place != nullptr && bytes != nullptr && units > 0 &&
                          place->area < facts.areaCount &&
                          uint64_t{place->start} + units <= facts.units &&
                          uint64_t{units} * facts.unitBytes <= size;
        if (!fits) {
          record.result = ORL_RESULT_REJECTED;
          return;
        }
        kind.readUnits(live, connection, *place, units, bytes, record);
        if (record.result == ORL_RESULT_DONE) {
          record.moved = units * facts.unitBytes;
          std::memcpy(record.bytes, bytes,
                      record.moved < sizeof(record.bytes) ? record.moved : sizeof(record.bytes));
        }
      });
  if (call != nullptr) *call = record;
  return record.result;
}

extern "C" ORLKIT_API uint32_t OrlLiveBlocks(uint32_t target, uint32_t area, OrlBlock* blocks,
                                             uint32_t max, uint32_t* count, OrlSimCall* call) {
  OrlSimCall record{};
  uint32_t listed = 0;
  orlkit::OnDevice(target, record,
                   [&](const orlkit::TargetKind& kind, orlkit::LiveTarget& live,
                       orlkit::Connection& connection) {
                     kind.listBlocks(live, connection, area, blocks, blocks != nullptr ? max : 0,
                                     listed, record);
                   });
  if (count != nullptr) *count = listed;
  if (call != nullptr) *call = record;
  return record.result;
}

// The one state of the stand-in host library, and taking targets out of it.
#include "orlkit/sim_state.h"

#include <cstring>

#include "orlkit/target_kind.h"

namespace orlkit {

SimState& State() {
  static SimState state;
  return state;
}

Connection* FreeConnection(SimState& state) {
  for (Connection& connection : state.connections) {
    if (connection.link == nullptr) return &connection;
  }
  return nullptr;
}

void DetachTarget(std::unique_lock<std::mutex>& lock, SimState& state, uint32_t target) {
  Target& slot = state.targets[target];
  // A call that uses the connection holds no lock: wait until it gives it back.
  while (slot.connection != nullptr && slot.connection->busy) {
    state.connectionGivenBack.wait(lock);
  }
  if (slot.kind != nullptr) slot.kind->detach(slot);
  slot.kind = nullptr;
}

void ResetState(std::unique_lock<std::mutex>& lock, SimState& state) {
  for (uint32_t target = 0; target < ORL_SIM_TARGETS; ++target) DetachTarget(lock, state, target);
  state.echo = true;
  state.logging = true;
  state.sink = nullptr;
  state.sinkContext = nullptr;
  state.messages.Clear();
  state.droppedKinds = 0;
  state.calls.Clear();
  std::memset(state.targets, 0, sizeof(state.targets));
  state.copyOnly.on.store(false, std::memory_order_release);
  state.copyOnly.memory.store(nullptr, std::memory_order_release);
}

}  // namespace orlkit

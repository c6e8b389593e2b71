// The one state of the stand-in host library.
#include "orlkit/sim_state.h"

#include <cstring>

namespace orlkit {

SimState& State() {
  static SimState state;
  return state;
}

void ResetState(SimState& state) {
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

// The one state of the stand-in host library.
#include "orlkit/state/sim_state.h"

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

}  // namespace orlkit

// OrlParseBlock, OrlReadBlock and OrlWriteBlock of the stand-in: each call is logged with its
// arguments, an injected result answers it first, and otherwise the kind that serves its
// target, chosen once under the lock. What a device must answer is asked without the lock,
// on the target's connection taken for the call, so that a slow device holds up only the
// calls that wait for that same device.
#include <cstring>

#include "orlkit/kinds/target_kind.h"
#include "orlkit/state/sim_state.h"

namespace orlkit {
namespace {

void CopyText(char* out, std::size_t size, const char* text) {
  std::size_t used = 0;
  while (text[used] != '\0' && used + 1 < size) {
    out[used] = text[used];
    ++used;
  }
  out[used] = '\0';
}

bool TakeInjection(Target& target, uint32_t kind, uint32_t& result) {
  for (uint32_t slot : {kind, static_cast<uint32_t>(ORL_SIM_ANY_CALL)}) {
    Injection& injection = target.injections[slot];
    if (!injection.active) continue;
    result = injection.result;
    if (injection.timesLeft > 0 && --injection.timesLeft == 0) injection.active = false;
    return true;
  }
  return false;
}

// Copy-only mode: the least a target driver can do.
uint32_t CopyOnly(const CopyOnlyMode& mode, uint32_t kind, uint32_t count, char* buffer) {
  uint8_t* memory = mode.memory.load(std::memory_order_acquire);
  uint64_t bytes = uint64_t{count} * mode.elementSize.load(std::memory_order_relaxed);
  if (bytes > ORL_SIM_MAX_TRANSFER) bytes = ORL_SIM_MAX_TRANSFER;
  if (memory == nullptr) return ORL_RESULT_DONE;
  if (kind == ORL_SIM_READ) std::memcpy(buffer, memory, bytes);
  if (kind == ORL_SIM_WRITE) std::memcpy(memory, buffer, bytes);
  return ORL_RESULT_DONE;
}

// Decides the call under the lock where nothing waits for a device; else takes the target's
// connection (waiting, without the lock, while another call uses it) and returns it, with the
// kind and the live target that the call must use outside the lock.
Connection* Decide(std::unique_lock<std::mutex>& lock, SimState& state, uint8_t target,
                   const Request& request, OrlSimCall& call, const TargetKind*& kind,
                   LiveTarget& live) {
  Target& slot = state.targets[target];
  for (;;) {
    if (TakeInjection(slot, request.kind, call.result)) return nullptr;
    kind = slot.kind;
    if (kind == nullptr) {
      call.result = ORL_RESULT_NOT_INSTALLED;
      return nullptr;
    }
    call.served = slot.served;
    if (kind->answer(slot, request, call)) return nullptr;
    Connection* connection = slot.connection;
    if (!connection->busy) {
      connection->busy = true;
      live = slot.live;
      return connection;
    }
    // Another call uses the device: wait, then decide afresh (the target may have changed).
    state.connectionGivenBack.wait(lock);
  }
}

uint32_t Call(uint32_t kind, uint32_t mode, uint8_t target, const char* address, uint32_t count,
              char* buffer, uint32_t last) {
  SimState& state = State();
  if (state.copyOnly.on.load(std::memory_order_acquire)) {
    return CopyOnly(state.copyOnly, kind, count, buffer);
  }
  OrlSimCall call{};
  call.kind = kind;
  call.mode = mode;
  call.target = target;
  CopyText(call.address, sizeof(call.address), address);
  call.count = count;
  call.last = last;
  const Request request{kind, address, count, buffer};
  std::unique_lock<std::mutex> lock(state.mutex);
  const TargetKind* served = nullptr;
  LiveTarget live;
  Connection* connection = Decide(lock, state, target, request, call, served, live);
  if (connection != nullptr) {
    lock.unlock();
    call.result = served->transfer(live, *connection, request, call);
    lock.lock();
    connection->busy = false;
    state.connectionGivenBack.notify_all();
  }
  state.calls.Append() = call;
  return call.result;
}

}  // namespace
}  // namespace orlkit

extern "C" ORLKIT_API uint32_t ZEL_STDCALL OrlParseBlock(uint32_t mode, uint8_t target,
                                                         const char* address, uint32_t count) {
  return orlkit::Call(ORL_SIM_PARSE, mode, target, address, count, nullptr, 0);
}

extern "C" ORLKIT_API uint32_t ZEL_STDCALL OrlReadBlock(uint32_t mode, uint8_t target,
                                                        const char* address, uint32_t count,
                                                        char* buffer, uint32_t last) {
  return orlkit::Call(ORL_SIM_READ, mode, target, address, count, buffer, last);
}

extern "C" ORLKIT_API uint32_t ZEL_STDCALL OrlWriteBlock(uint32_t mode, uint8_t target,
                                                         const char* address, uint32_t count,
                                                         char* buffer) {
  return orlkit::Call(ORL_SIM_WRITE, mode, target, address, count, buffer, 0);
}

extern "C" ORLKIT_API void OrlSimSetCopyOnly(int32_t on, uint8_t* memory, uint32_t elementSize) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.copyOnly.elementSize.store(elementSize, std::memory_order_relaxed);
  state.copyOnly.memory.store(memory, std::memory_order_release);
  state.copyOnly.on.store(on != 0, std::memory_order_release);
}

extern "C" ORLKIT_API uint32_t OrlSimCallCount(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.calls.Count();
}

extern "C" ORLKIT_API int32_t OrlSimCallAt(uint32_t index, OrlSimCall* out) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.calls.At(index, *out) ? 1 : 0;
}

extern "C" ORLKIT_API void OrlSimClearCalls(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.calls.Clear();
}

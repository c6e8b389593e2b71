// The simulated target drivers behind OrlParseBlock, OrlReadBlock and OrlWriteBlock. A target
// keeps named memory areas; an address names an area, a read copies count elements of the
// target's element size out of it and a write copies them in, never beyond the area and never
// more than 80 bytes. Every call is logged with its arguments, and any result can be injected.
// A target number attached to real equipment is served by live_target.h instead.
#include <cstring>

#include "orlkit/live_target.h"
#include "orlkit/sim_state.h"

namespace orlkit {

namespace {

// Copies text into out, cut to size - 1 characters and always NUL-terminated; size must be at
// least 1.
void CopyName(char* out, std::size_t size, const char* text) {
  std::size_t used = 0;
  while (text[used] != '\0' && used + 1 < size) {
    out[used] = text[used];
    ++used;
  }
  out[used] = '\0';
}

Area* FindArea(Target& target, const char* name) {
  for (Area& area : target.areas) {
    // A free slot has an empty name and is never matched, so an empty name finds nothing.
    if (area.name[0] != '\0' && std::strcmp(area.name, name) == 0) {
      return &area;
    }
  }
  return nullptr;
}

bool TakeInjection(Target& target, uint32_t kind, uint32_t& result) {
  // The slot for this call's kind is tried before the ORL_SIM_ANY_CALL slot, so a kind's own
  // injection wins over one set for any call.
  for (uint32_t slot : {kind, static_cast<uint32_t>(ORL_SIM_ANY_CALL)}) {
    Injection& injection = target.injections[slot];
    if (!injection.active) continue;
    result = injection.result;
    // A times of 0 never counts down, so the injection holds until cleared. With times 2, the
    // second call brings timesLeft to 0 and switches it off.
    if (injection.timesLeft > 0 && --injection.timesLeft == 0) injection.active = false;
    return true;
  }
  return false;
}

// Decides one block call to a simulated target; buffer is null for a parse. Called with the
// lock held.
uint32_t ServeSimulated(uint32_t kind, Target& target, const char* address, uint32_t count,
                        char* buffer, OrlSimCall& call) {
  // An uninstalled target answers every kind with ORL_RESULT_NOT_INSTALLED, before any area
  // lookup; its areas are kept.
  if (!target.installed) return ORL_RESULT_NOT_INSTALLED;
  Area* area = FindArea(target, address);
  const uint64_t bytes = uint64_t{count} * target.elementSize;
  // An unknown area fails reads and writes; acceptAll lets only a parse through.
  if (area == nullptr) {
    return kind == ORL_SIM_PARSE && target.acceptAll ? ORL_RESULT_DONE : ORL_RESULT_REJECTED;
  }
  // Both checks are on count times the element size, and a parse is judged by the same rule: count
  // 6 with 2-byte elements is 12 bytes and fails on an area of size 10.
  if (bytes > area->size || bytes > ORL_SIM_MAX_TRANSFER) return ORL_RESULT_REJECTED;
  if (kind == ORL_SIM_READ) std::memcpy(buffer, area->memory, bytes);
  if (kind == ORL_SIM_WRITE) std::memcpy(area->memory, buffer, bytes);
  // A parse leaves moved at 0. For a read or write the logged bytes are the transfer's own, which
  // the check above bounds by ORL_SIM_MAX_TRANSFER.
  if (buffer != nullptr) {
    std::memcpy(call.bytes, buffer, bytes);
    call.moved = static_cast<uint32_t>(bytes);
  }
  return ORL_RESULT_DONE;
}

// Copy-only mode: the least a target driver can do.
uint32_t CopyOnly(const CopyOnlyMode& mode, uint32_t kind, uint32_t count, char* buffer) {
  // Neither the lock nor the target is used, so every target shares the one memory. A count that
  // is too large is clamped to ORL_SIM_MAX_TRANSFER bytes, not refused.
  uint8_t* memory = mode.memory.load(std::memory_order_acquire);
  uint64_t bytes = uint64_t{count} * mode.elementSize.load(std::memory_order_relaxed);
  if (bytes > ORL_SIM_MAX_TRANSFER) bytes = ORL_SIM_MAX_TRANSFER;
  // With no memory set, every call succeeds and moves nothing.
  if (memory == nullptr) return ORL_RESULT_DONE;
  if (kind == ORL_SIM_READ) std::memcpy(buffer, memory, bytes);
  if (kind == ORL_SIM_WRITE) std::memcpy(memory, buffer, bytes);
  return ORL_RESULT_DONE;
}

uint32_t Call(uint32_t kind, uint32_t mode, uint8_t target, const char* address, uint32_t count,
              char* buffer, uint32_t last) {
  SimState& state = State();
  // Copy-only mode is checked before anything else, so its calls are neither logged nor subject to
  // injections.
  if (state.copyOnly.on.load(std::memory_order_acquire)) {
    return CopyOnly(state.copyOnly, kind, count, buffer);
  }
  OrlSimCall call{};
  call.kind = kind;
  call.mode = mode;
  call.target = target;
  CopyName(call.address, sizeof(call.address), address);
  call.count = count;
  call.last = last;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    Target& slot = state.targets[target];
    // Injections are taken before the target's own answer and apply to live targets as well. Each
    // one taken is logged like any other result.
    bool decided = TakeInjection(slot, kind, call.result);
    if (!decided && !IsLiveTarget(target)) {
      call.result = ServeSimulated(kind, slot, address, count, buffer, call);
      decided = true;
    }
    if (decided) {
      state.calls.Append() = call;
      return call.result;
    }
  }
  // A live target answers without the stand-in's lock, so that a slow device holds up no one
  // else.
  call.result = ServeLive(kind, target, address, count, buffer, call);
  // The lock is taken again only to log, so live calls enter the log in the order they finished.
  std::lock_guard<std::mutex> lock(state.mutex);
  state.calls.Append() = call;
  return call.result;
}

}  // namespace
}  // namespace orlkit

extern "C" ORLKIT_API uint32_t ZEL_STDCALL OrlParseBlock(uint32_t mode, uint8_t target,
                                                         const char* address, uint32_t count) {
  // A parse passes no buffer and no last; the null buffer is what keeps ServeSimulated from
  // copying.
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

extern "C" ORLKIT_API int32_t OrlSimInstall(uint32_t target, uint32_t elementSize,
                                            int32_t acceptAll) {
  if (target >= ORL_SIM_TARGETS) return -1;
  // Element sizes other than 1, 2 and 4 are refused before any state is touched.
  if (elementSize != 1 && elementSize != 2 && elementSize != 4) return -1;
  // DetachLiveTarget runs before this function takes the mutex.
  orlkit::DetachLiveTarget(target);  // a target is simulated or live, never both
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  orlkit::Target& slot = state.targets[target];
  // Reinstalling keeps the target's areas and injections; only these three fields change.
  slot.installed = true;
  slot.acceptAll = acceptAll != 0;
  slot.elementSize = elementSize;
  return 0;
}

extern "C" ORLKIT_API void OrlSimUninstall(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return;
  orlkit::DetachLiveTarget(target);
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Only installed is cleared. The areas stay, later calls get ORL_RESULT_NOT_INSTALLED, and
  // OrlSimElementSize returns 0.
  state.targets[target].installed = false;
}

extern "C" ORLKIT_API int32_t OrlSimAttachModbusTcp(uint32_t target, const char* host,
                                                    uint32_t port, uint32_t unit,
                                                    uint32_t timeoutMs) {
  return orlkit::AttachModbusTcp(target, host, port, unit, timeoutMs);
}

extern "C" ORLKIT_API int32_t OrlSimAttachModbusRtu(uint32_t target, const char* device,
                                                    uint32_t baud, char parity, uint32_t dataBits,
                                                    uint32_t stopBits, uint32_t unit,
                                                    uint32_t timeoutMs) {
  return orlkit::AttachModbusRtu(target, device, baud, parity, dataBits, stopBits, unit, timeoutMs);
}

extern "C" ORLKIT_API uint32_t OrlSimElementSize(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return 0;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const orlkit::Target& slot = state.targets[target];
  return slot.installed ? slot.elementSize : 0;
}

extern "C" ORLKIT_API uint8_t* OrlSimAddArea(uint32_t target, const char* name, uint32_t size) {
  // The name must be non-empty and shorter than ORL_SIM_AREA_NAME, leaving room for its NUL, and
  // size at most ORL_SIM_AREA_SIZE.
  if (target >= ORL_SIM_TARGETS || name == nullptr || name[0] == '\0' ||
      std::strlen(name) >= ORL_SIM_AREA_NAME || size > ORL_SIM_AREA_SIZE) {
    return nullptr;
  }
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  orlkit::Target& slot = state.targets[target];
  orlkit::Area* area = orlkit::FindArea(slot, name);
  // An existing name reuses its slot. A new name takes the first free slot, or gets null when none
  // is left.
  if (area == nullptr) {
    for (orlkit::Area& free : slot.areas) {
      if (free.name[0] == '\0') {
        area = &free;
        break;
      }
    }
    if (area == nullptr) return nullptr;
    orlkit::CopyName(area->name, sizeof(area->name), name);
  }
  area->size = size;
  // The whole buffer is zeroed, not just size bytes, on every add, including a re-add of a known
  // name.
  std::memset(area->memory, 0, sizeof(area->memory));
  // The pointer outlives the lock: callers such as ReadEveryWay fill it without holding the mutex.
  return area->memory;
}

extern "C" ORLKIT_API uint8_t* OrlSimFindArea(uint32_t target, const char* name, uint32_t* size) {
  if (target >= ORL_SIM_TARGETS || name == nullptr) return nullptr;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  orlkit::Area* area = orlkit::FindArea(state.targets[target], name);
  if (area == nullptr) return nullptr;
  if (size != nullptr) *size = area->size;
  return area->memory;
}

extern "C" ORLKIT_API void OrlSimInject(uint32_t kind, uint32_t target, uint32_t result,
                                        uint32_t times) {
  if (target >= ORL_SIM_TARGETS || kind > ORL_SIM_WRITE) return;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.targets[target].injections[kind] = orlkit::Injection{true, result, times};
}

extern "C" ORLKIT_API void OrlSimClearInjections(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (orlkit::Target& target : state.targets) {
    for (orlkit::Injection& injection : target.injections) injection = orlkit::Injection{};
  }
}

extern "C" ORLKIT_API void OrlSimSetCopyOnly(int32_t on, uint8_t* memory, uint32_t elementSize) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // elementSize and memory are stored before on, and on with release order, so a Call that loads
  // on as true with acquire sees both.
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

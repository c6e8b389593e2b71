// Which kind serves each target: attaching a live target by its URL, removing a target or all
// of them, and the results injected in place of any kind's.
#include <cstring>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/target_kind.h"
#include "orlkit/state/sim_state.h"

namespace orlkit {

// Needs the lock held and a target below ORL_SIM_TARGETS, which its callers check. Only the kind
// and what it served are cleared; slot.live and the injections stay as they are.
void DetachTarget(std::unique_lock<std::mutex>& lock, SimState& state, uint32_t target) {
  Target& slot = state.targets[target];
  // A call that uses the connection holds no lock: wait until it gives it back.
  while (slot.connection != nullptr && slot.connection->busy) {
    state.connectionGivenBack.wait(lock);
  }
  // A slot that never had a kind, or was already detached, returns here, after the wait above.
  if (slot.kind == nullptr) return;
  slot.kind->detach(slot);
  slot.kind = nullptr;
  slot.served = OrlSimTargetInfo{};
}

namespace {

// Whether a target is as a reset leaves it. Reading one that no call used costs no memory: its
// pages stay unwritten (most of the 256 targets of a program never are).
bool Untouched(const Target& target) {
  static const Target zero{};
  return std::memcmp(&target, &zero, sizeof(Target)) == 0;
}

}  // namespace

// Every target is detached first, each one waiting for any connection still in use, and only then
// are the slots zeroed.
void ResetState(std::unique_lock<std::mutex>& lock, SimState& state) {
  for (uint32_t target = 0; target < ORL_SIM_TARGETS; ++target) DetachTarget(lock, state, target);
  state.echo = true;
  state.logging = true;
  state.sink = nullptr;
  state.sinkContext = nullptr;
  state.messages.Clear();
  state.droppedKinds = 0;
  state.calls.Clear();
  for (Target& target : state.targets) {
    if (!Untouched(target)) std::memset(&target, 0, sizeof(target));
  }
  // Copy-only mode is switched off before its memory pointer is cleared, the reverse of the order
  // in which OrlSimSetCopyOnly stores them.
  state.copyOnly.on.store(false, std::memory_order_release);
  state.copyOnly.memory.store(nullptr, std::memory_order_release);
}

namespace {

// Copies at most size - 1 characters and always ends out with a NUL: a why of 10 characters with
// size 4 gives its first 3. A null out or a zero size writes nothing.
void Tell(const std::string& why, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  const std::size_t length = why.size() < size - 1 ? why.size() : size - 1;
  std::memcpy(out, why.data(), length);
  out[length] = '\0';
}

// Reads url with the kind it names; null with why when none takes it.
const TargetKind* ReadUrl(const std::string& url, EndpointData& endpoint, std::string& why) {
  // KindOfUrl picks the kind from url alone. That kind's readUrl then fills endpoint, or puts into
  // why what it rejected.
  const TargetKind* kind = KindOfUrl(url);
  if (kind == nullptr) {
    why = QuoteText(url) + " is not a target URL: " + UrlForms();
    return nullptr;
  }
  return kind->readUrl(url, endpoint, why) ? kind : nullptr;
}

}  // namespace
}  // namespace orlkit

// Only parses url and touches no target or lock. Returns 0 when a kind reads it, else -1 with the
// reason cut to fit why. A null url is read as an empty one.
extern "C" ORLKIT_API int32_t OrlLiveCheck(const char* url, char* why, uint32_t whySize) {
  orlkit::EndpointData endpoint{};
  std::string said;
  if (orlkit::ReadUrl(url != nullptr ? url : "", endpoint, said) != nullptr) return 0;
  orlkit::Tell(said, why, whySize);
  return -1;
}

extern "C" ORLKIT_API int32_t OrlLiveAttach(uint32_t target, const char* url, uint32_t timeoutMs,
                                            char* why, uint32_t whySize) {
  std::string said;
  // Checked before any parsing or locking: a zero timeout is refused along with an out-of-range
  // target.
  if (target >= ORL_SIM_TARGETS || timeoutMs == 0) {
    orlkit::Tell("no such target, or no time to wait", why, whySize);
    return -1;
  }
  orlkit::EndpointData endpoint{};
  // The URL is read before the lock is taken, so a URL no kind takes leaves every target as it
  // was.
  const orlkit::TargetKind* kind = orlkit::ReadUrl(url != nullptr ? url : "", endpoint, said);
  if (kind == nullptr) {
    orlkit::Tell(said, why, whySize);
    return -1;
  }
  orlkit::SimState& state = orlkit::State();
  std::unique_lock<std::mutex> lock(state.mutex);
  // Any kind already serving target is detached first, once any call using its connection has
  // given it back.
  orlkit::DetachTarget(lock, state, target);
  orlkit::Target& slot = state.targets[target];
  // live is set before the kind's attach, which receives the slot.
  slot.live = orlkit::LiveTarget{endpoint, timeoutMs};
  const int32_t attached = kind->attach(state, slot, said);
  // On failure the kind's own nonzero result is returned and slot.kind stays null, so no kind
  // serves the target.
  if (attached != 0) {
    orlkit::Tell(said, why, whySize);
    return attached;
  }
  slot.kind = kind;
  // served, filled here, is what Take in survey_reads.cpp copies into each live call's record.
  slot.kind->describe(slot, slot.served);
  return 0;
}

extern "C" ORLKIT_API const char* OrlLiveUrlForms(void) { return orlkit::UrlForms().c_str(); }

extern "C" ORLKIT_API uint32_t OrlSimElementBytes(uint32_t target, const char* address) {
  if (target >= ORL_SIM_TARGETS || address == nullptr) return 0;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const orlkit::Target& slot = state.targets[target];
  // Returns 0 when no kind is attached; ElementMismatch reads 0 as the target being unable to
  // tell.
  return slot.kind != nullptr ? slot.kind->elementBytes(slot, address) : 0;
}

extern "C" ORLKIT_API uint32_t OrlSimTargetKind(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return ORL_SIM_KIND_NONE;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const orlkit::Target& slot = state.targets[target];
  return slot.kind != nullptr ? slot.kind->facts->kind : uint32_t{ORL_SIM_KIND_NONE};
}

extern "C" ORLKIT_API int32_t OrlSimTargetServed(uint32_t target, OrlSimTargetInfo* info) {
  if (target >= ORL_SIM_TARGETS || info == nullptr) return 0;
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const orlkit::Target& slot = state.targets[target];
  if (slot.kind == nullptr) return 0;
  *info = slot.served;
  return 1;
}

extern "C" ORLKIT_API void OrlSimUninstall(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return;
  orlkit::SimState& state = orlkit::State();
  std::unique_lock<std::mutex> lock(state.mutex);
  orlkit::DetachTarget(lock, state, target);
}

extern "C" ORLKIT_API void OrlSimInject(uint32_t kind, uint32_t target, uint32_t result,
                                        uint32_t times) {
  // Kinds above ORL_SIM_WRITE are ignored, and a new injection replaces the earlier one of the
  // same kind. With times 0 it holds until cleared, as TakeInjection counts.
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

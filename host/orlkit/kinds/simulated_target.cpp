// Simulated target drivers: a target keeps named memory areas; an address names an area, a
// read copies count elements of the target's element size out of it and a write copies them
// in, never beyond the area and never more than 80 bytes. Served under the state's lock, as
// the memory is the state's.
#include <cstring>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/target_kind.h"

namespace orlkit {
namespace {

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
    if (area.name[0] != '\0' && std::strcmp(area.name, name) == 0) {
      return &area;
    }
  }
  return nullptr;
}

bool Serve(Target& target, const Request& request, OrlSimCall& call) {
  Area* area = FindArea(target, request.address);
  const uint64_t bytes = uint64_t{request.count} * target.elementSize;
  if (area == nullptr) {
    call.result =
        request.kind == ORL_SIM_PARSE && target.acceptAll ? ORL_RESULT_DONE : ORL_RESULT_REJECTED;
    return true;
  }
  if (bytes > area->size || bytes > ORL_SIM_MAX_TRANSFER) {
    call.result = ORL_RESULT_REJECTED;
    return true;
  }
  if (request.kind == ORL_SIM_READ) std::memcpy(request.buffer, area->memory, bytes);
  if (request.kind == ORL_SIM_WRITE) std::memcpy(area->memory, request.buffer, bytes);
  if (request.buffer != nullptr) {
    std::memcpy(call.bytes, request.buffer, bytes);
    call.moved = static_cast<uint32_t>(bytes);
  }
  call.result = ORL_RESULT_DONE;
  return true;
}

// Simulated targets are installed (OrlSimInstall), not named by a URL, and hold no device:
// every call is answered from memory, so no transfer, connection or endpoint is ever asked for.
bool ReadUrl(const std::string& url, EndpointData&, std::string& why) {
  why = QuoteText(url) + ": simulated targets are installed, not named by a URL";
  return false;
}

int32_t Attach(SimState&, Target&, std::string& why) {
  why = "a simulated target holds no device to attach";
  return -1;
}

uint32_t Transfer(const LiveTarget&, Connection&, const Request&, OrlSimCall&) {
  return ORL_RESULT_NOT_INSTALLED;
}

// A simulated target keeps its areas when it is uninstalled, for a later install.
void Detach(Target&) {}

void Describe(const Target&, OrlSimTargetInfo& info) { info.kind = ORL_SIM_KIND_SIMULATED; }

// Every address of a simulated target moves elements of the target's element size.
uint32_t ElementBytes(const Target& target, const char*) { return target.elementSize; }

// A simulated target is no device to survey.
uint32_t RequestUnits(const LiveTarget&, Connection&, OrlSimCall& call) {
  call.result = ORL_RESULT_NOT_INSTALLED;
  return 0;
}

void ReadUnits(const LiveTarget&, Connection&, const OrlPlace&, uint32_t, uint8_t*,
               OrlSimCall& call) {
  call.result = ORL_RESULT_NOT_INSTALLED;
}

void ListBlocks(const LiveTarget&, Connection&, uint32_t, OrlBlock*, uint32_t, uint32_t& count,
                OrlSimCall& call) {
  count = 0;
  call.result = ORL_RESULT_REJECTED;
}

// An area's name is the whole address, and an element is the target's: no form to choose.
const OrlForm kForms[] = {{"", 0, 1, -1}};

int32_t ReadPlace(const char*, OrlPlace*) { return 0; }

uint32_t WritePlace(const OrlPlace*, char*, uint32_t) { return 0; }

constexpr OrlKindFacts kFacts = {
    ORL_SIM_KIND_SIMULATED,                                                         // kind
    "simulated",                                                                    // name
    nullptr,                                                                        // scheme
    "",                                                                             // urlForm
    "",                                                                             // urlShort
    "",                                                                             // urlDefaults
    "simulated memory",                                                             // family
    "simulated memory",                                                             // devices
    "the target",                                                                   // device
    "docs/scenario.md",                                                             // doc
    "",                                                                             // listener
    0,                                                                              // connects
    "",                                                                             // silentCheck
    "the target rejects the address (no such area, or not that many bytes in it)",  // rejected
    nullptr,                                                                        // exception
    "the name of one of its areas",                                                 // addressNoun
    "the name of one of the target's areas",                                        // addressSyntax
    "an area's name",                                                               // addressHint
    "elements",                                                                     // unitWords
    "the area's end",                                                               // lastUnit
    0,                                                                              // unitBytes
    ORL_SIM_AREA_SIZE,                                                              // units
    nullptr,                                                                        // areas
    0,                                                                              // areaCount
    kForms,                                                                         // forms
    1,                                                                              // formCount
    ReadPlace,                                                                      // readAddress
    WritePlace,                                                                     // writeAddress
    nullptr,                                                                        // stringHeader
    nullptr,               // stringHeaderKind
    ORL_SIM_MAX_TRANSFER,  // unitsPerRequest
    0,                     // listsBlocks
    0,                     // surveyUnits
    1,                     // textAlignment
};

SimState& LockedState(std::unique_lock<std::mutex>& lock) {
  SimState& state = State();
  lock = std::unique_lock<std::mutex>(state.mutex);
  return state;
}

}  // namespace

const TargetKind kSimulatedKind = {
    &kFacts,       // facts
    ReadUrl,       // readUrl
    Attach,        // attach
    Serve,         // answer: every call, from memory
    Transfer,      // transfer
    Detach,        // detach
    Describe,      // describe
    ElementBytes,  // elementBytes
    RequestUnits,  // requestUnits
    ReadUnits,     // readUnits
    ListBlocks,    // listBlocks
};

}  // namespace orlkit

extern "C" ORLKIT_API int32_t OrlSimInstall(uint32_t target, uint32_t elementSize,
                                            int32_t acceptAll) {
  if (target >= ORL_SIM_TARGETS) return -1;
  if (elementSize != 1 && elementSize != 2 && elementSize != 4) return -1;
  std::unique_lock<std::mutex> lock;
  orlkit::SimState& state = orlkit::LockedState(lock);
  orlkit::DetachTarget(lock, state, target);  // simulated or live, never both
  orlkit::Target& slot = state.targets[target];
  slot.kind = &orlkit::kSimulatedKind;
  slot.acceptAll = acceptAll != 0;
  slot.elementSize = elementSize;
  slot.kind->describe(slot, slot.served);
  return 0;
}

extern "C" ORLKIT_API uint32_t OrlSimElementSize(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return 0;
  std::unique_lock<std::mutex> lock;
  const orlkit::Target& slot = orlkit::LockedState(lock).targets[target];
  return slot.kind == &orlkit::kSimulatedKind ? slot.elementSize : 0;
}

extern "C" ORLKIT_API uint8_t* OrlSimAddArea(uint32_t target, const char* name, uint32_t size) {
  if (target >= ORL_SIM_TARGETS || name == nullptr || name[0] == '\0' ||
      std::strlen(name) >= ORL_SIM_AREA_NAME || size > ORL_SIM_AREA_SIZE) {
    return nullptr;
  }
  std::unique_lock<std::mutex> lock;
  orlkit::Target& slot = orlkit::LockedState(lock).targets[target];
  orlkit::Area* area = orlkit::FindArea(slot, name);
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
  std::memset(area->memory, 0, sizeof(area->memory));
  return area->memory;
}

extern "C" ORLKIT_API uint8_t* OrlSimFindArea(uint32_t target, const char* name, uint32_t* size) {
  if (target >= ORL_SIM_TARGETS || name == nullptr) return nullptr;
  std::unique_lock<std::mutex> lock;
  orlkit::Area* area = orlkit::FindArea(orlkit::LockedState(lock).targets[target], name);
  if (area == nullptr) return nullptr;
  if (size != nullptr) *size = area->size;
  return area->memory;
}

// The table of kinds, and how a tool and the stand-in find a kind: by a URL's scheme, by its
// number, or in turn.
#include <cstring>

#include "orlkit/kinds/target_kind.h"

namespace orlkit {

const TargetKind* const kKinds[] = {
    &kModbusTcpKind,  // modbus-tcp://
    &kModbusRtuKind,  // modbus-rtu:
    &kS7Kind,         // s7://
    &kSimulatedKind,  // installed, not named by a URL
    nullptr,
};

const TargetKind* KindOfUrl(const std::string& url) {
  for (const TargetKind* const* kind = kKinds; *kind != nullptr; ++kind) {
    const char* scheme = (*kind)->facts->scheme;
    if (scheme != nullptr && url.compare(0, std::strlen(scheme), scheme) == 0) return *kind;
  }
  return nullptr;
}

const std::string& UrlForms() {
  static const std::string forms = [] {
    std::string text;
    for (const TargetKind* const* kind = kKinds; *kind != nullptr; ++kind) {
      if ((*kind)->facts->scheme == nullptr) continue;
      text += (text.empty() ? "" : " or ") + std::string((*kind)->facts->urlForm);
    }
    return text;
  }();
  return forms;
}

}  // namespace orlkit

extern "C" ORLKIT_API const OrlKindFacts* OrlKindAt(uint32_t index) {
  constexpr uint32_t kCount = sizeof(orlkit::kKinds) / sizeof(orlkit::kKinds[0]) - 1;
  return index < kCount ? orlkit::kKinds[index]->facts : nullptr;
}

extern "C" ORLKIT_API const OrlKindFacts* OrlKindOf(uint32_t kind) {
  for (const orlkit::TargetKind* const* row = orlkit::kKinds; *row != nullptr; ++row) {
    if ((*row)->facts->kind == kind) return (*row)->facts;
  }
  return nullptr;
}

extern "C" ORLKIT_API const OrlKindFacts* OrlKindOfUrl(const char* url) {
  const orlkit::TargetKind* kind = orlkit::KindOfUrl(url != nullptr ? url : "");
  return kind != nullptr ? kind->facts : nullptr;
}

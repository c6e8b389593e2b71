// A device that a --target names, as the stand-in describes it once attached: what every
// command that reads devices records of it.
#ifndef ZELHOST_RECORDS_DEVICE_RECORD_H
#define ZELHOST_RECORDS_DEVICE_RECORD_H

#include <cstdint>
#include <string>

#include "orlkit/orlkit_kinds.h"

namespace zelhost {

struct DeviceRecord {
  uint32_t target = 0;
  std::string url;
  std::string kind;    // the kind's name, as its row gives it
  std::string device;  // where it is, as the kind describes it: an address and port, a serial
                       // line and its settings, the place of a controller
  uint32_t unit = 0;   // the unit it answers as, where its kind has units; else 0
  uint32_t timeoutMs = 0;
};

// The record of the device that serves target, named by url.
inline DeviceRecord DeviceRecordOf(uint32_t target, const std::string& url, uint32_t timeoutMs) {
  DeviceRecord device;
  device.target = target;
  device.url = url;
  device.timeoutMs = timeoutMs;
  OrlSimTargetInfo info{};
  if (OrlSimTargetServed(target, &info) != 0) {
    const OrlKindFacts* kind = OrlKindOf(info.kind);
    device.kind = kind != nullptr ? kind->name : "";
    device.device = info.device;
    device.unit = info.unit;
  }
  return device;
}

}  // namespace zelhost

#endif

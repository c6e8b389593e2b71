// Targets served by real equipment instead of simulated memory. The block calls reach a live
// target exactly as they reach a simulated one; what differs lives in one file per kind of
// equipment (today Modbus TCP and RTU), and a build without that kind's library answers that it has
// none.
#ifndef ORLKIT_LIVE_TARGET_H
#define ORLKIT_LIVE_TARGET_H

#include "orlkit/orlkit_sim.h"

namespace orlkit {

// Serves target by the device at host:port, unit; every connect and response is bounded by
// timeoutMs. Replaces an earlier live target of that number. 0, -1 for an impossible request,
// -2 when the build has no Modbus support.
int32_t AttachModbusTcp(uint32_t target, const char* host, uint32_t port, uint32_t unit,
                        uint32_t timeoutMs);
// The same over Modbus RTU, on a serial line that targets of one device and settings share.
int32_t AttachModbusRtu(uint32_t target, const char* device, uint32_t baud, char parity,
                        uint32_t dataBits, uint32_t stopBits, uint32_t unit, uint32_t timeoutMs);
bool IsLiveTarget(uint32_t target);
void DetachLiveTarget(uint32_t target);  // closes its connection; nothing for a simulated one

// One block call to a live target, made without the stand-in's lock (each live target has a
// lock of its own). buffer is null for a parse. Fills call.moved and call.bytes with what
// moved between the buffer and the device.
uint32_t ServeLive(uint32_t kind, uint8_t target, const char* address, uint32_t count, char* buffer,
                   OrlSimCall& call);

}  // namespace orlkit

#endif

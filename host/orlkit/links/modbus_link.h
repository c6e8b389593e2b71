// The one room that talks to libmodbus: a Modbus context over a TCP connection that we open
// ourselves or over a serial line, and one request on it for a block of a gate. The Modbus
// kinds (TCP and RTU) share it; a build without libmodbus has the same functions, which
// answer that there is no Modbus support.
#ifndef ORLKIT_MODBUS_LINK_H
#define ORLKIT_MODBUS_LINK_H

#include <cstdint>

#include "orlkit/grammar/modbus_address.h"
#include "orlkit/links/request.h"
#include "orlkit/orlkit_sim.h"

namespace orlkit {

// Whether this build can talk Modbus at all, and what an attachment is told when it cannot.
bool ModbusAvailable();
constexpr char kNoModbusSupport[] =
    "this build has no Modbus support (it was built without libmodbus)";

// A context for TCP whose socket the caller opens and hands over with UseSocket; null when
// none can be made.
void* NewModbusTcp(const char* host, const char* service);
// A context for a serial line (device as the system names it, \\.\COM12 included).
void* NewModbusRtu(const char* device, uint32_t baud, char parity, uint32_t dataBits,
                   uint32_t stopBits);
void UseSocket(void* link, int socket);
// Opens the serial line; false with errno set.
bool OpenLine(void* link);
void CloseLink(void* link);
void FreeLink(void* link);

// One Modbus request to unit for a read or write whose address the target has judged (see
// AnswerWithoutDevice), its answer waited for timeoutMs at most: the block moves between the
// buffer and the registers, and into call.bytes and call.moved. False with errno (or the
// socket's error) set.
bool ModbusRequest(void* link, uint32_t unit, uint32_t timeoutMs, const Request& request,
                   OrlSimCall& call);

// One request that reads count registers from first (input registers where input is set) for
// unit, high byte first into bytes, its answer waited for timeoutMs at most. False with errno
// (or the socket's error) set.
bool ModbusReadUnits(void* link, uint32_t unit, uint32_t timeoutMs, bool input, uint32_t first,
                     uint32_t count, uint8_t* bytes);

// The most registers that one read request may carry, by the protocol.
constexpr uint32_t kModbusReadMost = 125;

// A failed request's error as the driver tells it apart when it is a Modbus exception:
// ORL_RESULT_REJECTED for no such registers or not that many (2 and 3),
// ORL_SIM_RESULT_EXCEPTION_BASE + e for another exception e; 0 when the error is none.
uint32_t ExceptionResult(int error);

}  // namespace orlkit

#endif

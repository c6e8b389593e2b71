// What the Modbus kinds (TCP and RTU) share: the answers that need no device, the bytes one
// element moves, and the facts that a tool may know of them but for how a URL names the device.
#ifndef ORLKIT_KINDS_MODBUS_FAMILY_H
#define ORLKIT_KINDS_MODBUS_FAMILY_H

#include "orlkit/grammar/modbus_address.h"
#include "orlkit/kinds/target_kind.h"
#include "orlkit/links/modbus_link.h"

namespace orlkit {

// What every Modbus target answers without its device (a parse, an address that cannot be, a
// write to input registers, nothing to move): the answer of the kinds' table.
inline bool AnswerModbus(Target&, const Request& request, OrlSimCall& call) {
  call.result =
      AnswerWithoutDevice(request.kind, request.address, request.count, ORL_SIM_MAX_TRANSFER);
  return call.result != kAskTheDevice;
}

// How many bytes one element at a Modbus address moves (2 for HR<n>, 4 for .D, 1 for .H and
// .L); 0 for an address that is none.
inline uint32_t ModbusElementBytes(const Target&, const char* address) {
  ModbusAddress where{};
  return ReadModbusAddress(address, where) ? BytesFor(where.element, 1) : 0;
}

// Modbus devices carry at most 125 registers in a read, and list no blocks.
inline uint32_t ModbusRequestUnits(const LiveTarget&, Connection&, OrlSimCall& call) {
  call.result = ORL_RESULT_DONE;
  return kModbusReadMost;
}

inline void ModbusListBlocks(const LiveTarget&, Connection&, uint32_t, OrlBlock*, uint32_t,
                             uint32_t& count, OrlSimCall& call) {
  count = 0;
  call.result = ORL_RESULT_REJECTED;
}

// How a URL names a Modbus device, and what to ask when it does not answer.
struct ModbusUrl {
  uint32_t kind;
  const char* name;
  const char* scheme;
  const char* urlForm;
  const char* urlShort;
  const char* urlDefaults;
  int32_t connects;
  const char* silentCheck;
};

// The facts of a Modbus kind (orlkit_kinds.h), slot by slot.
constexpr OrlKindFacts ModbusFacts(const ModbusUrl& url) {
  return OrlKindFacts{
      url.kind,                                                                // kind
      url.name,                                                                // name
      url.scheme,                                                              // scheme
      url.urlForm,                                                             // urlForm
      url.urlShort,                                                            // urlShort
      url.urlDefaults,                                                         // urlDefaults
      "Modbus",                                                                // family
      "a Modbus TCP or RTU device",                                            // devices
      "the device",                                                            // device
      "docs/modbus.md",                                                        // doc
      "Modbus server",                                                         // listener
      url.connects,                                                            // connects
      url.silentCheck,                                                         // silentCheck
      "the device rejects the address (no such registers, or not that many)",  // rejected
      "Modbus exception",                                                      // exception
      "a Modbus address",                                                      // addressNoun
      kModbusAddressSyntax,                                                    // addressSyntax
      "HR<n> or IR<n>, .H or .L for one character per register",               // addressHint
      "registers",                                                             // unitWords
      "register 65535",                                                        // lastUnit
      2,                                                                       // unitBytes
      kModbusLastRegister + 1,                                                 // units
      kModbusAreas,                                                            // areas
      2,                                                                       // areaCount
      kModbusForms,                                                            // forms
      4,                                                                       // formCount
      ReadModbusPlace,                                                         // readAddress
      WriteModbusPlace,                                                        // writeAddress
      nullptr,                                                                 // stringHeader
      nullptr,                                                                 // stringHeaderKind
      125,                                                                     // unitsPerRequest
      0,                                                                       // listsBlocks
      10000,                                                                   // surveyUnits
      2,                                                                       // textAlignment
  };
}

}  // namespace orlkit

#endif

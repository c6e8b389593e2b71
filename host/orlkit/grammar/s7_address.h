// What a gate's address part names on an S7 controller: a data block, the markers, the inputs
// or the outputs, a first byte and how many bytes one element is. S7 memory is addressed by
// the byte, and words and double words keep their high byte first, so the block is the
// controller's bytes in their order whatever the element. Pure text work, so that it is the
// same with or without an S7 library in the build.
#ifndef ORLKIT_S7_ADDRESS_H
#define ORLKIT_S7_ADDRESS_H

#include <cstdint>
#include <string>

#include "orlkit/grammar/device_answer.h"
#include "orlkit/orlkit_kinds.h"

namespace orlkit {

enum class S7Area { kDataBlock, kMarkers, kInputs, kOutputs };

struct S7Address {
  S7Area area;
  uint32_t block;         // a data block's number, 1 to 65535; 0 for the other areas
  uint32_t start;         // the first byte, 0 to 65535
  uint32_t elementBytes;  // 1 (B), 2 (W) or 4 (D)
};

constexpr uint32_t kS7LastByte = 65535;

// The syntax, for messages.
constexpr char kS7AddressSyntax[] =
    "DB<n>.DBB<b>, DB<n>.DBW<b> or DB<n>.DBD<b> (data block n, 1 to 65535, from byte b, 0 to "
    "65535), or MB<b>, MW<b>, MD<b>, IB<b>, IW<b>, ID<b>, QB<b>, QW<b> or QD<b>, upper case";

// Reads "DB<n>.DBB<b>", "DB<n>.DBW<b>", "DB<n>.DBD<b>", or M, I or Q followed by B, W or D and
// <b>: numbers decimal, upper-case letters only, nothing before or after. False for anything
// else.
bool ReadS7Address(const char* text, S7Address& address);

// The address written back, as ReadS7Address reads it.
std::string S7AddressText(const S7Address& address);

// True when count elements from address fit: at most maxBytes bytes, ending at byte 65535 at
// the latest.
bool S7BlockFits(const S7Address& address, uint32_t count, uint32_t maxBytes);

// What an S7 target answers a block call of callKind (ORL_SIM_PARSE, ORL_SIM_READ or
// ORL_SIM_WRITE) without asking the controller: ORL_RESULT_DONE for a parse of a block that
// fits or a transfer of nothing, ORL_RESULT_REJECTED for an address that cannot be or a block
// that does not fit (maxBytes); kAskTheDevice when only the controller can answer.
uint32_t S7AnswerWithoutDevice(uint32_t callKind, const char* address, uint32_t count,
                               uint32_t maxBytes);

// The memory areas and element forms as a tool sees them (orlkit_kinds.h), in the order of
// S7Area and of the element's bytes (B, W, D), and addresses read into and written from places.
extern const OrlArea kS7Areas[4];
extern const OrlForm kS7Forms[3];
int32_t ReadS7Place(const char* text, OrlPlace* place);
uint32_t WriteS7Place(const OrlPlace* place, char* text, uint32_t size);

}  // namespace orlkit

#endif

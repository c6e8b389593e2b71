// What a kind's grammar answers a block call that only the device can answer, shared by every
// kind: the grammar decides what needs no device (a parse, an address that cannot be, a block
// of nothing) and hands the rest on.
#ifndef ORLKIT_GRAMMAR_DEVICE_ANSWER_H
#define ORLKIT_GRAMMAR_DEVICE_ANSWER_H

#include <cstdint>

namespace orlkit {

// Not a result of the host library: only the device can answer this call.
constexpr uint32_t kAskTheDevice = 0xFFFFFFFFu;

}  // namespace orlkit

#endif

// How zelhost shows what the driver said and did: its messages with their class, the many
// messages of one call counted by kind, and the exchanges that a transfer applies.
#ifndef ZELHOST_REPORTS_DRIVER_MESSAGES_H
#define ZELHOST_REPORTS_DRIVER_MESSAGES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zelhost/session/host_session.h"

namespace zelhost {

// "[8]  text" or "[32] text": a driver message with its class.
std::string ShowMessage(int32_t messageClass, const std::string& text);

// The most messages of one call that zelhost shows one by one.
constexpr std::size_t kMessagesShown = 20;

// A call's messages as zelhost shows them: the first kMessagesShown (of one class only, when
// onlyClass is not 0) with their class, then how many more there are of each kind ("and 1,976
// more 'illegal line' messages"), those the host library kept and those it only counted. The
// i-th fault (class 32) shown is followed by "why: faults[i]" where there is one.
std::vector<std::string> MessageLines(const CallOutcome& outcome, int32_t onlyClass = 0,
                                      const std::vector<std::string>& faults = {});

// The exchanges that a transfer applies, as the driver selected them for a gate:
// "SwapBytes, SwapWords", "SwapBytes", "SwapWords" or "none".
std::string ShowExchanges(bool swapBytes, bool swapWords);

}  // namespace zelhost

#endif

// Live targets for zelhost: a target number served by a device that a URL names, in the forms
// that the stand-in's kinds of target take, given as --target N=URL with --timeout MS on every
// command, or as 'target N URL' in a scenario; and why a call to one failed, in words, from
// what the stand-in's record of the call says of the device and the failure, worded by the
// kind that served it.
#ifndef ZELHOST_SESSION_LIVE_TARGETS_H
#define ZELHOST_SESSION_LIVE_TARGETS_H

#include <cstdint>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"

namespace zelhost {

constexpr uint32_t kDefaultTimeoutMs = 1000;

struct LiveTarget {
  uint32_t target;
  std::string url;
};

struct LiveOptions {
  std::vector<LiveTarget> targets;
  uint32_t timeoutMs = kDefaultTimeoutMs;
};

// Takes the value of --target, N=URL (its URL checked by the stand-in), or of --timeout, MS;
// false with why.
bool TakeTarget(const std::string& value, LiveOptions& options, std::string& why);
bool TakeTimeout(const std::string& value, LiveOptions& options, std::string& why);

// Serves target by the device that url names; false with why (among them: this build has no
// support for the URL's kind).
bool AttachLiveTarget(uint32_t target, const std::string& url, uint32_t timeoutMs,
                      std::string& why);

// Attaches every --target; false with why at the first that fails.
bool AttachLiveTargets(const LiveOptions& options, std::string& why);

// Why a call to a live target failed, from its record: the failure (ORL_SIM_FAILURE_*) in words
// that name the device, "127.0.0.1:1502 refused the connection", "connected to ..., but no
// answer within 1000 ms: is unit 7 right?". "" when the call records no failure.
std::string FailureExplained(const OrlSimCall& call);

// Why a call to a live target failed, from its record: FailureExplained, or where the device
// answered a read or write with a refusal, what it refused, in its kind's words; "" when the
// call did not fail, or no device served it.
std::string CallExplained(const OrlSimCall& call);
// Its short name for JSON: FailureKind, or "rejected" for a device's refusal; "" for none.
std::string CallFailureKind(const OrlSimCall& call);

// The failure's short name for JSON: "nameNotResolved", "refused", "connectTimedOut",
// "noAnswer", "reset", "other", "serialLine"; "" for none.
std::string FailureKind(uint32_t failure);

// What a live target's result means, for a read that zelhost makes itself on a device of kind
// (null: none known).
std::string LiveResultMeaning(const OrlKindFacts* kind, uint32_t result);

}  // namespace zelhost

#endif

// zelhost's live targets: the options that attach them, and the one vocabulary of their
// failures in words.
#include "zelhost/session/live_targets.h"

#include <cstdio>

#include "orlkit/grammar/plain_text.h"
#include "zelhost/session/target_kinds.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Each failure the stand-in records, with its name in JSON.
struct FailureName {
  uint32_t failure;
  const char* kind;
};

// Looked up linearly by FailureKind. A code not listed, ORL_SIM_FAILURE_NONE among them, has no
// name.
const FailureName kFailureNames[] = {
    {ORL_SIM_FAILURE_NAME, "nameNotResolved"},
    {ORL_SIM_FAILURE_REFUSED, "refused"},
    {ORL_SIM_FAILURE_CONNECT, "connectTimedOut"},
    {ORL_SIM_FAILURE_SILENT, "noAnswer"},
    {ORL_SIM_FAILURE_RESET, "reset"},
    {ORL_SIM_FAILURE_OTHER, "other"},
    {ORL_SIM_FAILURE_LINE, "serialLine"},
    {ORL_SIM_FAILURE_DENIED, "denied"},
};

}  // namespace

bool TakeTimeout(const std::string& value, LiveOptions& options, std::string& why) {
  long long number = 0;
  // Accepts 1 to 600000 ms, so "0" and anything over ten minutes are refused. ReadWholeNumber's
  // reason is kept behind the option's own.
  if (!orlkit::ReadWholeNumber(value, 1, 600000, number, why)) {
    why = "--timeout takes milliseconds: " + why;
    return false;
  }
  options.timeoutMs = static_cast<uint32_t>(number);
  return true;
}

bool TakeTarget(const std::string& value, LiveOptions& options, std::string& why) {
  // Splits at the first '=', so the URL part may itself contain '='. Example: "3=URL" gives target
  // 3, checked against 0..ZEL_MAX_TARGET_NUMBER.
  const std::size_t equals = value.find('=');
  if (equals == std::string::npos) {
    why = "--target takes N=URL (" + std::string(OrlLiveUrlForms()) + "), not " + Quote(value);
    return false;
  }
  long long number = 0;
  if (!orlkit::ReadWholeNumber(value.substr(0, equals), 0, ZEL_MAX_TARGET_NUMBER, number, why)) {
    why = "--target takes a target number: " + why;
    return false;
  }
  const std::string url = value.substr(equals + 1);
  char said[ORL_SIM_WHY_SIZE];
  // The URL is only checked here; nothing is attached until AttachLiveTarget runs.
  if (OrlLiveCheck(url.c_str(), said, sizeof(said)) != 0) {
    why = "--target: " + std::string(said);
    return false;
  }
  options.targets.push_back({static_cast<uint32_t>(number), url});
  return true;
}

bool AttachLiveTarget(uint32_t target, const std::string& url, uint32_t timeoutMs,
                      std::string& why) {
  char said[ORL_SIM_WHY_SIZE];
  const int32_t attached = OrlLiveAttach(target, url.c_str(), timeoutMs, said, sizeof(said));
  if (attached == 0) return true;
  // A result of -2 means said is already the whole reason and it is passed on as it is. Any other
  // failure is prefixed, for example "cannot serve target 4: ...".
  why = attached == -2 ? said : "cannot serve target " + std::to_string(target) + ": " + said;
  return false;
}

bool AttachLiveTargets(const LiveOptions& options, std::string& why) {
  for (const LiveTarget& live : options.targets) {
    // Stops at the first failure; targets attached before it are not detached.
    if (!AttachLiveTarget(live.target, live.url, options.timeoutMs, why)) return false;
  }
  return true;
}

std::string FailureExplained(const OrlSimCall& call) {
  if (call.failure == ORL_SIM_FAILURE_NONE) return "";  // most calls: nothing to build
  const OrlSimTargetInfo& at = call.served;
  const OrlKindFacts* kind = KindServing(call);
  const std::string device = at.device[0] != '\0' ? at.device : "the device";
  const std::string within = std::to_string(at.timeoutMs) + " ms";
  std::string check;
  // The kind's silentCheck is a printf format that takes the unit number. Its text is appended
  // only to the no-answer wordings below.
  if (kind != nullptr && kind->silentCheck[0] != '\0') {
    char text[ORL_SIM_WHY_SIZE];
    std::snprintf(text, sizeof(text), kind->silentCheck, static_cast<unsigned>(at.unit));
    check = ": " + std::string(text);
  }
  switch (call.failure) {
    case ORL_SIM_FAILURE_NAME:
      return "the name " + Quote(at.name) + " could not be resolved";
    case ORL_SIM_FAILURE_REFUSED:
      return device + " refused the connection (no " +
             (kind != nullptr && kind->listener[0] != '\0' ? kind->listener : "server") +
             " listening on that port?)";
    case ORL_SIM_FAILURE_CONNECT:
      return "no answer from " + device + " within " + within + " while connecting";
    case ORL_SIM_FAILURE_SILENT:
      // For kinds that connect, a silent device is reported as connected, so the user knows the
      // connection itself worked.
      if (kind != nullptr && kind->connects != 0) {
        return "connected to " + device + ", but no answer within " + within + check;
      }
      return "no answer from " + device + " within " + within + check;
    case ORL_SIM_FAILURE_LINE:
      return "the serial line " + std::string(at.line) +
             " could not be opened or failed (no such device, in use, or unplugged?)";
    case ORL_SIM_FAILURE_RESET:
      return "the connection to " + device + " was reset or closed by the other end";
    case ORL_SIM_FAILURE_DENIED:
      return device + " refused the request (its protection level, PUT/GET access not " +
             "permitted, or a function it lacks)";
    case ORL_SIM_FAILURE_OTHER:
      return "the exchange with " + device + " failed (a garbled answer, or a system error)";
    // Failure codes with no wording of their own get no explanation.
    default:
      return "";
  }
}

namespace {

// A device's refusal of a read or write by its address (a simulated target's is no device's).
bool RefusedByDevice(const OrlSimCall& call) {
  const OrlKindFacts* kind = KindServing(call);
  return call.failure == ORL_SIM_FAILURE_NONE && call.kind != ORL_SIM_PARSE &&
         (call.result & ORL_RESULT_MASK) == ORL_RESULT_REJECTED && kind != nullptr &&
         kind->scheme != nullptr;
}

}  // namespace

std::string CallExplained(const OrlSimCall& call) {
  if (!RefusedByDevice(call)) return FailureExplained(call);
  // The pointer is non-null here because RefusedByDevice required it.
  const OrlKindFacts& kind = *KindServing(call);
  // A write to an area that is read-only is refused for that, whatever the device holds.
  if (call.kind == ORL_SIM_WRITE) {
    const std::optional<OrlPlace> place = PlaceOf(kind, call.address);
    // PlaceOf may not place the address, and its area index is checked against areaCount before
    // the table is read.
    if (place && place->area < kind.areaCount && kind.areas[place->area].writable == 0) {
      return Quote(call.address) + " is in the " + kind.areas[place->area].words +
             ", which are read-only: no write reaches them";
    }
  }
  // Any other refusal gets the kind's general wording, since the device says no more.
  return kind.rejected;
}

std::string CallFailureKind(const OrlSimCall& call) {
  return RefusedByDevice(call) ? "rejected" : FailureKind(call.failure);
}

std::string FailureKind(uint32_t failure) {
  for (const FailureName& name : kFailureNames) {
    if (name.failure == failure) return name.kind;
  }
  return "";
}

std::string LiveResultMeaning(const OrlKindFacts* kind, uint32_t result) {
  switch (result) {
    case ORL_RESULT_REJECTED:
      // Without a known kind, a generic wording is used.
      return kind != nullptr ? kind->rejected : "the device rejects the address";
    case ORL_RESULT_RECOVERY_ERROR:
      return "the connection broke and was opened again; the read was lost (try again)";
    case ORL_RESULT_NOT_INSTALLED:
      return "no such target";
    case ORL_RESULT_COMM_ERROR:
      return "communication error (no answer within the timeout, refused or reset)";
    default:
      // Results above the exception base carry the device's exception number. Base plus 3 reads as
      // the kind's exception word followed by "3". The base itself, or a kind without an exception
      // word, reads as "result N".
      return result > ORL_SIM_RESULT_EXCEPTION_BASE && kind != nullptr && kind->exception != nullptr
                 ? std::string(kind->exception) + " " +
                       std::to_string(result - ORL_SIM_RESULT_EXCEPTION_BASE)
                 : "result " + std::to_string(result);
  }
}

}  // namespace zelhost

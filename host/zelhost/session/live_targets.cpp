// zelhost's live targets: the options that attach them, and the one vocabulary of their
// failures in words.
#include "zelhost/session/live_targets.h"

#include "orlkit/grammar/plain_text.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// Each failure the stand-in records, with its name in JSON.
struct FailureName {
  uint32_t failure;
  const char* kind;
};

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
  if (!orlkit::ReadWholeNumber(value, 1, 600000, number, why)) {
    why = "--timeout takes milliseconds: " + why;
    return false;
  }
  options.timeoutMs = static_cast<uint32_t>(number);
  return true;
}

bool TakeTarget(const std::string& value, LiveOptions& options, std::string& why) {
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
  why = attached == -2 ? said : "cannot serve target " + std::to_string(target) + ": " + said;
  return false;
}

bool AttachLiveTargets(const LiveOptions& options, std::string& why) {
  for (const LiveTarget& live : options.targets) {
    if (!AttachLiveTarget(live.target, live.url, options.timeoutMs, why)) return false;
  }
  return true;
}

std::string FailureExplained(const OrlSimCall& call) {
  if (call.failure == ORL_SIM_FAILURE_NONE) return "";  // most calls: nothing to build
  const OrlSimTargetInfo& at = call.served;
  const std::string device = at.device[0] != '\0' ? at.device : "the device";
  const std::string within = std::to_string(at.timeoutMs) + " ms";
  const std::string unit = "is unit " + std::to_string(at.unit) + " right";
  switch (call.failure) {
    case ORL_SIM_FAILURE_NAME:
      return "the name " + Quote(at.name) + " could not be resolved";
    case ORL_SIM_FAILURE_REFUSED:
      return device + " refused the connection (no " +
             (at.kind == ORL_SIM_KIND_S7 ? "S7 controller" : "Modbus server") +
             " listening on that port?)";
    case ORL_SIM_FAILURE_CONNECT:
      return "no answer from " + device + " within " + within + " while connecting";
    case ORL_SIM_FAILURE_SILENT:
      if (at.line[0] != '\0') {
        return "no answer from " + device + " within " + within + ": " + unit +
               ", and the line's settings?";
      }
      if (at.kind == ORL_SIM_KIND_S7) {
        return "connected to " + device + ", but no answer within " + within +
               ": is it an S7 controller, and are its rack and slot right?";
      }
      return "connected to " + device + ", but no answer within " + within + ": " + unit + "?";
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
    default:
      return "";
  }
}

namespace {

bool RefusedByDevice(const OrlSimCall& call) {
  return call.failure == ORL_SIM_FAILURE_NONE && call.kind != ORL_SIM_PARSE &&
         (call.result & ORL_RESULT_MASK) == ORL_RESULT_REJECTED &&
         call.served.kind != ORL_SIM_KIND_NONE && call.served.kind != ORL_SIM_KIND_SIMULATED;
}

}  // namespace

std::string CallExplained(const OrlSimCall& call) {
  if (!RefusedByDevice(call)) return FailureExplained(call);
  if (call.served.kind == ORL_SIM_KIND_S7) {
    return "the controller rejects the address (no such block, or not that many bytes in it)";
  }
  return LiveResultMeaning(ORL_RESULT_REJECTED);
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

std::string LiveResultMeaning(uint32_t result) {
  switch (result) {
    case ORL_RESULT_REJECTED:
      return "the device rejects the address (no such registers, or not that many)";
    case ORL_RESULT_RECOVERY_ERROR:
      return "the connection broke and was opened again; the read was lost (try again)";
    case ORL_RESULT_NOT_INSTALLED:
      return "no such target";
    case ORL_RESULT_COMM_ERROR:
      return "communication error (no answer within the timeout, refused or reset)";
    default:
      return result > ORL_SIM_RESULT_EXCEPTION_BASE
                 ? "Modbus exception " + std::to_string(result - ORL_SIM_RESULT_EXCEPTION_BASE)
                 : "result " + std::to_string(result);
  }
}

}  // namespace zelhost

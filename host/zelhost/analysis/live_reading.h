// What check --live learns from one read of a gate on a device: the text and the bytes, how
// many of the string's bytes the device filled, every text the bytes give ranked, and what to
// change, each change read back from the device through the driver before it is shown.
#ifndef ZELHOST_ANALYSIS_LIVE_READING_H
#define ZELHOST_ANALYSIS_LIVE_READING_H

#include <optional>
#include <string>
#include <vector>

#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/analysis/read_back.h"
#include "zelhost/analysis/string_header.h"
#include "zelhost/analysis/swap_advice.h"
#include "zelhost/analysis/text_around.h"
#include "zelhost/analysis/warnings.h"
#include "zelhost/session/host_session.h"

namespace zelhost {

// The gate as the live read needs it.
struct LiveGate {
  std::string address;
  std::string part;  // the address part as the target received it
  int32_t width;
  uint32_t target;
  uint32_t length;
  uint32_t size;
  uint8_t swapCode;
};

struct LiveRead {
  int32_t result = 0;
  std::vector<DriverMessage> messages;
  uint32_t blockResult = 0;  // what the block call to the device returned (rc)
  uint32_t failure = 0;      // ORL_SIM_FAILURE_*: why the read failed, as the stand-in saw it
  std::string failureKind;   // its name, "rejected" for a device's refusal, "notRead" for a gate
                             // not read since its device was silent; "" for none
  std::string why;           // the same in words, naming the device, or what the device refused
  // When the read was done:
  std::string text;
  Bytes targetBytes;
  Bytes hostBytes;       // the string's bytes in the host's buffer, as the driver left them
  std::string partly;    // the device filled fewer bytes than the string has: how many
  std::string mismatch;  // the gate's element size against its address form's
  double score = 0;
  Ranking ranking;  // every text the bytes give, the most plausible first
  Advice advice;
  // The kind of device that served the read; null when none did.
  const OrlKindFacts* kind = nullptr;
  // Where the kind's strings have a header: the header that the bytes start with.
  std::optional<StringHeader> header;
  // The memory around the gate, where the gate's own bytes leave open where its text lies, and
  // the text's relation to the gate in words.
  TextAround around;
  std::string aroundWords;
  // No reading of the gate's bytes looks like text, and none was found around them.
  bool noText = false;
  // What to change, and what reading it back gave: "swap code", "element size", "whole
  // string" (an address form that moves all of it), "character per register", the kind's
  // string header as its row names it (the characters after it), "text start" (it starts
  // later), "start off" (a byte or unit off) or "text length" (it goes on past the gate).
  std::string proposalKind;
  std::optional<Proposal> proposal;
};

// Reads gate once from its device and works out what to propose, reading each proposal back.
LiveRead ReadLive(HostSession& session, HostGate& gate, const LiveGate& facts);

// The tool's warnings about a live read (where and which name the gate); true when one of
// them is a finding: a change proposed, proven or not, or a near-tie that hides the answer.
bool WarnAboutLiveRead(const LiveRead& live, const LiveGate& gate, const std::string& where,
                       const std::string& which, const std::string& intFile,
                       const IntFileFacts& facts, Warnings& warnings);

}  // namespace zelhost

#endif

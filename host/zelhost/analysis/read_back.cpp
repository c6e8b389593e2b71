// Reading a device again through the driver, for proof.
#include "zelhost/analysis/read_back.h"

#include "zelhost/model/plausibility.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/scratch_directory.h"

namespace zelhost {

// The reason is the driver's last message, passed through Escape, or just the result code when the
// driver left no message; whatever CallExplained gives for the last block call is added in
// brackets.
std::string ReadFailure(const CallOutcome& read) {
  std::string why = read.messages.empty() ? "result " + std::to_string(read.result)
                                          : Escape(read.messages.back().text);
  if (!read.blockCalls.empty()) {
    const std::string explained = CallExplained(read.blockCalls.back());
    if (!explained.empty()) why += " (" + explained + ")";
  }
  return why;
}

ReadBack ReadThroughDriver(ZelMainFunction zelMain, int32_t width, uint32_t target,
                           unsigned swapCode, const std::string& address) {
  ReadBack back;
  // The folder is declared before the session, so the session is destroyed first while the folder
  // it was cold-started in still exists.
  ScratchDirectory folder;
  // An INT file with the width and one entry that gives the target the proposed swap code; width
  // 16, target 3 and code 2 give "GASLENGTH=16\n3 = 2\n".
  const std::string intFile = "GASLENGTH=" + std::to_string(width) + "\n" + std::to_string(target) +
                              " = " + std::to_string(swapCode) + "\n";
  if (!folder.Write("ZELSTR.INT", intFile)) {
    back.why = "the INT file for the read back could not be written";
    return back;
  }
  HostSession session(zelMain);
  session.ColdStart(2, folder.Path());
  const CallOutcome parsed = session.Parse("proof", address, ZEL_GATE_TYPE_STRING);
  HostGate* gate = session.FindGate("proof");
  // The gate is used only when parsing succeeded; otherwise the parse's own outcome is reported as
  // the failure.
  const CallOutcome read =
      parsed.result == ZEL_RESULT_DONE ? session.Transfer(*gate, false) : parsed;
  if (read.result != ZEL_RESULT_DONE) {
    back.why = ReadFailure(read);
    return back;
  }
  back.done = true;
  back.text = gate->value;
  back.targetBytes = TargetBytes(read);
  return back;
}

bool Proposal::Proven(const std::string& own) const {
  // A read back that never completed proves nothing, whatever was promised.
  if (!back.done) return false;
  // The device gave the promised bytes, and they are text.
  std::string came = back.text;
  while (!came.empty() && came.back() == ' ') came.pop_back();
  if (!LooksLikeText(came)) return false;
  std::string wanted = promised;
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  // With no promised text, the untrimmed read back has to differ from the gate's own text;
  // otherwise both texts must match once trailing blanks are removed.
  return promised.empty() ? back.text != own : came == wanted;
}

void Prove(ZelMainFunction zelMain, int32_t width, uint32_t target, Proposal& proposal) {
  proposal.back = ReadThroughDriver(zelMain, width, target, proposal.swapCode, proposal.address);
}

}  // namespace zelhost

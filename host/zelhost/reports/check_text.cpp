// zelhost check's text printer: the cold start, a row per gate with its live read, the lines
// that checked nothing, the tool's warnings and the summary; with --quiet only findings,
// warnings and the summary.
#include <iostream>

#include "zelhost/reports/check_printer.h"
#include "zelhost/reports/driver_messages.h"

namespace zelhost {
namespace {

std::string Pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

void PrintMessages(const std::vector<DriverMessage>& messages, const char* indent) {
  for (const DriverMessage& message : messages) {
    std::cout << indent << ShowMessage(message.messageClass, Escape(message.text)) << "\n";
  }
}

// The text printer keeps no state besides loud_. Each record is printed as it arrives, and refused
// gates, failed reads and listings are printed even when quiet.
class CheckText : public CheckPrinter {
 public:
  explicit CheckText(bool quiet) : loud_(!quiet) {}

  void ColdStart(const ColdStartRecord& start) override {
    const DriverInstance& instance = start.instance;
    if (loud_) {
      std::cout << "zelhost check: own number " << start.ownNumber << ", directory "
                << QuotePath(start.directory) << "\n";
      std::cout << "INT file:   "
                << (start.intFile.empty() ? "none found" : EscapePath(start.intFile))
                << (start.intFileAs.empty() ? ""
                                            : " (read as " + start.intFileAs +
                                                  ": letter case ignored, as a Windows host does)")
                << "\n";
    }
    // Said before anything else, even quiet: what the file's name or encoding hides.
    for (const std::string& note : start.notes) {
      std::cout << (loud_ ? "            " : "INT file: ") << note << "\n";
    }
    if (loud_) {
      std::cout << "driver messages at cold start (ColdStart -> " << start.outcome.result << "):\n";
    }
    for (const std::string& line :
         MessageLines(start.outcome, loud_ ? 0 : ZEL_CLASS_FAULT, start.faults)) {
      std::cout << "  " << line << "\n";
    }
    // The device list is shown only when loud and there are devices. The unit is appended only
    // when it is nonzero and the device name does not already contain "unit".
    if (loud_ && !start.devices.empty()) {
      std::cout << "devices:\n";
      for (const DeviceRecord& device : start.devices) {
        std::cout << "  ZEL" << device.target << "  " << Escape(device.url) << ": " << device.kind
                  << ", " << Escape(device.device)
                  << (device.unit != 0 && device.device.find("unit") == std::string::npos
                          ? ", unit " + std::to_string(device.unit)
                          : std::string())
                  << ", timeout " << device.timeoutMs << " ms\n";
      }
    }
    if (loud_) {
      std::cout << "gasLength:  " << instance.gasLength << "\n";
      std::cout << "swap codes:";
      for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
        std::cout << " " << target << "=" << unsigned{instance.swapTable[target]};
      }
      std::cout << "\n";
    }
  }

  void GatesBegin(bool any) override {
    if (!loud_) return;
    std::cout << "gates:\n";
    if (!any) {
      std::cout << "  (none given)\n";
      return;
    }
    std::cout << "  " << Pad("gate", 6) << Pad("ZEL", 5) << Pad("strlen", 8) << Pad("bytes", 7)
              << Pad("count", 7) << Pad("address part", 18) << Pad("exchanges", 22) << "from\n";
  }

  void Gate(const GateRecord& record) override {
    const GateFacts& gate = record.facts;
    const std::string number = std::to_string(gate.gateNumber);
    if (!gate.Accepted()) {
      std::cout << "  " << Pad(number, 6) << "refused "
                << QuoteCut(gate.line.address, gate.line.length, '"') << "  " << gate.line.where
                << "\n";
      PrintMessages(gate.messages, "        ");
      if (!gate.why.empty()) std::cout << "        why: " << gate.why << "\n";
      return;
    }
    if (loud_) {
      std::cout << "  " << Pad(number, 6) << Pad(std::to_string(gate.target), 5)
                << Pad(std::to_string(gate.length), 8) << Pad(std::to_string(gate.size), 7)
                << Pad(std::to_string(gate.length / gate.size), 7)
                << Pad(Quote(gate.addressPart), 18)
                << Pad(ShowExchanges(gate.swapBytes, gate.swapWords), 22) << gate.line.where
                << "\n";
    }
    if (!gate.live) return;
    const LiveRead& read = *gate.live;
    // A read that was not made prints only its reason and skips the result and messages, which
    // would say nothing for it.
    if (read.failureKind == "notRead") {
      std::cout << "        live read not made\n";
      std::cout << "        why: " << read.why << "\n";
      return;
    }
    if (read.result != ZEL_RESULT_DONE) {
      // Shows the driver result together with the block's return code.
      std::cout << "        live read -> " << read.result << " (rc " << read.blockResult << ")\n";
      PrintMessages(read.messages, "        ");
      if (!read.why.empty()) std::cout << "        why: " << read.why << "\n";
    } else if (loud_) {
      std::cout << "        live: " << Quote(read.text, '"') << " under swap code "
                << unsigned{gate.swapCode} << "  (target " << HexBytes(read.targetBytes) << ")"
                << (read.partly.empty() ? "" : "  (" + read.partly + ")") << "\n";
    }
  }

  // Printed in a fixed order: blank lines, bad lines, empty gate lists, unread targets, unread
  // gates, silent devices, then the nothing-read line. Each is printed even when quiet.
  void Listings(const CheckListings& listings) override {
    for (const std::string& where : listings.blankLines) {
      std::cout << "  " << where << ": a line of blanks only, not a gate address (remove it)\n";
    }
    if (listings.blankTotal > listings.blankLines.size()) {
      std::cout << "  and " << listings.blankTotal - listings.blankLines.size()
                << " more lines of blanks only\n";
    }
    for (const std::string& line : listings.badLines) std::cout << "  " << line << "\n";
    if (listings.badTotal > listings.badLines.size()) {
      std::cout << "  and " << listings.badTotal - listings.badLines.size()
                << " more lines that can be no gate\n";
    }
    for (const std::string& list : listings.emptyGateLists) {
      std::cout << "  " << EscapePath(list)
                << ": no gate address string in it, so nothing was checked from it\n";
    }
    for (const LiveTarget& live : listings.unreadTargets) {
      const std::string target = std::to_string(live.target);
      std::cout << "  --target " << target << "=" << Escape(live.url) << ": no gate of target "
                << target << " was read, so --live read nothing from it\n";
    }
    if (listings.unreadGates > 0) {
      std::string targets;
      // Joins the targets with commas. For example, targets 1 and 3 give "ZEL1, ZEL3".
      for (std::size_t i = 0; i < listings.unservedTargets.size(); ++i) {
        targets += (i == 0 ? "ZEL" : ", ZEL") + std::to_string(listings.unservedTargets[i]);
      }
      std::cout << "  " << listings.unreadGates << (listings.unreadGates == 1 ? " gate" : " gates")
                << " not read: no --target for " << targets << "\n";
    }
    for (const DeviceOutcome& device : listings.devices) {
      // Devices that answered have an empty silent text and are skipped.
      if (device.silent.empty()) continue;
      std::cout << "  ZEL" << device.target << "'s device did not answer " << device.silent << "; "
                << device.notRead << " later gates on it were not read\n";
    }
    if (listings.nothingRead) {
      std::cout << "  no gate was read from a --target device: --live read nothing\n";
    }
  }

  // Text output never reports a failure, so why is left untouched and the result is always true.
  bool Finish(const Warnings& warnings, const CheckSummary& summary, std::string&) override {
    std::cout << "zelhost warnings (the tool's own, not the driver's):\n";
    if (warnings.Total() == 0) std::cout << "  none\n";
    for (const Warning& warning : warnings.Shown()) {
      std::cout << "  " << warning.where << ": " << warning.text << "\n";
    }
    for (const auto& [kind, count] : warnings.Unshown()) {
      std::cout << "  and " << count << " more '" << kind << "' warnings\n";
    }
    // A zero count adds nothing; otherwise it adds a comma part. For example, count(3, "bad
    // lines") gives ", 3 bad lines".
    const auto count = [](std::size_t n, const char* what) {
      return n == 0 ? std::string() : ", " + std::to_string(n) + " " + what;
    };
    std::cout << "summary: " << summary.gates << " gates, " << summary.refused << " refused, "
              << summary.coldStartFaults << " cold-start faults, " << warnings.Total()
              << " warnings" << count(summary.blankLines, "blank lines")
              << count(summary.emptyGateLists, "empty gate lists")
              << count(summary.badLines, "bad lines")
              << (summary.readLive
                      ? ", " + std::to_string(summary.liveReadsFailed) + " live reads failed, " +
                            std::to_string(summary.proposals) + " changes proposed" +
                            count(summary.unreadTargets, "--target devices read nothing") +
                            count(summary.unreadGates, "gates not read")
                      : "")
              << (summary.interrupted ? ", interrupted" : "") << "\n";
    return true;
  }

  // Nothing to add: CheckSink::Abort has already written the error to standard error.
  void Abort(const std::string&) override {}

 private:
  bool loud_;
};

}  // namespace

std::unique_ptr<CheckPrinter> CheckTextPrinter(bool quiet) {
  return std::make_unique<CheckText>(quiet);
}

}  // namespace zelhost

// Showing the driver's messages and exchanges.
#include "zelhost/reports/driver_messages.h"

#include "zelhost/text/text_format.h"

namespace zelhost {

std::string ShowMessage(int32_t messageClass, const std::string& text) {
  std::string label = "[" + std::to_string(messageClass) + "]";
  while (label.size() < 5) label += ' ';
  return label + text;
}

std::vector<std::string> MessageLines(const CallOutcome& outcome, int32_t onlyClass,
                                      const std::vector<std::string>& faults) {
  std::vector<std::string> lines;
  // Kinds are kept in the order first met. A linear search merges a repeated kind into its
  // existing count.
  std::vector<std::pair<std::string, std::size_t>> more;  // kind -> count, in order met
  const auto count = [&](const std::string& kind, std::size_t n) {
    for (auto& known : more) {
      if (known.first == kind) {
        known.second += n;
        return;
      }
    }
    more.push_back({kind, n});
  };
  std::size_t shown = 0;
  std::size_t fault = 0;
  for (const DriverMessage& message : outcome.messages) {
    // With onlyClass 0 every message passes; otherwise only messages of that class are considered.
    if (onlyClass != 0 && message.messageClass != onlyClass) continue;
    // The first kMessagesShown (20) passing messages are shown; the rest are tallied by kind.
    if (shown < kMessagesShown) {
      ++shown;
      lines.push_back(ShowMessage(message.messageClass, Escape(message.text)));
      // Fault reasons are taken in order, one per fault shown, while any remain. Faults beyond the
      // shown twenty get no reason line.
      if (message.messageClass == ZEL_CLASS_FAULT && fault < faults.size()) {
        lines.push_back("     why: " + faults[fault++]);
      }
    } else {
      count(MessageKind(message.text), 1);
    }
  }
  // Messages that the host library only counted are merged into the same tallies, filtered by
  // class the same way.
  for (const MoreMessages& kind : outcome.more) {
    if (onlyClass == 0 || kind.messageClass == onlyClass) count(kind.kind, kind.count);
  }
  // One summary line per kind, with singular or plural. For example, 1976 'illegal line' messages
  // give "and 1,976 more 'illegal line' messages".
  for (const auto& [kind, n] : more) {
    lines.push_back("and " + Thousands(n) + " more " + Quote(kind) + " message" +
                    (n == 1 ? "" : "s"));
  }
  return lines;
}

std::string ShowExchanges(bool swapBytes, bool swapWords) {
  if (swapBytes && swapWords) return "SwapBytes, SwapWords";
  if (swapBytes) return "SwapBytes";
  if (swapWords) return "SwapWords";
  return "none";
}

}  // namespace zelhost

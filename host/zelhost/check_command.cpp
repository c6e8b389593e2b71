// zelhost check: cold-starts one instance in a folder of INT files, parses a list of gate
// address strings and shows what the driver makes of each, with the tool's own warnings kept
// apart from the driver's messages.
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

#include "gates/byte_order.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/commands.h"
#include "zelhost/host_session.h"
#include "zelhost/int_file_lint.h"
#include "zelhost/json_output.h"
#include "zelhost/live_targets.h"
#include "zelhost/readability.h"

namespace zelhost {
namespace {

constexpr char kUsage[] =
    "usage: zelhost check [--dir DIR] [--own N] [--gates FILE|-] [--uninstalled N]... "
    "[--reject N]... [--target N=URL]... [--timeout MS] [--live] [--quiet] [--json] [ADDRESS...]";

constexpr char kHelp[] =
    "\n"
    "Cold-starts an instance with the INT files of DIR (default: the current folder) and own\n"
    "number N (default 2), as the host does, then parses each gate address string with\n"
    "SingleParse and shows what the driver makes of it. Simulated targets 0 to 15 accept\n"
    "every address, except those given as --uninstalled or --reject.\n"
    "\n"
    "  --dir DIR          where the INT file is looked for (the host's working directory)\n"
    "  --own N            the instance's own number in the host's list\n"
    "  --gates FILE       one address string per line; '-' reads standard input; lines that\n"
    "                     start with # are comments; blanks count, so do not pad the lines\n"
    "  --uninstalled N    target N is not installed (SingleParse answers 'not installed')\n"
    "  --reject N         target N rejects every address\n"
    "%LIVE%"
    "  --live             read every accepted gate once and show its text; warn where another\n"
    "                     swap code of the same element size reads as clearly better text\n"
    "  --quiet            print only findings, warnings and the summary\n"
    "  --json             print one JSON document instead (docs/json.md)\n"
    "\n"
    "exit status: 0 clean; 1 a gate was refused, a cold-start fault was reported or a gate\n"
    "list line is blank; 2 the check could not run.\n";

struct GateLine {
  std::string address;
  std::string where;  // FILE:LINE, or "argument N"
};

// Where gate address strings come from, in the order given: a gate list ("-" for standard
// input) or one argument. Gate lists are read line by line while the gates are checked, so
// that memory does not grow with their size.
struct GateSource {
  bool list;
  std::string text;   // the list's path, or the address string
  std::string where;  // for an argument: "argument N"
};

// The first few blank gate-list lines are named, the rest only counted.
constexpr std::size_t kBlankLinesNamed = 10;

struct CheckOptions {
  std::string directory = ".";
  long long ownNumber = 2;
  std::vector<GateSource> sources;
  std::set<long long> uninstalled;
  std::set<long long> rejecting;
  LiveOptions live;
  bool readLive = false;
  bool quiet = false;
  bool json = false;
};

int UsageError(const std::string& why) {
  std::cerr << "zelhost check: " << why << "\n" << kUsage << "\n";
  return kCannotRun;
}

bool OnlyBlanks(const std::string& line) {
  return line.find_first_not_of(" \t\v\f") == std::string::npos;
}

// A gate list that cannot be read is refused before anything runs.
int CheckGateList(const std::string& path) {
  // Standard input is not opened here, so a failure to read it shows up only when ReadGateList
  // reports it.
  if (path == "-") return kClean;
  std::error_code error;
  // The error_code overload keeps a filesystem error from throwing; on an error is_directory gives
  // false, and the open below decides.
  if (std::filesystem::is_directory(path, error)) {
    return UsageError("--gates " + QuotePath(path) + " is a folder, not a gate list file");
  }
  // The file is opened only to prove that it can be, and it closes on return; it is opened again
  // when its gates are read.
  std::ifstream file(path, std::ios::binary);
  if (!file) return UsageError("cannot read the gate list " + QuotePath(path));
  return kClean;
}

// Reads a gate list line by line: CR before LF dropped, # starts a comment, a line of blanks
// goes to blank; every other line to gate. False when reading failed.
template <typename GateFn, typename BlankFn>
bool ReadGateList(const std::string& path, GateFn gate, BlankFn blank) {
  // A path of "-" reads standard input and is labelled "(standard input)" in every FILE:LINE it
  // produces.
  const bool standardInput = path == "-";
  const std::string shown = standardInput ? "(standard input)" : path;
  std::ifstream file;
  if (!standardInput) file.open(path, std::ios::binary);
  std::istream& input = standardInput ? std::cin : file;
  std::string line;
  // Counts every line read, comments and empty lines included, so the number in where matches the
  // line's number in the file.
  std::size_t number = 0;
  while (std::getline(input, line)) {
    ++number;
    // Drops one trailing CR so that CRLF lists give the same addresses as LF ones; a CR anywhere
    // else stays in the address.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = EscapePath(shown) + ":" + std::to_string(number);
    // Empty lines and # comments are skipped without a word. A line of blanks is not skipped: it
    // goes to blank and counts as a finding.
    if (line.empty() || line[0] == '#') continue;
    if (OnlyBlanks(line)) {
      blank(where);
    } else {
      gate(GateLine{line, where});
    }
  }
  // End of file sets failbit, not badbit, so a list read to its end returns true; only a stream
  // error gives false.
  return !input.bad();
}

// Walks the arguments once and returns kClean, or the UsageError status at the first bad argument;
// sources keep the order given, with gate lists and addresses mixed.
int ParseOptions(const Arguments& arguments, CheckOptions& options) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    long long number = 0;
    std::string why;
    // Live options are offered first. A negative count is an error described by why; a positive
    // one means TakeLiveOption took the argument, so this loop moves on.
    const int taken = TakeLiveOption(arguments, i, options.live, why);
    if (taken < 0) return UsageError(why);
    if (taken > 0) continue;
    if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--live") {
      options.readLive = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--dir" || argument == "--own" || argument == "--gates" ||
               argument == "--uninstalled" || argument == "--reject") {
      // Each of these five options takes the next argument as its value, whatever it looks like,
      // and ++i keeps the loop from reading that value again.
      if (!hasValue) return UsageError(argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--dir") {
        options.directory = value;
      } else if (argument == "--gates") {
        // A gate list is tested as soon as it is named, so a bad path stops the command before the
        // cold start.
        if (const int status = CheckGateList(value); status != kClean) return status;
        options.sources.push_back({true, value, ""});
      } else if (argument == "--own") {
        // --own is held to the int32_t range, so the later cast to int32_t in CheckCommand keeps
        // its value.
        if (!ReadWholeNumber(value, INT32_MIN, INT32_MAX, number, why)) {
          return UsageError("--own: " + why);
        }
        options.ownNumber = number;
      } else {
        // --uninstalled and --reject take 0 to ZEL_MAX_TARGET_NUMBER, the range the simulation
        // loop in CheckCommand covers; a repeated number is harmless because it goes into a set.
        if (!ReadWholeNumber(value, 0, ZEL_MAX_TARGET_NUMBER, number, why)) {
          return UsageError(argument + " takes a target number: " + why);
        }
        (argument == "--reject" ? options.rejecting : options.uninstalled).insert(number);
      }
    } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
      // Anything longer than one character that starts with '-' and matched nothing above is
      // refused; a lone "-" falls through and is taken as an address string.
      return UsageError("unknown option " + Quote(argument));
    } else {
      // Only addresses advance position, so "argument 2" is the second address string even when
      // options stand between them.
      options.sources.push_back({false, argument, "argument " + std::to_string(++position)});
    }
  }
  return kClean;
}

// Left-aligns text in a column of width characters. Text as wide as the column or wider gets a
// single space instead, so columns may shift but never run together: Pad("12", 6) is "12" and four
// spaces, and Pad("refused", 6) is "refused ".
std::string Pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Counts trailing spaces only, not tabs. For "AB  ", find_last_not_of gives 1 and the result is 4
// - 1 - 1 = 2; an empty or all-space text gives its whole size.
std::size_t TrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

}  // namespace

std::string CheckHelp() {
  std::string help = kHelp;
  // kHelp holds the marker once, and 6 is the marker's length, so the marker is cut out and the
  // live options' help is put in its place.
  help.replace(help.find("%LIVE%"), 6, kLiveOptionsHelp);
  return std::string(kUsage) + "\n" + help;
}

namespace {

// The host text that a read of these target bytes gives under a swap code, decoded as the
// driver decodes a read.
std::string TextUnder(const Bytes& fromTarget, uint32_t length, uint32_t size, unsigned code) {
  // The buffer starts zeroed, so bytes past fromTarget read as zero. The exchanges for this size
  // and code are applied in place, the text is cut at the gate's string length, and the returned
  // string ends at the first NUL.
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  std::copy(fromTarget.begin(), fromTarget.end(), buffer);
  zelstr::ToHostOrder(zelstr::ExchangesFor(size, code), buffer);
  buffer[length] = '\0';
  return buffer;
}

// The other swap codes that select other exchanges for this element size.
std::vector<unsigned> OtherCodes(uint32_t size, unsigned code) {
  // Keeps one code per distinct pair of swapBytes and swapWords. A code whose pair matches code's
  // pair, or the pair of a code already kept, is dropped, so each different decoding is tried only
  // once; of two other codes with the same pair, the lower one is kept.
  std::vector<unsigned> codes;
  const zelstr::Exchanges mine = zelstr::ExchangesFor(size, code);
  for (unsigned other = ZEL_SWAP_CODE_NONE; other <= ZEL_SWAP_CODE_MAX; ++other) {
    const zelstr::Exchanges theirs = zelstr::ExchangesFor(size, other);
    if (theirs.swapBytes == mine.swapBytes && theirs.swapWords == mine.swapWords) continue;
    bool seen = false;
    for (const unsigned taken : codes) {
      const zelstr::Exchanges known = zelstr::ExchangesFor(size, taken);
      seen = seen || (known.swapBytes == theirs.swapBytes && known.swapWords == theirs.swapWords);
    }
    if (!seen) codes.push_back(other);
  }
  return codes;
}

// "Clearly" more plausible: ahead by at least a printable character's worth, so that texts
// that read alike, or nearly, raise nothing.
bool ClearlyBetter(int better, int than) {
  // With than at 10, a score of 13 is not clearly better and a score of 14 is.
  constexpr int kMargin = 4;
  return better >= than + kMargin;
}

struct SwapProposal {
  unsigned code;
  std::string text;
};

// The swap code of the same element size whose text reads best, when it reads clearly better
// than text, the one that code gives.
std::optional<SwapProposal> BetterSwapCode(const Bytes& fromTarget, uint32_t length, uint32_t size,
                                           unsigned code, const std::string& text) {
  const int score = Readability(text);
  std::optional<SwapProposal> best;
  // bestScore starts at the current text's score, so only a code that reads strictly better can
  // win; on a tie between other codes, the one met first stays.
  int bestScore = score;
  for (const unsigned other : OtherCodes(size, code)) {
    std::string otherText = TextUnder(fromTarget, length, size, other);
    const int otherScore = Readability(otherText);
    if (otherScore > bestScore) {
      best = SwapProposal{other, std::move(otherText)};
      bestScore = otherScore;
    }
  }
  // The margin is tested only on the winner. If the best other code is less than the margin ahead
  // of the current text, nothing is proposed, even though it scored higher.
  if (best && !ClearlyBetter(bestScore, score)) best.reset();
  return best;
}

// What to do in the INT file so that target gets code: change its entry's line, add one, or
// make a file.
std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code) {
  // The entry form is "target = code": target 3 with code 2 gives "3 = 2".
  const std::string entry = std::to_string(target) + " = " + std::to_string(code);
  if (intFile.empty()) return "put the line '" + entry + "' into an INT file (none was found)";
  const auto entryLine = facts.entryLines.find(target);
  // A target with no entry line gets one added; otherwise the line number kept in facts.entryLines
  // names the line to change.
  if (entryLine == facts.entryLines.end()) {
    return "add the line '" + entry + "' to " + EscapePath(intFile);
  }
  return "change " + EscapePath(intFile) + " line " + std::to_string(entryLine->second) + " to '" +
         entry + "'";
}

}  // namespace

// Runs in this order: options, folder test, simulated and live targets, cold start, INT file lint,
// the gates one by one, then blank lines, warnings and the summary. Early stops return kCannotRun;
// any finding along the way sets status to kFindings.
int CheckCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  CheckOptions options;
  if (const int status = ParseOptions(arguments, options); status != kClean) return status;
  std::error_code error;
  if (!std::filesystem::is_directory(options.directory, error)) {
    return UsageError(QuotePath(options.directory) + " is not a folder");
  }
  // With --json the text goes nowhere and the document is printed as it is made.
  std::ostream discarded(nullptr);
  // A stream built with no buffer sets badbit and drops every write, so the printing below needs
  // no test for --json.
  std::ostream& out = options.json ? discarded : std::cout;
  // loud controls only the header, the table and the details; refused gates, faults, failed reads,
  // blank lines, warnings and the summary go to out even under --quiet.
  const bool loud = !options.quiet && !options.json;
  Json document = {{"command", "check"},
                   {"version", ZELSTR_VERSION},
                   {"directory", EscapePath(options.directory)},
                   {"ownNumber", options.ownNumber}};

  OrlSimReset();
  OrlSimSetEcho(0);
  // Every target from 0 to ZEL_MAX_TARGET_NUMBER is installed unless --uninstalled names it.
  // Targets named by --reject are installed too, and get a rejected result injected for parsing.
  for (uint32_t target = 0; target <= ZEL_MAX_TARGET_NUMBER; ++target) {
    if (options.uninstalled.count(target) == 0) OrlSimInstall(target, 1, 1);
    if (options.rejecting.count(target) != 0) {
      OrlSimInject(ORL_SIM_PARSE, target, ORL_RESULT_REJECTED, 0);
    }
  }
  // A failure to attach the live targets ends the command with kCannotRun before the cold start.
  if (std::string why; !AttachLiveTargets(options.live, why)) {
    std::cerr << "zelhost check: " << why << "\n";
    return kCannotRun;
  }

  HostSession session(zelMain);
  const int32_t ownNumber = static_cast<int32_t>(options.ownNumber);
  const CallOutcome start = session.ColdStart(ownNumber, options.directory);
  // Empty when no INT file was found for this own number; every use below tests for that.
  const std::string intFile = IntFileFor(options.directory, ownNumber);
  int status = kClean;

  if (loud) {
    out << "zelhost check: own number " << ownNumber << ", directory "
        << QuotePath(options.directory) << "\n";
    out << "INT file:   " << (intFile.empty() ? "none found" : EscapePath(intFile)) << "\n";
    out << "driver messages at cold start (ColdStart -> " << start.result << "):\n";
  }
  std::size_t faults = 0;
  for (const DriverMessage& message : start.messages) {
    // Each cold-start message is printed when loud, and faults are printed even under --quiet; one
    // fault is enough to make the exit status kFindings.
    const bool fault = message.messageClass == ZEL_CLASS_FAULT;
    if (loud || fault) {
      out << "  " << ShowMessage(message.messageClass, Escape(message.text)) << "\n";
    }
    if (fault) ++faults;
  }
  if (faults > 0) status = kFindings;
  const DriverInstance& instance = session.Instance();
  document["intFile"] = intFile.empty() ? Json(nullptr) : Json(EscapePath(intFile));
  document["coldStart"] = {{"result", start.result}, {"messages", MessagesJson(start.messages)}};
  document["gasLength"] = instance.gasLength;
  // The whole swap table is copied, ZEL_SWAP_ENTRIES codes indexed by target number.
  document["swapCodes"] =
      Json(std::vector<unsigned>(instance.swapTable, instance.swapTable + ZEL_SWAP_ENTRIES));
  if (loud) {
    out << "gasLength:  " << instance.gasLength << "\n";
    out << "swap codes:";
    for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
      // unsigned{} prints the code as a number rather than as a character.
      out << " " << target << "=" << unsigned{instance.swapTable[target]};
    }
    out << "\n";
  }

  Warnings warnings;
  IntFileFacts facts;
  // The file is linted only when one was found. Otherwise facts stay empty, and that keeps the
  // 'refused entry' and 'no entry' warnings from firing for any gate.
  if (!intFile.empty()) facts = LintIntFile(options.directory, intFile, warnings);
  LintIntFileNames(options.directory, ownNumber, intFile, warnings);

  std::optional<StreamedDocument> streamed;
  // With --json, gate rows are added to streamed one at a time as they are checked, and Finish
  // adds the tail at the end.
  if (options.json) streamed.emplace(document, "gates");
  if (loud) {
    out << "gates:\n";
    if (options.sources.empty()) out << "  (none given)\n";
    if (!options.sources.empty()) {
      out << "  " << Pad("gate", 6) << Pad("ZEL", 5) << Pad("strlen", 8) << Pad("bytes", 7)
          << Pad("count", 7) << Pad("address part", 18) << Pad("exchanges", 22) << "from\n";
    }
  }
  std::size_t checked = 0;
  std::size_t refused = 0;
  std::size_t liveFailures = 0;
  std::size_t blankLines = 0;
  std::vector<std::string> namedBlankLines;
  // Every blank line is a finding, but only the first kBlankLinesNamed keep their place. With 13
  // blank lines, 10 are named and "and 3 more" is printed.
  const auto blank = [&](const std::string& where) {
    if (++blankLines <= kBlankLinesNamed) namedBlankLines.push_back(where);
    status = kFindings;
  };
  // One gate at a time: the host keeps one gate record, replaced by the next.
  const auto checkGate = [&](const GateLine& line) {
    ++checked;
    // Every gate is parsed under this one name, so each parse replaces the last record, and
    // FindGate returns the gate just parsed.
    const std::string name = "gate";
    const CallOutcome parsed = session.Parse(name, line.address, ZEL_GATE_TYPE_STRING);
    HostGate& gate = *session.FindGate(name);
    const std::string number = std::to_string(gate.definition.gateNumber);
    Json row = {{"from", line.where},
                {"address", Escape(line.address)},
                {"gateNumber", gate.definition.gateNumber},
                {"result", parsed.result},
                {"messages", MessagesJson(parsed.messages)}};
    // A refused gate gets its row, its messages and its trailing-blank hint, printed whatever loud
    // says, and then returns before any target facts are read, so it raises no warning.
    if (parsed.result != ZEL_RESULT_DONE) {
      row["trailingBlanks"] = TrailingBlanks(line.address);
      if (streamed) streamed->Add(row);
      ++refused;
      status = kFindings;
      out << "  " << Pad(number, 6) << "refused " << Quote(line.address, '"') << "  " << line.where
          << "\n";
      for (const DriverMessage& message : parsed.messages) {
        out << "        " << ShowMessage(message.messageClass, Escape(message.text)) << "\n";
      }
      const std::size_t blanks = TrailingBlanks(line.address);
      if (blanks > 0) {
        out << "        its length is off by its " << blanks << " trailing blank"
            << (blanks == 1 ? "" : "s")
            << ": the address part is padded to the width, the line is not\n";
      }
      return;
    }
    const uint32_t target = gate.definition.targetNumber;
    // The length and the element size both come from the size word, and count is their quotient:
    // length 8 with size 2 gives 4 elements.
    const uint32_t length = ZelStringLengthOf(gate.definition.sizeWord);
    const uint32_t size = ZelElementSizeOf(gate.definition.sizeWord);
    // The address part is the address of the parse's last block call, or "?" when the parse made
    // none.
    const std::string part = parsed.blockCalls.empty() ? "?" : parsed.blockCalls.back().address;
    // The swap code in use is the cold start's table entry for this gate's target.
    const uint8_t code = instance.swapTable[target];
    const zelstr::Exchanges exchanges = zelstr::ExchangesFor(size, code);
    row["target"] = target;
    row["stringLength"] = length;
    row["elementSize"] = size;
    row["count"] = length / size;
    row["addressPart"] = Escape(part);
    row["swapCode"] = code;
    row["exchanges"] = {{"swapBytes", exchanges.swapBytes}, {"swapWords", exchanges.swapWords}};
    if (loud) {
      out << "  " << Pad(number, 6) << Pad(std::to_string(target), 5)
          << Pad(std::to_string(length), 8) << Pad(std::to_string(size), 7)
          << Pad(std::to_string(length / size), 7) << Pad(Quote(part), 18)
          << Pad(ShowExchanges(size, code), 22) << line.where << "\n";
    }
    const std::string which = "gate " + number + " " + Quote(line.address, '"');
    const std::string zel = "ZEL" + std::to_string(target);
    if (options.readLive) {
      // One transfer per accepted gate. A failed one counts as a finding, and its result and
      // messages are printed even under --quiet.
      const CallOutcome read = session.Transfer(gate, false);
      Json live = {{"result", read.result}, {"messages", MessagesJson(read.messages)}};
      if (read.result != ZEL_RESULT_DONE) {
        ++liveFailures;
        status = kFindings;
        out << "        live read -> " << read.result << "\n";
        for (const DriverMessage& message : read.messages) {
          out << "        " << ShowMessage(message.messageClass, Escape(message.text)) << "\n";
        }
      } else {
        // text is the gate's value as the driver decoded it, and fromTarget holds the raw bytes,
        // which BetterSwapCode decodes again under each other swap code.
        const Bytes fromTarget = TargetBytes(read);
        const std::string text = gate.value;
        live["text"] = Escape(text);
        live["targetBytes"] = HexString(fromTarget);
        live["score"] = Readability(text);
        if (loud) {
          out << "        live: " << Quote(text, '"') << " under swap code " << unsigned{code}
              << "  (target " << HexString(fromTarget) << ")\n";
        }
        // A proposal becomes a 'live swap code' warning that names the INT file change that would
        // select the code.
        if (const auto better = BetterSwapCode(fromTarget, length, size, code, text)) {
          live["proposedSwapCode"] = better->code;
          live["proposedText"] = Escape(better->text);
          warnings.Add("live swap code", line.where,
                       which + " reads " + Quote(text, '"') + " from the device under swap code " +
                           std::to_string(code) + "; swap code " + std::to_string(better->code) +
                           " gives " + Quote(better->text, '"') + ": " +
                           IntFileChange(intFile, facts, target, better->code));
        }
      }
      row["live"] = live;
    }
    // Accepted rows are streamed only after the live read, so that each row carries its live part.
    if (streamed) streamed->Add(row);
    if (length == 0) {
      warnings.Add("length 0", line.where,
                   which +
                       ": string length 0, so reads and writes move "
                       "nothing");
    }
    // Only one of these three swap-code warnings can fire for a gate, chosen by element size and
    // swap code.
    if (size == 1 && code != ZEL_SWAP_CODE_NONE) {
      warnings.Add("no effect", line.where,
                   which + ": swap code " + std::to_string(code) + " of " + zel +
                       " has no effect on 1-byte elements");
    } else if (size == 2 && code == ZEL_SWAP_CODE_WORDS) {
      warnings.Add("no effect", line.where,
                   which + ": swap code 2 of " + zel +
                       " has no effect on 2-byte elements (SwapWords needs 4)");
    } else if (size == 2 && code == ZEL_SWAP_CODE_BOTH) {
      warnings.Add(
          "no effect", line.where,
          which + ": of swap code 3 of " + zel + " only SwapBytes applies to 2-byte elements");
    }
    // A refused entry comes first. 'no entry' fires only when the INT file has swap entries for
    // some targets but not for this one, so a file with no entries raises nothing.
    const auto refusedEntry = facts.refusedEntries.find(target);
    if (refusedEntry != facts.refusedEntries.end()) {
      warnings.Add("refused entry", line.where,
                   which + ": the swap entry for " + zel + " on " + EscapePath(intFile) + " line " +
                       std::to_string(refusedEntry->second) +
                       " was refused; the target keeps swap code " + std::to_string(code));
    } else if (!facts.swapEntries.empty() && facts.swapEntries.count(target) == 0) {
      warnings.Add("no entry", line.where,
                   which + ": " + zel + " has no swap entry in " + EscapePath(intFile) +
                       " while other targets have; it keeps " + std::to_string(code));
    }
  };
  // Sources are checked in the order given. A gate list that fails while being read stops the
  // command with kCannotRun, and standard output is flushed first so that the gates already
  // printed come before the error.
  for (const GateSource& source : options.sources) {
    if (!source.list) {
      checkGate(GateLine{source.text, source.where});
    } else if (!ReadGateList(source.text, checkGate, blank)) {
      std::cout.flush();
      std::cerr << "zelhost check: reading " << Quote(source.text) << " failed\n";
      return kCannotRun;
    }
  }
  // Blank lines are listed after all the gates, not at the point where they were met.
  for (const std::string& where : namedBlankLines) {
    out << "  " << where << ": a line of blanks only, not a gate address (remove it)\n";
  }
  if (blankLines > namedBlankLines.size()) {
    out << "  and " << blankLines - namedBlankLines.size() << " more lines of blanks only\n";
  }

  out << "zelhost warnings (the tool's own, not the driver's):\n";
  // Total counts every warning added, kept or only counted.
  if (warnings.Total() == 0) out << "  none\n";
  for (const Warning& warning : warnings.Shown()) {
    out << "  " << warning.where << ": " << warning.text << "\n";
  }
  for (const auto& [kind, count] : warnings.Unshown()) {
    out << "  and " << count << " more '" << kind << "' warnings\n";
  }
  Json tail;
  // Only the named blank lines go into the document; the full count is in the summary.
  tail["blankLines"] = namedBlankLines;
  tail["warnings"] = WarningsJson(warnings);
  tail["summary"] = {{"gates", checked},          {"refused", refused},
                     {"coldStartFaults", faults}, {"warnings", warnings.Total()},
                     {"blankLines", blankLines},  {"liveReadsFailed", liveFailures}};
  tail["exitStatus"] = status;
  if (streamed) streamed->Finish(tail);
  // Printed to out, so it is dropped under --json. The blank-line count is added only when there
  // are blank lines, and the failed live reads are added whenever --live is given, even when there
  // are none.
  out << "summary: " << checked << " gates, " << refused << " refused, " << faults
      << " cold-start faults, " << warnings.Total() << " warnings"
      << (blankLines == 0 ? "" : ", " + std::to_string(blankLines) + " blank lines")
      << (options.readLive ? ", " + std::to_string(liveFailures) + " live reads failed" : "")
      << "\n";
  return status;
}

}  // namespace zelhost

// zelhost swaps: given the bytes as a target driver holds them, reads them through the real
// driver under every element size and swap code and shows the host text of each, the most
// readable first, so that the right swap code is found in one look; or, with --expect, says
// which element sizes and swap codes give an expected text.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "orlkit/modbus_address.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/commands.h"
#include "zelhost/hex_dump.h"
#include "zelhost/host_session.h"
#include "zelhost/json_output.h"
#include "zelhost/live_targets.h"
#include "zelhost/options.h"
#include "zelhost/plausibility.h"
#include "zelhost/scratch_directory.h"

namespace zelhost {
namespace {

// With --expect the command stops ranking and only looks for a reading whose text equals TEXT; the
// exit status then tells whether one was found.
const Option kExpect = {"--expect", "TEXT",
                        "say which element sizes and swap codes turn the bytes into TEXT", false};
// With --json every result, --expect's included, goes into the one document, and the exit status
// is repeated in it as exitStatus.
const Option kJson = {"--json", nullptr, "print one JSON document instead (docs/json.md)", false};
// With --live the operands are ADDRESS COUNT and the bytes come from ReadLiveBytes; no hex is
// parsed.
const Option kLive = {"--live", "URL",
                      "read the bytes from a Modbus TCP or RTU device instead: COUNT\n"
                      "registers at ADDRESS (HR<n> or IR<n>, .H or .L for one character per\n"
                      "register), URL modbus-tcp:// or modbus-rtu: as --target takes it\n"
                      "(docs/modbus.md)",
                      false};
// kTimeoutOption's value reaches ReadLiveBytes through TakeLiveOption's liveOptions.timeoutMs.
const OptionTable kSwapsOptions = {kExpect, kJson, kLive, kTimeoutOption};
// Hex pieces, or '-' for standard input, or, with --live, ADDRESS COUNT.
constexpr char kOperands[] = "HEX...|-|ADDRESS COUNT";
// The simulated target that ReadEveryWay reads through; it appears both in the ZELSTR.INT entry
// ("1 = code") and as the target digits of the gate address ("01"), so the two must stay the same
// number.
constexpr uint32_t kTarget = 1;
// The simulator area that holds the bytes; the gate address starts with it, padded to 8
// characters.
constexpr char kArea[] = "BYTES";
constexpr char kModbusAddressSyntax[] =
    "HR<n> or IR<n>, n 0 to 65535, upper case, with an optional .D (two registers per element), "
    ".H or .L (one character per register)";

// One distinct host text, with every element size and swap code that gives it; the map is ordered
// by size, so ways print as size 1, 2, 4.
struct Reading {
  std::string text;
  std::map<uint32_t, std::vector<unsigned>> codesBySize;  // element size -> swap codes
  double score = 0;
};

// Writes each size's codes as "0, 1 or 3": a comma between codes and "or" before the last.
std::string Ways(const Reading& reading, std::size_t byteCount, const std::string& indent) {
  std::string out;
  for (const auto& [size, codes] : reading.codesBySize) {
    out += "\n" + indent + "element size " + std::to_string(size) + ", swap code ";
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (i > 0) out += i + 1 == codes.size() ? " or " : ", ";
      out += std::to_string(codes[i]);
    }
    // The byte count rounded up to whole elements, as ReadEveryWay sizes the gate: 5 bytes at size
    // 4 give (5 + 3) / 4 * 4 = 8, so the note says NUL-padded to 8 bytes; at size 1 nothing is
    // noted.
    const std::size_t length = (byteCount + size - 1) / size * size;
    if (length != byteCount) out += "  (NUL-padded to " + std::to_string(length) + " bytes)";
  }
  return out;
}

// Unlike Ways, this writes the rounded length for every size, even when no padding was needed.
Json WaysJson(const Reading& reading, std::size_t byteCount) {
  Json ways = Json::array();
  for (const auto& [size, codes] : reading.codesBySize) {
    ways.push_back({{"elementSize", size},
                    {"swapCodes", codes},
                    {"length", (byteCount + size - 1) / size * size}});
  }
  return ways;
}

// Writes the reason and the usage line to standard error and returns kCannotRun, the status every
// refused input ends with.
int UsageError(const std::string& why) {
  std::cerr << "zelhost swaps: " << why << "\n"
            << UsageLine("swaps", kSwapsOptions, kOperands) << "\n";
  return kCannotRun;
}

// Reads count registers at address (HR<n> or IR<n>, with .D, .H or .L as a gate names them)
// from a Modbus TCP or RTU device: the bytes as its registers hold them, high byte first. The
// address is checked against the target's syntax before anything is asked of the device.
int ReadLiveBytes(const std::string& url, const std::string& address, const std::string& count,
                  uint32_t timeoutMs, Bytes& bytes) {
  std::string why;
  char said[ORL_SIM_WHY_SIZE];
  // The URL is checked first, so a bad URL is refused before the address or count is looked at.
  if (OrlLiveCheck(url.c_str(), said, sizeof(said)) != 0)
    return UsageError("--live: " + std::string(said));
  orlkit::ModbusAddress parsed{};
  if (!orlkit::ReadModbusAddress(address.c_str(), parsed)) {
    return UsageError("--live: " + Quote(address) +
                      " is not a Modbus address: " + kModbusAddressSyntax);
  }
  // Registers per element: 2 for a .D address, which moves two registers per element.
  const uint32_t perElement = orlkit::RegistersFor(parsed.element, 1);
  // Bytes carried by one register; the largest COUNT is ZEL_MAX_STRING_LENGTH divided by this,
  // rounded down, so the read never holds more bytes than a string gate does.
  const uint32_t bytesPerRegister = orlkit::BytesFor(parsed.element, 1) / perElement;
  long long registers = 0;
  if (!ReadWholeNumber(count, 1, ZEL_MAX_STRING_LENGTH / bytesPerRegister, registers, why)) {
    return UsageError("--live: COUNT registers (80 bytes at most): " + why);
  }
  // A .D address reads registers in pairs, so an odd COUNT would leave half an element; with one
  // register per element every COUNT passes.
  if (registers % perElement != 0) {
    return UsageError("--live: " + Quote(address) +
                      " reads registers in pairs: COUNT must be even");
  }
  const auto elements = static_cast<uint32_t>(registers) / perElement;
  // Refuses a block that would run past the last register before the device is asked.
  if (!orlkit::BlockFits(parsed, elements, ZEL_MAX_STRING_LENGTH)) {
    return UsageError("--live: " + std::to_string(registers) + " registers at " + Quote(address) +
                      " go beyond register 65535");
  }
  // The live device is attached as target 0, separate from kTarget, which ReadEveryWay installs
  // later.
  constexpr uint32_t kLiveTarget = 0;
  // Cleared first, so the call log read after the block read holds only this read's calls.
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTarget(kLiveTarget, url, timeoutMs, why)) {
    std::cerr << "zelhost swaps: " << why << "\n";
    return kCannotRun;
  }
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  // Only the bits under ORL_RESULT_MASK are compared with ORL_RESULT_DONE.
  const uint32_t result = OrlReadBlock(ORL_MODE_DEFAULT, kLiveTarget, address.c_str(), elements,
                                       buffer, ORL_MODE_DEFAULT) &
                          ORL_RESULT_MASK;
  OrlSimCall call{};
  const uint32_t calls = OrlSimCallCount();
  // On failure, the last recorded simulator call explains what the device did; left empty when no
  // call was recorded or it cannot be fetched.
  const std::string explained =
      calls > 0 && OrlSimCallAt(calls - 1, &call) != 0 ? FailureExplained(call) : "";
  // The simulator is cleared again before either return, so ReadEveryWay starts from a reset
  // state.
  OrlSimReset();
  // A communication error shows the device's own explanation when there is one; every other
  // failure shows LiveResultMeaning.
  if (result != ORL_RESULT_DONE) {
    std::cerr << "zelhost swaps: reading " << registers << " registers at " << Quote(address)
              << " from " << Escape(url) << " failed: "
              << (result == ORL_RESULT_COMM_ERROR && !explained.empty() ? explained
                                                                        : LiveResultMeaning(result))
              << " (rc " << result << ")\n";
    return kCannotRun;
  }
  // Only the bytes the elements hold are kept, not the whole zeroed buffer.
  bytes.assign(buffer, buffer + orlkit::BytesFor(parsed.element, elements));
  return kClean;
}

// Every text the driver reads from the bytes, with the element sizes and swap codes that give
// it, in the order first met (element size 1, 2, 4 within swap code 0, 1, 2, 3).
bool ReadEveryWay(const Bytes& bytes, ZelMainFunction zelMain, std::vector<Reading>& readings) {
  // Holds the ZELSTR.INT that each cold start reads; it is rewritten for every swap code before
  // that code's sessions start.
  ScratchDirectory scratch;
  OrlSimReset();
  OrlSimSetEcho(0);
  // Swap code is the outer loop and size the inner, so each size's code list comes out ascending,
  // and first-met order is size 1, 2, 4 within code 0 to 3.
  for (uint8_t code = ZEL_SWAP_CODE_NONE; code <= ZEL_SWAP_CODE_MAX; ++code) {
    if (!scratch.Write("ZELSTR.INT",
                       std::to_string(kTarget) + " = " + std::to_string(code) + "\n")) {
      return false;
    }
    for (const uint32_t size : {1u, 2u, 4u}) {
      const std::size_t length = (bytes.size() + size - 1) / size * size;
      // Each combination gets a freshly installed target and area with the bytes copied to its
      // start, and a new session that cold-starts on the current INT file.
      OrlSimInstall(kTarget, size, 0);
      uint8_t* memory = OrlSimAddArea(kTarget, kArea, ZEL_MAX_STRING_LENGTH);
      std::copy(bytes.begin(), bytes.end(), memory);
      HostSession session(zelMain);
      session.ColdStart(2, scratch.Path());
      // Area padded to 8 characters, target in 2 digits, length in 2, size in 1: 5 bytes at size 4
      // give "BYTES   01084".
      char address[32];
      std::snprintf(address, sizeof(address), "%-8s%02u%02u%u", kArea, unsigned{kTarget},
                    static_cast<unsigned>(length), static_cast<unsigned>(size));
      HostGate* gate = nullptr;
      if (session.Parse("bytes", address, ZEL_GATE_TYPE_STRING).result == ZEL_RESULT_DONE) {
        gate = session.FindGate("bytes");
      }
      // Any size and code the driver cannot parse or transfer fails the whole reading; the caller
      // then reports that the driver did not read the bytes back.
      if (gate == nullptr || session.Transfer(*gate, false).result != ZEL_RESULT_DONE) {
        return false;
      }
      const std::string text(gate->value);
      // Equal texts share one Reading, so a text is scored once, on its first meeting, with the
      // count of non-NUL bytes.
      auto same = std::find_if(readings.begin(), readings.end(),
                               [&](const Reading& r) { return r.text == text; });
      if (same == readings.end()) {
        readings.push_back({text, {}, Plausibility(text, NonNulBytes(bytes))});
        same = readings.end() - 1;
      }
      same->codesBySize[size].push_back(code);
    }
  }
  return true;
}

}  // namespace

std::string SwapsHelp() {
  return UsageLine("swaps", kSwapsOptions, kOperands) +
         "\n\n"
         "Takes the bytes of a string as a target driver holds them and reads them through the\n"
         "real driver under every element size (1, 2, 4) and swap code (0 to 3), then shows\n"
         "the host text of each, the most plausible first (docs/swaps.md). When the best two\n"
         "are close, it says so and names both instead of answering. The bytes may be plain\n"
         "hex (\"47 69 74\", \"476974\", \"0x47,0x69\") or a pasted dump of hexdump -C, xxd,\n"
         "od -An -tx1 or zelhost's own rows, as arguments or on standard input ('-'); offsets\n"
         "and ASCII columns are left out, and anything else is refused with its line and\n"
         "column. With --live URL the operands are ADDRESS COUNT, and the bytes come from the\n"
         "device.\n"
         "\n" +
         OptionsHelp(kSwapsOptions) +
         "\n"
         "exit status: 0 shown (with --expect: some way gives TEXT); 1 with --expect, no way\n"
         "gives TEXT; 2 the bytes could not be read.\n";
}

// Sorts the options and operands first, then takes the bytes from the device, standard input or
// the arguments, reads them every way, and prints either JSON or text.
int SwapsCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  std::vector<Given> given;
  std::string why;
  if (!ReadArguments(arguments, kSwapsOptions, given, why)) return UsageError(why);
  std::string dump;
  bool expecting = false;
  std::string expected;
  bool fromInput = false;
  bool json = false;
  std::size_t pieces = 0;
  LiveOptions liveOptions;
  std::optional<std::string> liveUrl;
  std::vector<std::string> operands;
  for (const Given& item : given) {
    // A negative return means the live option's value was refused; the reason is in why.
    if (TakeLiveOption(item, liveOptions, why) < 0) return UsageError(why);
    if (IsOption(item, kJson)) json = true;
    if (IsOption(item, kLive)) liveUrl = item.value;
    if (IsOption(item, kExpect)) {
      expecting = true;
      expected = item.value;
    }
    // Options end here; everything else is an operand, kept in order for --live's ADDRESS COUNT.
    if (item.option != nullptr) continue;
    operands.push_back(item.value);
    if (item.value == "-") {
      fromInput = true;
    } else {
      // Argument pieces are joined with spaces, so "47 69" and "74" parse as "47 69 74".
      dump += (pieces++ > 0 ? " " : "") + item.value;
    }
  }
  const bool live = liveUrl.has_value();
  if (!live && fromInput && pieces > 0) {
    return UsageError("bytes as arguments and '-' both given");
  }
  Bytes bytes;
  if (live) {
    // --live needs exactly ADDRESS and COUNT; hex bytes next to --live are refused here.
    if (operands.size() != 2) {
      return UsageError("--live URL takes ADDRESS COUNT as its operands, not hex bytes");
    }
    if (const int status =
            ReadLiveBytes(*liveUrl, operands[0], operands[1], liveOptions.timeoutMs, bytes);
        status != kClean) {
      return status;
    }
  }
  if (!live && fromInput) {
    dump.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return UsageError("reading standard input failed");
  }
  if (!fromInput && pieces == 0 && !live) return UsageError("no bytes given");
  DumpError error;
  // A parse error names standard input with its line, while arguments are joined into one line, so
  // a line number shows only when an argument itself held a line break.
  if (!live && !ReadHexDump(dump, bytes, error)) {
    const std::string line = std::to_string(error.line);
    const std::string where = fromInput ? "(standard input):" + line + ": "
                                        : (error.line > 1 ? "line " + line + ", " : "");
    return UsageError(where + "column " + std::to_string(error.column) + ": " + error.what);
  }
  // Hex input has no cap until here; live bytes were already limited by COUNT.
  if (bytes.size() > ZEL_MAX_STRING_LENGTH) {
    return UsageError(std::to_string(bytes.size()) + " bytes; a string gate holds 80 at most");
  }

  std::vector<Reading> readings;
  if (!ReadEveryWay(bytes, zelMain, readings)) {
    std::cerr << "zelhost swaps: the driver did not read the bytes back\n";
    return kCannotRun;
  }
  // Highest score first; stable, so equal scores keep first-met order (size 1, 2, 4 within code 0
  // to 3).
  std::stable_sort(readings.begin(), readings.end(),
                   [](const Reading& a, const Reading& b) { return a.score > b.score; });
  // How many readings share the top score, reported only in JSON as tiedFirst.
  std::size_t tied = 1;
  while (tied < readings.size() && readings[tied].score == readings[0].score) ++tied;
  // How far the best reading stands ahead of the next; a near-tie is no answer.
  const bool alone = readings.size() < 2;
  const double margin = alone ? 0 : readings[0].score - readings[1].score;
  // An exact tie has margin 0 and so always counts as doubt.
  const bool doubt = !alone && margin < kDoubtMargin;
  // Searched even without --expect; the result is used only when expecting.
  const auto match = std::find_if(readings.begin(), readings.end(),
                                  [&](const Reading& r) { return r.text == expected; });
  if (json) {
    Json list = Json::array();
    for (const Reading& reading : readings) {
      list.push_back({{"text", Escape(reading.text)},
                      {"score", RoundedScore(reading.score)},
                      {"ways", WaysJson(reading, bytes.size())}});
    }
    Json document = {{"command", "swaps"},
                     {"version", ZELSTR_VERSION},
                     {"bytes", HexString(bytes)},
                     {"readings", list},
                     {"tiedFirst", tied},
                     {"margin", alone ? Json(nullptr) : Json(RoundedScore(margin))},
                     {"doubt", doubt}};
    int status = kClean;
    if (expecting) {
      document["expect"] = {
          {"text", Escape(expected)},
          {"found", match != readings.end()},
          {"ways", match != readings.end() ? WaysJson(*match, bytes.size()) : Json::array()}};
      // A missing expected text is a finding, not a failure to run.
      if (match == readings.end()) status = kFindings;
    }
    document["exitStatus"] = status;
    PrintJson(document);
    return status;
  }
  std::cout << "zelhost swaps: " << bytes.size() << " bytes as the target driver holds them\n  "
            << HexView(bytes, "  ") << "\n";
  // With --expect, text output shows only the match or its absence and never lists the readings.
  if (expecting) {
    if (match == readings.end()) {
      std::cout << "no element size and swap code gives " << Quote(expected, '"') << "\n";
      return kFindings;
    }
    std::cout << Quote(expected, '"') << " comes with" << Ways(*match, bytes.size(), "  ") << "\n";
    return kClean;
  }
  std::cout << "host text under each element size and swap code, the most plausible first:\n";
  for (const Reading& reading : readings) {
    std::cout << "  " << Quote(reading.text, '"') << "  (score " << ShownScore(reading.score) << ")"
              << Ways(reading, bytes.size(), "      ") << "\n";
  }
  // With one reading neither the doubt line nor the lead line is printed.
  if (doubt) {
    std::cout << "doubt: the best two readings, " << Quote(readings[0].text, '"') << " and "
              << Quote(readings[1].text, '"') << ", are " << ShownScore(margin) << " apart (under "
              << ShownScore(kDoubtMargin)
              << "): the bytes alone do not settle the byte order; check a value you know with "
                 "--expect TEXT\n";
  } else if (!alone) {
    std::cout << "the first reads clearly best: " << ShownScore(margin) << " ahead of the next\n";
  }
  return kClean;
}

}  // namespace zelhost

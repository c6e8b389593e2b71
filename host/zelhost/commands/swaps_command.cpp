// zelhost swaps: given the bytes as a target driver holds them, reads them through the real
// driver under every element size and swap code (driver_readings.h) and shows the host text of
// each, the most readable first, so that the right swap code is found in one look; or, with
// --expect, says which element sizes and swap codes give an expected text.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

#include "orlkit/grammar/modbus_address.h"
#include "orlkit/grammar/plain_text.h"
#include "orlkit/grammar/s7_address.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/analysis/driver_readings.h"
#include "zelhost/analysis/swap_advice.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/reports/swaps_report.h"
#include "zelhost/text/hex_dump.h"

namespace zelhost {
namespace {

struct SwapsSettings : CommonSettings {
  std::optional<std::string> expected;
  std::optional<std::string> liveUrl;
};

const OptionTable<SwapsSettings> kSwapsOptions = {
    {{"--expect", "TEXT", "say which element sizes and swap codes turn the bytes into TEXT", false},
     [](SwapsSettings& settings, const std::string& value, std::string&) {
       settings.expected = value;
       return true;
     }},
    JsonRow<SwapsSettings>(),
    {{"--live", "URL",
      "read the bytes from a device instead: COUNT registers at ADDRESS on a\n"
      "Modbus TCP or RTU device (HR<n> or IR<n>, .H or .L for one character per\n"
      "register; docs/modbus.md), or COUNT bytes at ADDRESS on an S7 controller\n"
      "(DB<n>.DBB<b> and the like; docs/s7.md); URL as --target takes it",
      false},
     [](SwapsSettings& settings, const std::string& value, std::string&) {
       settings.liveUrl = value;
       return true;
     }},
    TimeoutRow<SwapsSettings>(),
};
constexpr char kOperands[] = "HEX...|-|ADDRESS COUNT";

// The target number that swaps --live serves by the device; the driver's own reading of the
// bytes uses target 1.
constexpr uint32_t kLiveTarget = 0;

// The block that swaps --live reads: how many elements, how many bytes they bring, and the
// count in the device's words ("12 registers", "20 bytes").
struct LiveBlock {
  uint32_t elements = 0;
  uint32_t bytes = 0;
  std::string counted;
};

// count registers at address (HR<n> or IR<n>, with .D, .H or .L as a gate names them) on a
// Modbus device; "" or why not.
std::string ModbusBlock(const std::string& address, const std::string& count, LiveBlock& block) {
  std::string why;
  orlkit::ModbusAddress parsed{};
  if (!orlkit::ReadModbusAddress(address.c_str(), parsed)) {
    return Quote(address) + " is not a Modbus address: " + orlkit::kModbusAddressSyntax;
  }
  const uint32_t perElement = orlkit::RegistersFor(parsed.element, 1);
  const uint32_t bytesPerRegister = orlkit::BytesFor(parsed.element, 1) / perElement;
  long long registers = 0;
  if (!orlkit::ReadWholeNumber(count, 1, ZEL_MAX_STRING_LENGTH / bytesPerRegister, registers,
                               why)) {
    return "COUNT registers (80 bytes at most): " + why;
  }
  if (registers % perElement != 0) {
    return Quote(address) + " reads registers in pairs: COUNT must be even";
  }
  block.elements = static_cast<uint32_t>(registers) / perElement;
  if (!orlkit::BlockFits(parsed, block.elements, ZEL_MAX_STRING_LENGTH)) {
    return std::to_string(registers) + " registers at " + Quote(address) +
           " go beyond register 65535";
  }
  block.bytes = orlkit::BytesFor(parsed.element, block.elements);
  block.counted = std::to_string(registers) + " registers";
  return "";
}

// count bytes at address (DB<n>.DBB<b>, MW<b> and the like) on an S7 controller; "" or why not.
std::string S7Block(const std::string& address, const std::string& count, LiveBlock& block) {
  std::string why;
  orlkit::S7Address parsed{};
  if (!orlkit::ReadS7Address(address.c_str(), parsed)) {
    return Quote(address) + " is not an S7 address: " + orlkit::kS7AddressSyntax;
  }
  long long bytes = 0;
  if (!orlkit::ReadWholeNumber(count, 1, ZEL_MAX_STRING_LENGTH, bytes, why)) {
    return "COUNT bytes (80 at most): " + why;
  }
  if (bytes % parsed.elementBytes != 0) {
    return Quote(address) + " reads " + std::to_string(parsed.elementBytes) +
           "-byte elements: COUNT must be a multiple of " + std::to_string(parsed.elementBytes);
  }
  block.elements = static_cast<uint32_t>(bytes) / parsed.elementBytes;
  if (!orlkit::S7BlockFits(parsed, block.elements, ZEL_MAX_STRING_LENGTH)) {
    return std::to_string(bytes) + " bytes at " + Quote(address) + " go beyond byte 65535";
  }
  block.bytes = static_cast<uint32_t>(bytes);
  block.counted = std::to_string(bytes) + " bytes";
  return "";
}

bool IsS7Url(const std::string& url) { return url.rfind("s7://", 0) == 0; }

// Reads count registers (a Modbus device) or bytes (an S7 controller) at address: the bytes as
// the device holds them, high byte first. The address is checked against the target's syntax
// before anything is asked of the device.
int ReadLiveBytes(const CannotRun& cannot, const std::string& url, const std::string& address,
                  const std::string& count, uint32_t timeoutMs, Bytes& bytes) {
  std::string why;
  char said[ORL_SIM_WHY_SIZE];
  if (OrlLiveCheck(url.c_str(), said, sizeof(said)) != 0) {
    return cannot.Usage("--live: " + std::string(said));
  }
  LiveBlock block;
  why = IsS7Url(url) ? S7Block(address, count, block) : ModbusBlock(address, count, block);
  if (!why.empty()) return cannot.Usage("--live: " + why);
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTarget(kLiveTarget, url, timeoutMs, why)) {
    return cannot.Say(why);
  }
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  const uint32_t result = OrlReadBlock(ORL_MODE_DEFAULT, kLiveTarget, address.c_str(),
                                       block.elements, buffer, ORL_MODE_DEFAULT) &
                          ORL_RESULT_MASK;
  OrlSimCall call{};
  const uint32_t calls = OrlSimCallCount();
  const bool logged = calls > 0 && OrlSimCallAt(calls - 1, &call) != 0;
  if (result != ORL_RESULT_DONE) {
    const std::string explained = logged ? CallExplained(call) : "";
    return cannot.Say(
        "reading " + block.counted + " at " + Quote(address) + " from " + Escape(url) +
        " failed: " +
        ((result == ORL_RESULT_COMM_ERROR || result == ORL_RESULT_REJECTED) && !explained.empty()
             ? explained
             : LiveResultMeaning(result)) +
        " (rc " + std::to_string(result) + ")");
  }
  bytes.assign(buffer, buffer + block.bytes);
  return kClean;
}

// The bytes from the operands: hex or a pasted dump, as arguments or on standard input ('-').
int ReadGivenBytes(const CannotRun& cannot, const std::vector<std::string>& operands,
                   Bytes& bytes) {
  std::string dump;
  bool fromInput = false;
  std::size_t pieces = 0;
  for (const std::string& operand : operands) {
    if (operand == "-") {
      fromInput = true;
    } else {
      dump += (pieces++ > 0 ? " " : "") + operand;
    }
  }
  if (fromInput && pieces > 0) return cannot.Usage("bytes as arguments and '-' both given");
  if (fromInput) {
    // A dump of a string gate's 80 bytes is short: more than this is no such dump, and is not
    // kept.
    constexpr std::size_t kDumpAtMost = 1 << 20;
    char chunk[4096];
    while (std::cin.read(chunk, sizeof(chunk)) || std::cin.gcount() > 0) {
      dump.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
      if (dump.size() > kDumpAtMost) {
        return cannot.Usage(
            "standard input holds more than 1 MiB: no dump of a string gate's 80 "
            "bytes is that long");
      }
    }
    if (std::cin.bad()) return cannot.Usage("reading standard input failed");
  }
  if (!fromInput && pieces == 0) return cannot.Usage("no bytes given");
  DumpError error;
  if (!ReadHexDump(dump, bytes, error)) {
    const std::string line = std::to_string(error.line);
    const std::string where = fromInput ? "(standard input):" + line + ": "
                                        : (error.line > 1 ? "line " + line + ", " : "");
    return cannot.Usage(where + "column " + std::to_string(error.column) + ": " + error.what);
  }
  return kClean;
}

// A gate address string for part on the live target, width 8 or the part's own (with a blank
// after it where blank is set).
std::pair<int32_t, std::string> LiveGate(const std::string& part, uint32_t size, std::size_t length,
                                         bool blank = false) {
  const std::size_t width = std::max<std::size_t>(8, part.size() + (blank ? 1 : 0));
  std::string address = part;
  address.resize(width, ' ');
  char trailer[8];
  std::snprintf(trailer, sizeof(trailer), "%02u%02u%u", unsigned{kLiveTarget},
                static_cast<unsigned>(length), static_cast<unsigned>(size));
  return {static_cast<int32_t>(width), address + trailer};
}

// The first reading's way on an S7 controller: the element size that the address's form
// moves, else another of more than one byte; null when none.
const Way* ChosenWay(const Ranking& ranking, uint32_t formSize) {
  if (ranking.alone || ranking.doubt) return nullptr;
  const Reading& best = ranking.readings[0];
  for (const Way& way : best.ways) {
    if (way.size == formSize) return &way;
  }
  for (const Way& way : best.ways) {
    if (way.size != 1) return &way;
  }
  return nullptr;
}

// The advice of swaps --live on an S7 controller read back through the driver: the characters
// after an S7 STRING header where the bytes start with one, else the first reading with its
// swap code and the address in the form that moves its element size (DB1.DBW0 for 2 bytes).
void ProveS7(ZelMainFunction zelMain, orlkit::S7Address address, SwapsResult& result) {
  result.header = FindS7StringHeader(result.bytes);
  if (result.header) {
    orlkit::S7Address after = address;
    after.start += 2;
    after.elementBytes = 1;
    if (!orlkit::S7BlockFits(after, result.header->used, ZEL_MAX_STRING_LENGTH)) return;
    Proposal proposal;
    const auto [width, gate] = LiveGate(orlkit::S7AddressText(after), 1, result.header->used, true);
    proposal.address = gate;
    proposal.promised =
        std::string(result.bytes.begin() + 2, result.bytes.begin() + 2 + result.header->used);
    Prove(zelMain, width, kLiveTarget, proposal);
    result.afterHeader = proposal;
    return;
  }
  const Way* chosen = ChosenWay(result.ranking, address.elementBytes);
  if (chosen == nullptr) return;
  address.elementBytes = chosen->size;
  Proposal proof;
  const auto [width, gate] = LiveGate(orlkit::S7AddressText(address), chosen->size,
                                      PaddedLength(result.bytes.size(), chosen->size), true);
  proof.address = gate;
  proof.swapCode = chosen->code;
  proof.promised = result.ranking.readings[0].text;
  Prove(zelMain, width, kLiveTarget, proof);
  result.proof = proof;
}

// The advice of swaps --live read back through the driver as a gate on the device would read
// it: one character per register in the form that reads it, else the first reading with its
// swap code and an element size that the address's form moves.
void ProveLive(ZelMainFunction zelMain, const std::string& address, SwapsResult& result) {
  orlkit::S7Address s7{};
  if (orlkit::ReadS7Address(address.c_str(), s7)) {
    ProveS7(zelMain, s7, result);
    return;
  }
  orlkit::ModbusAddress parsed{};
  orlkit::ReadModbusAddress(address.c_str(), parsed);
  const uint32_t formSize = orlkit::BytesFor(parsed.element, 1);
  const std::string plain = address.substr(0, address.find('.'));
  const std::string perRegister = formSize == 1 ? "" : CharacterPerRegister(result.bytes);
  if (!perRegister.empty()) {
    Proposal form;
    const auto [width, gate] = LiveGate(plain + perRegister, 1, result.bytes.size() / 2);
    form.address = gate;
    Prove(zelMain, width, kLiveTarget, form);
    result.perRegister = form;
    return;
  }
  const Ranking& ranking = result.ranking;
  if (ranking.alone || ranking.doubt) return;
  const Reading& best = ranking.readings[0];
  const Way* chosen = nullptr;
  for (const Way& way : best.ways) {
    if (way.size == formSize && chosen == nullptr) chosen = &way;
  }
  for (const Way& way : best.ways) {
    if (way.size != 1 && chosen == nullptr) chosen = &way;
  }
  if (chosen == nullptr) return;
  const std::string part = chosen->size == formSize ? address
                           : chosen->size == 4      ? plain + ".D"
                                                    : plain;
  Proposal proof;
  const auto [width, gate] =
      LiveGate(part, chosen->size, PaddedLength(result.bytes.size(), chosen->size));
  proof.address = gate;
  proof.swapCode = chosen->code;
  proof.promised = best.text;
  Prove(zelMain, width, kLiveTarget, proof);
  result.proof = proof;
}

}  // namespace

std::string SwapsHelp() {
  return UsageLine("swaps", TextsOf(kSwapsOptions), kOperands) +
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
         OptionsHelp(TextsOf(kSwapsOptions)) +
         "\n"
         "exit status: 0 shown, the first reading clearly best (with --expect: some way gives\n"
         "TEXT); 1 the best two readings are too close to tell (with --expect: no way gives\n"
         "TEXT); 2 the bytes could not be read.\n";
}

int SwapsCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  const CannotRun cannot("swaps", TextsOf(kSwapsOptions), kOperands, AsksForJson(arguments));
  SwapsSettings settings;
  std::string why;
  if (!ReadArguments(arguments, kSwapsOptions, settings, why)) return cannot.Usage(why);
  SwapsResult result;
  if (settings.liveUrl) {
    if (settings.operands.size() != 2) {
      return cannot.Usage("--live URL takes ADDRESS COUNT as its operands, not hex bytes");
    }
    if (const int status =
            ReadLiveBytes(cannot, *settings.liveUrl, settings.operands[0], settings.operands[1],
                          settings.live.timeoutMs, result.bytes);
        status != kClean) {
      return status;
    }
  } else if (const int status = ReadGivenBytes(cannot, settings.operands, result.bytes);
             status != kClean) {
    return status;
  }
  if (result.bytes.size() > ZEL_MAX_STRING_LENGTH) {
    return cannot.Usage(std::to_string(result.bytes.size()) +
                        " bytes; a string gate holds 80 at most");
  }
  if (!ReadEveryWay(result.bytes, zelMain, result.ranking)) {
    return cannot.Say("the driver did not read the bytes back");
  }
  if (settings.liveUrl) ProveLive(zelMain, settings.operands[0], result);
  OrlSimReset();
  result.expecting = settings.expected.has_value();
  result.expected = settings.expected.value_or("");
  result.match = result.expecting ? FindReading(result.ranking, result.expected) : nullptr;
  // A doubt is no answer: a finding, as an expected text that no way gives, a first reading
  // that the driver does not read back, or registers that hold one character each.
  const bool refuted = result.proof && !result.proof->Proven("");
  const bool unanswered =
      result.expecting ? result.match == nullptr
                       : result.ranking.doubt || refuted || result.perRegister || result.header;
  result.exitStatus = unanswered ? kFindings : kClean;
  PrintSwaps(result, settings.json);
  return result.exitStatus;
}

}  // namespace zelhost

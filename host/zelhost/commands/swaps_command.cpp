// zelhost swaps: given the bytes as a target driver holds them, reads them through the real
// driver under every element size and swap code (driver_readings.h) and shows the host text of
// each, the most readable first, so that the right swap code is found in one look; or, with
// --expect, says which element sizes and swap codes give an expected text.
#include <iostream>
#include <iterator>
#include <optional>

#include "orlkit/modbus_address.h"
#include "orlkit/orlkit_sim.h"
#include "orlkit/plain_text.h"
#include "zelhost/analysis/driver_readings.h"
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
      "read the bytes from a Modbus TCP or RTU device instead: COUNT\n"
      "registers at ADDRESS (HR<n> or IR<n>, .H or .L for one character per\n"
      "register), URL modbus-tcp:// or modbus-rtu: as --target takes it\n"
      "(docs/modbus.md)",
      false},
     [](SwapsSettings& settings, const std::string& value, std::string&) {
       settings.liveUrl = value;
       return true;
     }},
    TimeoutRow<SwapsSettings>(),
};
constexpr char kOperands[] = "HEX...|-|ADDRESS COUNT";

int UsageError(const std::string& why) {
  return zelhost::UsageError("swaps", TextsOf(kSwapsOptions), kOperands, why);
}

// Reads count registers at address (HR<n> or IR<n>, with .D, .H or .L as a gate names them)
// from a Modbus TCP or RTU device: the bytes as its registers hold them, high byte first. The
// address is checked against the target's syntax before anything is asked of the device.
int ReadLiveBytes(const std::string& url, const std::string& address, const std::string& count,
                  uint32_t timeoutMs, Bytes& bytes) {
  std::string why;
  char said[ORL_SIM_WHY_SIZE];
  if (OrlLiveCheck(url.c_str(), said, sizeof(said)) != 0) {
    return UsageError("--live: " + std::string(said));
  }
  orlkit::ModbusAddress parsed{};
  if (!orlkit::ReadModbusAddress(address.c_str(), parsed)) {
    return UsageError("--live: " + Quote(address) +
                      " is not a Modbus address: " + orlkit::kModbusAddressSyntax);
  }
  const uint32_t perElement = orlkit::RegistersFor(parsed.element, 1);
  const uint32_t bytesPerRegister = orlkit::BytesFor(parsed.element, 1) / perElement;
  long long registers = 0;
  if (!orlkit::ReadWholeNumber(count, 1, ZEL_MAX_STRING_LENGTH / bytesPerRegister, registers,
                               why)) {
    return UsageError("--live: COUNT registers (80 bytes at most): " + why);
  }
  if (registers % perElement != 0) {
    return UsageError("--live: " + Quote(address) +
                      " reads registers in pairs: COUNT must be even");
  }
  const auto elements = static_cast<uint32_t>(registers) / perElement;
  if (!orlkit::BlockFits(parsed, elements, ZEL_MAX_STRING_LENGTH)) {
    return UsageError("--live: " + std::to_string(registers) + " registers at " + Quote(address) +
                      " go beyond register 65535");
  }
  constexpr uint32_t kLiveTarget = 0;
  OrlSimReset();
  OrlSimSetEcho(0);
  if (!AttachLiveTarget(kLiveTarget, url, timeoutMs, why)) {
    std::cerr << "zelhost swaps: " << why << "\n";
    return kCannotRun;
  }
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  const uint32_t result = OrlReadBlock(ORL_MODE_DEFAULT, kLiveTarget, address.c_str(), elements,
                                       buffer, ORL_MODE_DEFAULT) &
                          ORL_RESULT_MASK;
  OrlSimCall call{};
  const uint32_t calls = OrlSimCallCount();
  const std::string explained =
      calls > 0 && OrlSimCallAt(calls - 1, &call) != 0 ? FailureExplained(call) : "";
  OrlSimReset();
  if (result != ORL_RESULT_DONE) {
    std::cerr << "zelhost swaps: reading " << registers << " registers at " << Quote(address)
              << " from " << Escape(url) << " failed: "
              << (result == ORL_RESULT_COMM_ERROR && !explained.empty() ? explained
                                                                        : LiveResultMeaning(result))
              << " (rc " << result << ")\n";
    return kCannotRun;
  }
  bytes.assign(buffer, buffer + orlkit::BytesFor(parsed.element, elements));
  return kClean;
}

// The bytes from the operands: hex or a pasted dump, as arguments or on standard input ('-').
int ReadGivenBytes(const std::vector<std::string>& operands, Bytes& bytes) {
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
  if (fromInput && pieces > 0) return UsageError("bytes as arguments and '-' both given");
  if (fromInput) {
    dump.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return UsageError("reading standard input failed");
  }
  if (!fromInput && pieces == 0) return UsageError("no bytes given");
  DumpError error;
  if (!ReadHexDump(dump, bytes, error)) {
    const std::string line = std::to_string(error.line);
    const std::string where = fromInput ? "(standard input):" + line + ": "
                                        : (error.line > 1 ? "line " + line + ", " : "");
    return UsageError(where + "column " + std::to_string(error.column) + ": " + error.what);
  }
  return kClean;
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
         "exit status: 0 shown (with --expect: some way gives TEXT); 1 with --expect, no way\n"
         "gives TEXT; 2 the bytes could not be read.\n";
}

int SwapsCommand(const Arguments& arguments, ZelMainFunction zelMain) {
  SwapsSettings settings;
  std::string why;
  if (!ReadArguments(arguments, kSwapsOptions, settings, why)) return UsageError(why);
  SwapsResult result;
  if (settings.liveUrl) {
    if (settings.operands.size() != 2) {
      return UsageError("--live URL takes ADDRESS COUNT as its operands, not hex bytes");
    }
    if (const int status =
            ReadLiveBytes(*settings.liveUrl, settings.operands[0], settings.operands[1],
                          settings.live.timeoutMs, result.bytes);
        status != kClean) {
      return status;
    }
  } else if (const int status = ReadGivenBytes(settings.operands, result.bytes); status != kClean) {
    return status;
  }
  if (result.bytes.size() > ZEL_MAX_STRING_LENGTH) {
    return UsageError(std::to_string(result.bytes.size()) +
                      " bytes; a string gate holds 80 at most");
  }
  if (!ReadEveryWay(result.bytes, zelMain, result.ranking)) {
    std::cerr << "zelhost swaps: the driver did not read the bytes back\n";
    return kCannotRun;
  }
  result.expecting = settings.expected.has_value();
  result.expected = settings.expected.value_or("");
  result.match = result.expecting ? FindReading(result.ranking, result.expected) : nullptr;
  result.exitStatus = result.expecting && result.match == nullptr ? kFindings : kClean;
  PrintSwaps(result, settings.json);
  return result.exitStatus;
}

}  // namespace zelhost

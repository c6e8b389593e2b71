// zelhost swaps: given the bytes as a target driver holds them, reads them through the real
// driver under every element size and swap code (driver_readings.h) and shows the host text of
// each, the most readable first, so that the right swap code is found in one look; or, with
// --expect, says which element sizes and swap codes give an expected text.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/analysis/driver_readings.h"
#include "zelhost/analysis/swap_advice.h"
#include "zelhost/analysis/text_around.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/reports/swaps_report.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"
#include "zelhost/text/hex_dump.h"

namespace zelhost {
namespace {

// The help of --live: every kind of device, and what COUNT counts on it.
const std::string& LiveHelp() {
  static const std::string help = Wrapped(
      "read the bytes from a device instead: " + LiveBlocksHelp() + "; URL as --target takes it",
      kHelpWidth);
  return help;
}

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
    {{"--live", "URL", LiveHelp().c_str(), false},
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

// count units of kind (registers, bytes) at address, in any of the kind's forms as a gate names
// them; "" or why not.
std::string KindBlock(const OrlKindFacts& kind, const std::string& address,
                      const std::string& count, LiveBlock& block) {
  std::string why;
  const std::optional<OrlPlace> place = PlaceOf(kind, address);
  if (!place) return Quote(address) + " is not " + kind.addressNoun + ": " + kind.addressSyntax;
  const OrlForm& form = FormOf(kind, *place);
  const uint32_t bytesPerUnit = form.elementBytes / form.unitsPerElement;
  long long units = 0;
  if (!orlkit::ReadWholeNumber(count, 1, ZEL_MAX_STRING_LENGTH / bytesPerUnit, units, why)) {
    return "COUNT " + std::string(kind.unitWords) + " (80 bytes at most): " + why;
  }
  const std::string counted = std::to_string(units) + " " + kind.unitWords;
  if (units % form.unitsPerElement != 0) {
    const std::string each = std::to_string(form.unitsPerElement) + " " + kind.unitWords;
    return Quote(address) + " reads " + std::to_string(form.elementBytes) + "-byte elements" +
           (form.unitsPerElement != form.elementBytes ? " of " + each : "") +
           ": COUNT must be a multiple of " + std::to_string(form.unitsPerElement);
  }
  block.elements = static_cast<uint32_t>(units) / form.unitsPerElement;
  if (!BlockFits(kind, *place, block.elements, ZEL_MAX_STRING_LENGTH)) {
    return counted + " at " + Quote(address) + " go beyond " + kind.lastUnit;
  }
  block.bytes = block.elements * form.elementBytes;
  block.counted = counted;
  return "";
}

// Reads count units (registers, bytes: the URL's kind says) at address: the bytes as the device
// holds them, high byte first. The address is checked against the kind's syntax before anything
// is asked of the device.
int ReadLiveBytes(const CannotRun& cannot, const std::string& url, const std::string& address,
                  const std::string& count, uint32_t timeoutMs, Bytes& bytes) {
  std::string why;
  char said[ORL_SIM_WHY_SIZE];
  if (OrlLiveCheck(url.c_str(), said, sizeof(said)) != 0) {
    return cannot.Usage("--live: " + std::string(said));
  }
  LiveBlock block;
  const OrlKindFacts* kind = KindOfUrl(url);
  why = KindBlock(*kind, address, count, block);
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
             : LiveResultMeaning(kind, result)) +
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

// A gate address string for part on the live target: width 8, or the part's own and a blank
// after it, so that the part never runs into the target number.
std::pair<int32_t, std::string> LiveGate(const std::string& part, uint32_t size,
                                         std::size_t length) {
  const std::size_t width = std::max<std::size_t>(8, part.size() + 1);
  std::string address = part;
  address.resize(width, ' ');
  return {static_cast<int32_t>(width),
          address + GateTrailer(kLiveTarget, static_cast<uint32_t>(length), size)};
}

// The way of the first reading to prove: the element size that the address's form moves, else
// another of more than one byte; null when none, or when no reading is clearly first.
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

// The advice of swaps --live read back through the driver as a gate on the device would read
// it: where the kind's strings have a header and the bytes start with one, the characters after
// it; where its units hold one character each, the form that reads them; else the first reading
// with its swap code and the address in the kind's form that moves its element size (HR600.D,
// DB1.DBW0).
void ProveLive(ZelMainFunction zelMain, const OrlKindFacts& kind, const std::string& address,
               SwapsResult& result) {
  result.kind = &kind;
  OrlPlace place = *PlaceOf(kind, address);
  const uint32_t formSize = FormOf(kind, place).elementBytes;
  if (kind.stringHeader != nullptr) result.header = FindStringHeader(result.bytes);
  if (result.header) {
    const std::optional<uint32_t> bytes = FormMoving(kind, 1, -1);
    OrlPlace after = place;
    after.start += 2 / kind.unitBytes;
    after.form = bytes.value_or(place.form);
    if (!bytes || !BlockFits(kind, after, result.header->used, ZEL_MAX_STRING_LENGTH)) return;
    Proposal proposal;
    const auto [width, gate] = LiveGate(AddressOf(kind, after), 1, result.header->used);
    proposal.address = gate;
    proposal.promised =
        std::string(result.bytes.begin() + 2, result.bytes.begin() + 2 + result.header->used);
    Prove(zelMain, width, kLiveTarget, proposal);
    result.afterHeader = proposal;
    return;
  }
  if (formSize != 1 && kind.unitBytes == 2) {
    const std::optional<int32_t> byte = CharacterPerUnit(result.bytes);
    const std::optional<uint32_t> form = byte ? FormMoving(kind, 1, *byte) : std::nullopt;
    if (form) {
      OrlPlace each = place;
      each.form = *form;
      Proposal proposal;
      const auto [width, gate] = LiveGate(AddressOf(kind, each), 1, result.bytes.size() / 2);
      proposal.address = gate;
      Prove(zelMain, width, kLiveTarget, proposal);
      result.perRegister = proposal;
      return;
    }
  }
  // A first reading that is no text is no answer to prove.
  const Way* chosen = result.looksLikeText ? ChosenWay(result.ranking, formSize) : nullptr;
  if (chosen == nullptr) return;
  if (chosen->size != formSize) {
    const std::optional<uint32_t> form = FormMoving(kind, chosen->size, -1);
    if (!form) return;
    place.form = *form;
  }
  Proposal proof;
  const auto [width, gate] = LiveGate(AddressOf(kind, place), chosen->size,
                                      PaddedLength(result.bytes.size(), chosen->size));
  proof.address = gate;
  proof.swapCode = chosen->code;
  proof.promised = result.ranking.readings[0].text;
  Prove(zelMain, width, kLiveTarget, proof);
  result.proof = proof;
}

// Where the text of the bytes read lies in the device's memory around them: where the gate
// that the operands name misses it (it starts later, a unit off, or goes on past the bytes),
// the gate that reads it whole, read back through the driver.
void FindAround(ZelMainFunction zelMain, const OrlKindFacts& kind, const std::string& address,
                const std::string& best, SwapsResult& result) {
  const std::optional<OrlPlace> place = PlaceOf(kind, address);
  if (!place) return;
  const OrlForm& form = FormOf(kind, *place);
  const uint32_t size = form.elementBytes;
  const auto length = static_cast<uint32_t>(result.bytes.size());
  // Room for a proposal's address part, which may be a digit or two longer, and a blank.
  const auto width = static_cast<int32_t>(std::max<std::size_t>(8, address.size() + 3));
  std::string gate = address;
  gate.resize(static_cast<std::size_t>(width), ' ');
  gate += GateTrailer(kLiveTarget, static_cast<uint32_t>(PaddedLength(length, size)), size);
  const GateOnDevice onDevice{&kind, kLiveTarget, gate, address, width, length, size, 0};
  result.around = FindTextAround(onDevice, best);
  result.aroundWords = RelationWords(result.around, onDevice);
  const TextRelation relation = result.around.relation;
  if (result.around.gate.empty() || relation == TextRelation::kOnGate ||
      relation == TextRelation::kOtherLayout) {
    return;
  }
  Proposal proposal{result.around.gate, result.around.swapCode, result.around.text->text, {}};
  Prove(zelMain, width, kLiveTarget, proposal);
  result.aroundProof = proposal;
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
  const Reading* best = result.ranking.readings.empty() ? nullptr : &result.ranking.readings[0];
  result.looksLikeText = best != nullptr && LooksLikeText(best->text);
  if (best != nullptr) {
    std::size_t characters = best->text.size();
    while (characters > 0 && best->text[characters - 1] == ' ') --characters;
    result.floor = TextFloor(characters);
  }
  if (settings.liveUrl) {
    const OrlKindFacts& kind = *KindOfUrl(*settings.liveUrl);
    FindAround(zelMain, kind, settings.operands[0], best != nullptr ? best->text : "", result);
    if (!result.aroundProof) ProveLive(zelMain, kind, settings.operands[0], result);
  }
  OrlSimReset();
  result.expecting = settings.expected.has_value();
  result.expected = settings.expected.value_or("");
  result.match = result.expecting ? FindReading(result.ranking, result.expected) : nullptr;
  // A doubt is no answer: a finding, as an expected text that no way gives, a first reading
  // that the driver does not read back, or registers that hold one character each.
  const bool refuted = result.proof && !result.proof->Proven("");
  const bool unanswered =
      result.expecting ? result.match == nullptr
                       : result.ranking.doubt || refuted || result.perRegister || result.header ||
                             !result.looksLikeText || result.aroundProof.has_value();
  result.exitStatus = unanswered ? kFindings : kClean;
  PrintSwaps(result, settings.json);
  return result.exitStatus;
}

}  // namespace zelhost

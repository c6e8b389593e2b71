// The survey's pieces without a device: ranges read with the kinds' grammar, the sweep against
// a stand-in device (refused holes, a smaller request size, a broken connection, silence, an
// area refused, blocks listed or found by reading) and the plan of gates and swap codes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/survey/device_sweep.h"
#include "zelhost/survey/gate_plan.h"
#include "zelhost/survey/survey_ranges.h"
#include "zelstr_rules.h"

namespace {

using zelhost::RangeFit;
using zelhost::SurveyRange;

// Each test reaches a kind's facts through a URL of that kind's scheme. The returned pointer is
// dereferenced as it stands, so these URLs must name known kinds.
const OrlKindFacts& Modbus() { return *OrlKindOfUrl("modbus-tcp://device"); }
const OrlKindFacts& S7() { return *OrlKindOfUrl("s7://controller"); }

// ---- Ranges ------------------------------------------------------------------------------------

TEST(SurveyRanges, RangesAreReadWithTheKindsGrammar) {
  // Each case pairs a text with the kind whose grammar reads it and the verdict expected. The
  // written form is checked only for kRead cases and is left empty for the others.
  struct Case {
    const char* id;
    const OrlKindFacts& kind;
    const char* text;
    RangeFit fit;
    const char* written;  // as RangeText writes it back
  };
  // Reading and writing back are not symmetric. "DB1-10" on S7 reads as a range and is written
  // back as "DB1-DB10", so the short block form is accepted but never produced. Lower-case "ir"
  // comes back upper-case.
  const Case cases[] = {
      {"holding registers", Modbus(), "HR0-1199", RangeFit::kRead, "HR0-1199"},
      {"lower case", Modbus(), "ir0-199", RangeFit::kRead, "IR0-199"},
      {"one register", Modbus(), "HR7", RangeFit::kRead, "HR7"},
      {"the last register", Modbus(), "HR65000-65535", RangeFit::kRead, "HR65000-65535"},
      {"past the last", Modbus(), "HR0-65536", RangeFit::kBad, ""},
      {"backwards", Modbus(), "HR10-5", RangeFit::kBad, ""},
      {"a form that is no unit", Modbus(), "HR0.D-10", RangeFit::kBad, ""},
      {"another kind's", Modbus(), "DB1-DB10", RangeFit::kNotOfKind, ""},
      {"blocks", S7(), "DB1-DB10", RangeFit::kRead, "DB1-DB10"},
      {"blocks in short", S7(), "DB1-10", RangeFit::kRead, "DB1-DB10"},
      {"one block", S7(), "DB7", RangeFit::kRead, "DB7"},
      {"block 0", S7(), "DB0", RangeFit::kBad, ""},
      {"bytes of a block", S7(), "DB7.DBB0-10", RangeFit::kBad, ""},
      {"markers", S7(), "MB0-255", RangeFit::kRead, "MB0-255"},
      {"inputs", S7(), "IB0-63", RangeFit::kRead, "IB0-63"},
      {"outputs", S7(), "QB0-63", RangeFit::kRead, "QB0-63"},
      {"marker words", S7(), "MW0-10", RangeFit::kBad, ""},
      {"a Modbus range on S7", S7(), "HR0-10", RangeFit::kNotOfKind, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SurveyRange range;
    std::string why;
    // The reason string is streamed on failure so that a wrong verdict shows what the reader
    // objected to.
    EXPECT_EQ(zelhost::ReadRange(c.kind, c.text, range, why), c.fit) << why;
    if (c.fit == RangeFit::kRead) {
      EXPECT_EQ(zelhost::RangeText(c.kind, range), c.written);
    }
    // A refusal must quote the very text it refused. kNotOfKind cases make no such demand on the
    // reason.
    if (c.fit == RangeFit::kBad) {
      EXPECT_NE(why.find(c.text), std::string::npos) << why;
    }
  }
}

TEST(SurveyRanges, WithoutRangesASurveyReadsTheSurveyedAreas) {
  std::vector<std::string> modbus;
  for (const SurveyRange& range : zelhost::DefaultRanges(Modbus())) {
    modbus.push_back(zelhost::RangeText(Modbus(), range));
  }
  // With no ranges given, Modbus gets two fixed ranges, holding registers before input registers.
  // S7 gets one range whose blocks come from the controller's list, written "DB (listed)".
  EXPECT_EQ(modbus, (std::vector<std::string>{"HR0-9999", "IR0-9999"}));
  std::vector<std::string> s7;
  for (const SurveyRange& range : zelhost::DefaultRanges(S7())) {
    s7.push_back(zelhost::RangeText(S7(), range));
  }
  EXPECT_EQ(s7, (std::vector<std::string>{"DB (listed)"}));
}

// ---- The sweep ---------------------------------------------------------------------------------

// A device as the sweep sees it: the units each area has, the most units it takes a request, and
// what befalls the requests by number (counted from 1).
struct FakeDevice {
  // Bytes that the read writes per unit: 2 for registers, and set to 1 below for the S7 byte
  // areas.
  uint32_t unitBytes = 2;
  // A read asking for more units than this is answered ORL_RESULT_REJECTED. This is how a device
  // with a smaller request size shows itself.
  uint32_t most = 125;
  std::map<uint32_t, std::set<uint32_t>> units;  // by area (or block, for numbered areas)
  std::map<uint32_t, uint32_t> blockSizes;       // listed blocks; empty: lists none
  std::set<uint32_t> exceptionAreas;             // answer every read with an exception
  // Requests are counted from 1, so 0 here means no request ever meets a broken connection.
  uint32_t brokenAt = 0;                         // this request meets a broken connection
  uint32_t silentFrom = 0;                       // from this request on, no answer
  // Counts every read call, failed ones included. Block listings are not counted. The tests
  // compare this with the sweep's own request count.
  uint32_t requests = 0;

  // The content is derived from unit and byte index, so a misplaced byte shows: unit 3, byte 1
  // holds 3*7+1 = 22. The cast wraps larger values modulo 256.
  uint8_t ByteAt(uint32_t unit, uint32_t k) const { return static_cast<uint8_t>(unit * 7 + k); }

  // numbered selects whether held units are looked up by place.block (numbered areas such as S7
  // data blocks) or by place.area.
  zelhost::DeviceAccess Access(bool numbered) {
    zelhost::DeviceAccess access;
    // Reports most by default. A test may replace this to claim more than the device really takes.
    access.requestUnits = [this](OrlSimCall&) { return most; };
    access.read = [this, numbered](const OrlPlace& place, uint32_t count, uint8_t* bytes,
                                   OrlSimCall& call) -> uint32_t {
      // The order of checks matters. Silence comes first, so every request from silentFrom on
      // fails alike. The broken connection hits only request brokenAt. Area exceptions are checked
      // before size and content, so an exception area refuses reads of any size.
      ++requests;
      if (silentFrom != 0 && requests >= silentFrom) {
        call.failure = ORL_SIM_FAILURE_SILENT;
        return ORL_RESULT_COMM_ERROR;
      }
      if (requests == brokenAt) return ORL_RESULT_RECOVERY_ERROR;
      // Exception code 1 above the base, which the sweep reports as "Modbus exception 1".
      if (exceptionAreas.count(place.area) != 0) return ORL_SIM_RESULT_EXCEPTION_BASE + 1;
      if (count > most) return ORL_RESULT_REJECTED;
      // operator[] inserts an empty set for a key never filled, so an area or block the test did
      // not stock refuses every read.
      const std::set<uint32_t>& has = units[numbered ? place.block : place.area];
      // One missing unit refuses the whole request, and this is what forces the sweep to split
      // blocks around holes. For example, start 250, count 125 against units 0-299 and 350-899 is
      // refused because unit 300 is absent.
      for (uint32_t unit = place.start; unit < place.start + count; ++unit) {
        if (has.count(unit) == 0) return ORL_RESULT_REJECTED;
        for (uint32_t k = 0; k < unitBytes; ++k) {
          // Bytes are laid out unit after unit, unitBytes each, counted from place.start. Unit 352
          // of a read at 350 fills bytes 4 and 5.
          bytes[(unit - place.start) * unitBytes + k] = ByteAt(unit, k);
        }
      }
      return ORL_RESULT_DONE;
    };
    // The listing ignores its first argument. An empty blockSizes refuses the listing, which
    // leaves the sweep to find blocks by reading them.
    access.blocks = [this](uint32_t, std::vector<OrlBlock>& blocks, OrlSimCall&) -> uint32_t {
      if (blockSizes.empty()) return ORL_RESULT_REJECTED;
      blocks.clear();
      // std::map iterates in key order, so blocks are listed ascending by number.
      for (const auto& [number, size] : blockSizes) blocks.push_back({number, size});
      return ORL_RESULT_DONE;
    };
    return access;
  }
};

// Half-open: Units(0, 300) holds 0 through 299, and the set is empty when end <= first.
std::set<uint32_t> Units(uint32_t first, uint32_t end) {
  std::set<uint32_t> units;
  for (uint32_t unit = first; unit < end; ++unit) units.insert(unit);
  return units;
}

// "HR0-299 HR350-899" of the runs and "HR300-349" of the refused, in order.
std::string Runs(const OrlKindFacts& kind, const zelhost::SweepResult& result) {
  // Units per run are derived from its byte count. For example, 600 bytes of a kind with 2 bytes
  // per unit print as 300 units, such as HR0-299.
  std::string text;
  for (const zelhost::MemoryRun& run : result.runs) {
    text += (text.empty() ? "" : " ") +
            zelhost::UnitsText(kind, run.place,
                               static_cast<uint32_t>(run.bytes.size() / kind.unitBytes));
  }
  return text;
}

std::string Refused(const OrlKindFacts& kind, const zelhost::SweepResult& result) {
  std::string text;
  // Refused runs carry no bytes, only a unit count, so that count is written directly.
  for (const zelhost::RefusedRun& run : result.refused) {
    text += (text.empty() ? "" : " ") + zelhost::UnitsText(kind, run.place, run.units);
  }
  return text;
}

// The range is inclusive at both ends. In these tests area 0 prints as HR and area 1 as IR.
SurveyRange Registers(uint32_t area, uint32_t first, uint32_t last) {
  SurveyRange range;
  range.area = area;
  range.first = first;
  range.last = last;
  return range;
}

TEST(DeviceSweep, RefusedBlocksAreSplitUntilTheReadablePartsAreKnown) {
  struct Case {
    const char* id;
    std::set<uint32_t> units;
    const char* runs;
    const char* refused;
    // This is an upper bound, not an exact count. 1000 registers at 125 a request make 8 blocks,
    // and each refused block may cost up to 10 split reads. The hole case therefore allows 8 +
    // 3*10 = 38 requests.
    std::size_t mostRequests;  // the 8 blocks and the splits
  };
  std::set<uint32_t> hole = Units(0, 300);
  for (const uint32_t unit : Units(350, 900)) hole.insert(unit);
  std::set<uint32_t> island = Units(0, 130);
  for (const uint32_t unit : Units(200, 1000)) island.insert(unit);
  const Case cases[] = {
      {"all there", Units(0, 1000), "HR0-999", "", 8},
      {"a hole and a short table", hole, "HR0-299 HR350-899", "HR300-349 HR900-999", 8 + 3 * 10},
      {"nothing there", {}, "", "HR0-999", 8 * 3},
      {"a table that starts late", Units(130, 1000), "HR130-999", "HR0-129", 8 + 2 * 10},
      {"a hole across two blocks", island, "HR0-129 HR200-999", "HR130-199", 8 + 2 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FakeDevice device;
    // Area 0, the holding registers, is the only area stocked.
    device.units[0] = c.units;
    const zelhost::SweepResult result =
        zelhost::Sweep(Modbus(), device.Access(false), {Registers(0, 0, 999)}, {});
    EXPECT_EQ(Runs(Modbus(), result), c.runs);
    EXPECT_EQ(Refused(Modbus(), result), c.refused);
    EXPECT_LE(result.requests, c.mostRequests);
    // Equality with the device's own count shows that the sweep counts every read it sends,
    // refused ones included.
    EXPECT_EQ(result.requests, device.requests);
    EXPECT_TRUE(result.stopped.empty());
    // What was read is what the device holds.
    for (const zelhost::MemoryRun& run : result.runs) {
      for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        // i / 2 and i % 2 because Modbus registers are two bytes. Byte 5 of a run starting at 350
        // is byte 1 of unit 352.
        ASSERT_EQ(run.bytes[i], device.ByteAt(run.place.start + static_cast<uint32_t>(i / 2),
                                              static_cast<uint32_t>(i % 2)));
      }
    }
  }
}

TEST(DeviceSweep, ADeviceThatTakesFewerUnitsARequestIsAskedForThatMany) {
  FakeDevice device;
  device.most = 64;
  device.units[0] = Units(0, 1000);
  zelhost::DeviceAccess access = device.Access(false);
  // The access claims 125 while the device refuses more than 64, so the sweep can only learn the
  // smaller size from the refusals.
  access.requestUnits = [](OrlSimCall&) { return 125u; };  // what the kind allows
  const zelhost::SweepResult result = zelhost::Sweep(Modbus(), access, {Registers(0, 0, 999)}, {});
  EXPECT_EQ(Runs(Modbus(), result), "HR0-999");
  EXPECT_EQ(Refused(Modbus(), result), "");
  EXPECT_EQ(result.unitsPerRequest, 64u);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0],
            "the device takes at most 64 registers a request: asked for that many from then on");
  // The bound is 25 requests. 1000 registers at 64 a request alone take 16.
  EXPECT_LE(result.requests, 1 + 8 + 1 + 15u);
}

TEST(DeviceSweep, ABrokenConnectionIsOpenedAgainAndASilentDeviceEndsTheSweep) {
  FakeDevice broken;
  broken.units[0] = Units(0, 1000);
  // Only the third request fails with a recovery error. The sweep must reopen the connection,
  // count one reconnect and still read all 1000 registers.
  broken.brokenAt = 3;
  const zelhost::SweepResult again =
      zelhost::Sweep(Modbus(), broken.Access(false), {Registers(0, 0, 999)}, {});
  EXPECT_EQ(Runs(Modbus(), again), "HR0-999");
  EXPECT_EQ(again.reconnects, 1u);
  EXPECT_TRUE(again.stopped.empty());

  FakeDevice silent;
  silent.units[0] = Units(0, 1000);
  // Requests 1 to 3 succeed at 125 registers each, which is why the run ends at HR374 (3*125 = 375
  // registers). The fourth times out, and the IR range is never asked.
  silent.silentFrom = 4;
  const zelhost::SweepResult ended = zelhost::Sweep(
      Modbus(), silent.Access(false), {Registers(0, 0, 999), Registers(1, 0, 99)}, {});
  EXPECT_EQ(Runs(Modbus(), ended), "HR0-374");
  EXPECT_EQ(silent.requests, 4u);  // one timeout, and nothing asked after it
  EXPECT_FALSE(ended.stopped.empty());
}

TEST(DeviceSweep, AnAreaTheDeviceRefusesIsRefusedWhole) {
  FakeDevice device;
  device.units[0] = Units(0, 250);
  // Area 1, the input registers, answers every read with an exception.
  device.exceptionAreas = {1};
  const zelhost::SweepResult result = zelhost::Sweep(
      Modbus(), device.Access(false), {Registers(0, 0, 249), Registers(1, 0, 999)}, {});
  EXPECT_EQ(Runs(Modbus(), result), "HR0-249");
  EXPECT_EQ(Refused(Modbus(), result), "IR0-999");
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(result.refused[0].why, "Modbus exception 1");
  // Two reads of 125 cover HR0-249. A single exception then refuses all of IR0-999 without any
  // splitting.
  EXPECT_EQ(result.requests, 3u);
}

TEST(DeviceSweep, BlocksAreReadWholeAsListedOrFoundByReading) {
  SurveyRange listed;
  // With listed set, the blocks and their sizes come from the device's list rather than from a
  // number range.
  listed.listed = true;
  FakeDevice lists;
  lists.unitBytes = 1;
  lists.most = 200;
  // At 200 bytes a request, DB1 of 40 bytes takes one read and DB3 of 600 takes three. These are
  // the last two terms of the expected count.
  lists.blockSizes = {{1, 40}, {3, 600}};
  lists.units[1] = Units(0, 40);
  lists.units[3] = Units(0, 600);
  const zelhost::SweepResult all = zelhost::Sweep(S7(), lists.Access(true), {listed}, {});
  EXPECT_EQ(Runs(S7(), all), "DB1.DBB0-39 DB3.DBB0-599");
  EXPECT_EQ(all.requests, 1 + 2 + 1 + 3u);  // the list, each block's size, the reads

  // No list is offered (blockSizes stays empty), so blocks 1 to 3 are probed by reading.
  SurveyRange some;
  some.firstBlock = 1;
  some.lastBlock = 3;
  FakeDevice probed;
  probed.unitBytes = 1;
  probed.most = 200;
  probed.units[1] = Units(0, 40);
  // DB3 holds only 300 bytes. Bytes past its end are neither read nor reported refused. DB2 is
  // absent, so its first byte is refused and only a note results.
  probed.units[3] = Units(0, 300);
  const zelhost::SweepResult found = zelhost::Sweep(S7(), probed.Access(true), {some}, {});
  EXPECT_EQ(Runs(S7(), found), "DB1.DBB0-39 DB3.DBB0-299");
  EXPECT_EQ(Refused(S7(), found), "");
  ASSERT_EQ(found.notes.size(), 1u);
  EXPECT_EQ(found.notes[0], "DB2: no such block (the controller refuses its first byte)");
}

// ---- The plan ----------------------------------------------------------------------------------

zelhost::SurveyText Text(uint32_t area, uint32_t start, const std::string& text,
                         zelhost::TextLayout layout, std::size_t room = 200) {
  // room is how many characters the read memory holds from start. GateFor caps a gate's length at
  // it.
  zelhost::SurveyText found;
  found.at = OrlPlace{area, 0, start, 0};
  found.found.text = text;
  found.found.layout = layout;
  found.found.length = text.size();
  found.room = room;
  return found;
}

// Layouts are given as element size, swap code, byte of unit and header, in the order the text
// finder tests check them. kHighBytes is one character per 16-bit unit, in its high byte.
const zelhost::TextLayout kHighFirst{2, 0, -1, false};
const zelhost::TextLayout kLowFirst{2, 1, -1, false};
const zelhost::TextLayout kHalvesSwapped{4, 2, -1, false};
const zelhost::TextLayout kHighBytes{1, 0, 0, false};

TEST(GatePlan, EachTargetNumberTakesTheCodeThatServesMostOfItsDevicesTexts) {
  // The texts cover four layouts on holding registers, one text on input registers and a second
  // kHighFirst text on holding registers.
  const std::vector<zelhost::SurveyText> texts = {
      Text(0, 100, "BATCH-0042", kHighFirst),
      Text(0, 200, "PALLET12", kLowFirst),
      Text(0, 300, "LOT-2027-06-30AB", kHalvesSwapped),
      Text(0, 400, "SERIAL-7781", kHighBytes),
      Text(1, 0, "INPUT-REG1", kHighFirst),
      Text(0, 1000, "Mixer 4", kHighFirst),
  };
  struct Case {
    const char* id;
    std::vector<uint32_t> targets;
    std::vector<std::string> gates;
    std::string codes;
    std::size_t unserved;
  };
  // With only target 3, the kLowFirst text at HR200 has no gate and is left unserved. Adding
  // target 7 gives it a gate and leaves nothing over.
  const Case cases[] = {
      {"one target number: the other order is left over",
       {3},
       {"HR100  03102", "HR300.D03164", "HR400.H03111", "IR0    03102", "HR1000 03082"},
       "3=2",
       1},
      {"a second target number for the same device takes it",
       {3, 7},
       {"HR100  03102", "HR300.D03164", "HR400.H03111", "IR0    03102", "HR1000 03082",
        "HR200  07082"},
       "3=2 7=1",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const zelhost::GatePlan plan =
        zelhost::PlanGates({{&Modbus(), "modbus-tcp://device", c.targets}}, texts);
    std::vector<std::string> gates;
    for (const zelhost::PlannedGate& gate : plan.gates) gates.push_back(gate.address);
    EXPECT_EQ(gates, c.gates);
    std::string codes;
    for (const zelhost::TargetCode& code : plan.codes) {
      codes += (codes.empty() ? "" : " ") + std::to_string(code.target) + "=" +
               std::to_string(code.swapCode);
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(plan.width, 7);
    ASSERT_EQ(plan.unserved.size(), c.unserved);
    // Every planned address must decode at the plan's width without fault.
    for (const zelhost::PlannedGate& gate : plan.gates) {
      EXPECT_EQ(
          zelstr::DecodeGateAddress(gate.address.c_str(), gate.address.size(), plan.width).fault,
          zelstr::AddressFault::kNone);
    }
    if (c.unserved > 0) {
      const zelhost::UnservedText& left = plan.unserved[0];
      // These are the codes that could serve the leftover text. freeTarget is the least number
      // outside the targets {3}.
      EXPECT_EQ(left.codes, (std::vector<unsigned>{1, 3}));
      EXPECT_EQ(left.freeTarget, 1u);  // the least number no --target uses
      EXPECT_EQ(left.address, "HR200  01082");
    }
  }
}

TEST(GatePlan, AGateReadsItsFieldEndsWithTheMemoryAndReadsEightyCharactersAtMost) {
  std::string why;
  // The text is 9 characters long, but only 8 are in the memory read from its start.
  zelhost::SurveyText atEnd = Text(0, 100, "ABCDEFGHI", kHighFirst, 8);
  zelhost::TextGate gate = zelhost::GateFor(Modbus(), atEnd, 0, why);
  EXPECT_EQ(gate.length, 8u);  // not 10: the device has no byte past these
  EXPECT_EQ(gate.cutWhy, "the memory read ends after 8 characters");

  zelhost::SurveyText longer = Text(0, 100, std::string(80, 'A'), kHalvesSwapped);
  longer.found.cut = true;
  // The text was already cut by the finder, so the gate reads exactly 80 and says why.
  gate = zelhost::GateFor(Modbus(), longer, 2, why);
  EXPECT_EQ(gate.part, "HR100.D");
  EXPECT_EQ(gate.length, 80u);
  EXPECT_EQ(gate.cutWhy, "it is longer than 80 characters: the gate reads the first 80");

  // A field padded with blanks is read whole, so that a longer text written there later fits.
  zelhost::SurveyText padded = Text(0, 60, "PUMP 7", kHighFirst);
  // Six characters of text plus six of padding give a gate of 12.
  padded.found.padding = 6;
  EXPECT_EQ(zelhost::GateFor(Modbus(), padded, 0, why).length, 12u);

  // No Modbus form moves single bytes of whole registers in their order.
  zelhost::SurveyText plain = Text(0, 100, "ABCD", zelhost::TextLayout{4, 3, -1, false});
  // CodesServing names code 3 for this layout, yet GateFor returns an empty part, meaning no gate
  // is built for it.
  EXPECT_EQ(zelhost::CodesServing(Modbus(), plain), (std::vector<unsigned>{3}));
  EXPECT_TRUE(zelhost::GateFor(Modbus(), plain, 0, why).part.empty());
}

}  // namespace

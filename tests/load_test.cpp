// The driver as the host meets it: the library loaded at run time by its file name, ZelMain
// found by its plain name and called through that pointer for a cold start, a parse, a write
// and a read back.
#include <cstring>
#include <string>

#include "host_fixture.h"
#include "zelhost/analysis/gate_explained.h"
#include "zelhost/session/driver_loader.h"

// The library as zelhost loads it: beside this program, with the platform's own loader.
ZelMainFunction DriverEntry() {
  // A function-local static, so the library is loaded on the first call only and every later call,
  // from any test, gets the same pointer; each test asserts it is not null before calling through
  // it.
  static const ZelMainFunction entry = zelhost::LoadDriver(zelhost::DefaultLibraryPath()).zelMain;
  return entry;
}

namespace {

// Adds nothing to HostTest; it only gives these tests a suite of their own.
class LoadTest : public HostTest {};

TEST_F(LoadTest, ColdStartParseWriteAndReadThroughTheLoadedLibrary) {
  ASSERT_NE(DriverEntry(), nullptr) << "ZelMain not found in " << zelhost::DefaultLibraryPath();
  // The file opens with a '*' comment line, sets GASLENGTH to 6 and gives target 3 swap code 3
  // with its '3 = 3' line, and ends with the Ctrl-Z byte.
  WriteFile("ZELSTR07.INT",
            "* target 3 keeps 32-bit words high half first\r\nGASLENGTH=6\r\n3 = 3\r\n\x1A");
  ASSERT_EQ(OrlSimInstall(3, 4, 0), 0);
  // A 16-byte area on target 3; memory points at its bytes, so the test can see the bytes that the
  // write leaves there.
  uint8_t* memory = OrlSimAddArea(3, "DB1", 16);
  ASSERT_NE(memory, nullptr);

  ASSERT_EQ(ColdStart(7), ZEL_RESULT_DONE);
  EXPECT_EQ(MessagesAfterStamp(), std::vector<HostMessage>{});
  EXPECT_EQ(instance_.gasLength, 6);

  GateDefinition gate{};
  // Under GASLENGTH 6: columns 1 to 6 hold the address part "DB1   ", 7 and 8 the target "03", 9
  // and 10 the string length "12", and 11 the element size "4".
  gate.addressString = "DB1   03124";
  gate.gateType = ZEL_GATE_TYPE_STRING;
  ASSERT_EQ(Call(ZEL_CODE_SINGLE_PARSE, &gate), ZEL_RESULT_DONE);
  EXPECT_EQ(gate.targetNumber, 3u);
  // The element size sits in the high half and the string length in the low half: 4 and 12 give
  // 0x0004000C.
  EXPECT_EQ(gate.sizeWord, 0x0004000Cu);

  GateAccess access{};
  access.addressString = gate.addressString;
  access.targetNumber = gate.targetNumber;
  access.sizeWord = gate.sizeWord;
  // The host's buffer holds the text before the write; the next check shows that the write leaves
  // it in the host's order.
  char value[ZEL_VALUE_BUFFER_SIZE] = "Github rules";
  access.valueBuffer = value;
  ASSERT_EQ(Call(ZEL_CODE_SINGLE_WRITE, &access), ZEL_RESULT_DONE);
  EXPECT_STREQ(value, "Github rules");
  // Swap code 3 reverses each 4-byte element: "Gith" becomes "htiG", "ub r" becomes "r bu" and
  // "ules" becomes "selu".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 12), "htiGr buselu");

  char readBack[ZEL_VALUE_BUFFER_SIZE];
  // The 'x' fill means that the read only passes if the driver writes every byte of the text and
  // its terminating NUL itself.
  std::memset(readBack, 'x', sizeof(readBack));
  access.valueBuffer = readBack;
  ASSERT_EQ(Call(ZEL_CODE_SINGLE_READ, &access), ZEL_RESULT_DONE);
  EXPECT_STREQ(readBack, "Github rules");

  DriverInfo info{};
  EXPECT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, &info), ZEL_RESULT_DONE);
  EXPECT_STREQ(info.nameBlock, "String gates communication drv");
  EXPECT_EQ(Call(ZEL_HANDLER_SLOTS), ZEL_RESULT_NO_HANDLER);
}

// The driver's grammar, as the driver applies it and as zelhost explains it: for each address
// string what SingleParse stores or refuses, and what zelhost says of it, which must name the
// same numbers, run-on fields included.
TEST_F(LoadTest, DriverAndToolReadAddressStringsAlike) {
  // width is the GASLENGTH for the case; with 8, columns 9 and 10 hold the target, 11 and 12 the
  // string length, and 13 the element size.
  struct Case {
    const char* address;
    int32_t width;
    bool accepted;
    uint32_t target;    // accepted: what the driver stores
    uint32_t sizeWord;  // accepted
    const char* said;   // what zelhost says (refused: why; accepted: its doubt, or "")
  } const cases[] = {
      {"DB10    03 34", 8, false, 0, 0,
       "the string length columns 11 and 12 hold ' 3': the driver skips the blank and reads '34' "
       "from columns 12 and 13, running on into the element size's column; the string length 34 "
       "is no multiple of the element size 4: the nearest lengths are 32 or 36"},
      {"DB10     3202", 8, false, 0, 0,
       "the target columns 9 and 10 hold ' 3': the driver skips the blank and reads '32' from "
       "columns 10 and 11, running on into the string length's columns; 32 is not 00 to 15"},
      {"DB10    -1202", 8, false, 0, 0,
       "the target columns 9 and 10 hold '-1'; '-1' is not 00 to 15"},
      {"DB10    16202", 8, false, 0, 0, "the target '16' (columns 9 and 10) is not 00 to 15"},
      {"DB10    0320 ", 8, false, 0, 0,
       "the element size column 13 holds ' ': no number; the element size is 1, 2 or 4"},
      {"DB10    0A202", 8, true, 0, 0x00020014u,
       "the target columns 9 and 10 hold '0A': the driver reads '0' from column 9: it takes "
       "target 0; write it as two digits"},
      {"DB10    03 21", 8, true, 3, 0x00010015u,
       "the string length columns 11 and 12 hold ' 2': the driver skips the blank and reads '21' "
       "from columns 12 and 13, running on into the element size's column: it takes string "
       "length 21; write it as two digits"},
      {"AB12     1202", 8, true, 12, 0x00020014u,
       "the target columns 9 and 10 hold ' 1': the driver skips the blank and reads '12' from "
       "columns 10 and 11, running on into the string length's columns: it takes target 12; "
       "write it as two digits"},
      {"+3202", 0, true, 3, 0x00020014u,
       "the target columns 1 and 2 hold '+3': it takes target 3; write it as two digits; the "
       "address part is empty: the target receives ''"},
      {"DB10    03202", 8, true, 3, 0x00020014u, ""},
      {"DB10.DBB0 03202", 8, false, 0, 0,
       "address part 'DB10.DBB0' has 9 characters, padded to 10 columns; GASLENGTH is 8: set "
       "GASLENGTH=10, or shorten the address part to 8 characters"},
      {"DB10.DBB0.ACCESSPOINT.OF.THE.PLC03202", 8, false, 0, 0,
       "address part 'DB10.DBB0.ACCESSPOINT.OF.THE.PLC' has 32 characters; no GASLENGTH fits, as "
       "it is 31 at most: shorten the address part to 8 characters (GASLENGTH is 8)"},
  };
  ASSERT_NE(DriverEntry(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    StartCase();
    // Every target from 0 to 15 is installed, so a refusal comes from the grammar and not from a
    // target that is absent.
    for (uint32_t target = 0; target < 16; ++target) OrlSimInstall(target, 1, 1);
    // The width is set on the instance directly, with no INT file or cold start.
    instance_.gasLength = c.width;
    GateDefinition gate{};
    gate.addressString = c.address;
    gate.gateType = ZEL_GATE_TYPE_STRING;
    const int32_t result = Call(ZEL_CODE_SINGLE_PARSE, &gate);
    ASSERT_EQ(result, c.accepted ? ZEL_RESULT_DONE : ZEL_RESULT_FAILED);
    if (!c.accepted) {
      // A refused case is checked only against zelhost's reason; target and sizeWord are not
      // looked at.
      EXPECT_EQ(zelhost::RefusalExplained(c.address, c.width, nullptr), c.said);
      continue;
    }
    EXPECT_EQ(gate.targetNumber, c.target);
    EXPECT_EQ(gate.sizeWord, c.sizeWord);
    std::string doubts;
    // The doubts are joined with "; ", so an address with no doubt, such as "DB10    03202", must
    // give "".
    for (const zelhost::AddressDoubt& doubt : zelhost::AddressDoubts(c.address, c.width)) {
      doubts += (doubts.empty() ? "" : "; ") + doubt.text;
    }
    EXPECT_EQ(doubts, c.said);
  }
}

}  // namespace

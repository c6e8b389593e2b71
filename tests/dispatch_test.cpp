// ZelMain's dispatch: every function code, codes beyond the table, null pointers where the
// code reads none, and the request record left byte for byte as the host filled it.
#include <cstring>

#include "driver_request.h"
#include "host_fixture.h"

namespace {

// Drives the driver entry point directly with hand-built requests. For each function code it
// checks the returned result, the one class-8 message if there is one, and that no host call was
// logged. It also checks that the request bytes are identical before and after the call. The first
// test passes null for both the instance and the subject, using codes that read neither, including
// three codes at or beyond the handler table size. The second passes a live instance and real
// subjects to the handler codes and checks that each result comes back as returned and that the
// request is untouched.
class DispatchTest : public HostTest {};

// One row per code: the code to send, the result ZelMain must return, and the text expected as the
// only message logged during the call.
struct CodeCase {
  const char* id;
  uint32_t code;
  int32_t result;
  const char* message;  // the one class-8 message, or null for none
};

// The last three rows probe the bound on the code: ZEL_HANDLER_SLOTS itself, a value with only the
// top bit set, and all bits set. Each must give ZEL_RESULT_NO_HANDLER and log nothing.
constexpr CodeCase kCodesWithoutPointers[] = {
    {"code 0 has no handler", ZEL_CODE_EMPTY_0, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 2 does nothing", ZEL_CODE_NOTHING_2, ZEL_RESULT_DONE, nullptr},
    {"code 4 refuses BlockParse", ZEL_CODE_BLOCK_PARSE, ZEL_RESULT_FAILED,
     "ZELSTR> BlockParse() not supported"},
    {"code 6 refuses BlockRead", ZEL_CODE_BLOCK_READ, ZEL_RESULT_FAILED,
     "ZELSTR> BlockRead() not supported"},
    {"code 8 has no handler", ZEL_CODE_EMPTY_8, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 9 has no handler", ZEL_CODE_EMPTY_9, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 10 refuses BlockWrite", ZEL_CODE_BLOCK_WRITE, ZEL_RESULT_FAILED,
     "ZELSTR> BlockWrite() not supported"},
    {"code 11 does nothing", ZEL_CODE_NOTHING_11, ZEL_RESULT_DONE, nullptr},
    {"code 12 does nothing", ZEL_CODE_NOTHING_12, ZEL_RESULT_DONE, nullptr},
    {"code 13 does nothing", ZEL_CODE_NOTHING_13, ZEL_RESULT_DONE, nullptr},
    {"code 15 does nothing", ZEL_CODE_NOTHING_15, ZEL_RESULT_DONE, nullptr},
    {"code 16 has no handler", ZEL_CODE_EMPTY_16, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 17 is beyond the table", ZEL_HANDLER_SLOTS, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 0x80000000 is beyond the table", 0x80000000u, ZEL_RESULT_NO_HANDLER, nullptr},
    {"code 0xFFFFFFFF is beyond the table", 0xFFFFFFFFu, ZEL_RESULT_NO_HANDLER, nullptr},
};

TEST_F(DispatchTest, CodesThatReadNoPointerWorkWithBothNull) {
  for (const CodeCase& c : kCodesWithoutPointers) {
    SCOPED_TRACE(c.id);
    // Each code runs twice, so a handler that changes behaviour on a second call is caught; the
    // logs are cleared first so each pass sees only its own messages.
    for (int repeat = 0; repeat < 2; ++repeat) {
      ClearLogs();
      // A null instance and own number -7 are values none of these codes may use; any handler that
      // read them would change the result or fault.
      DriverRequest request = zelstr_test::MakeRequest(c.code, nullptr, -7);
      // A recognizable pattern in the host-owned word makes any write to it show up in the memcmp
      // below.
      request.hostWord12 = 0xA5A5A5A5u;
      DriverRequest before;
      // Copying and comparing raw bytes covers every byte of the record, not just the named
      // fields.
      std::memcpy(&before, &request, sizeof(request));
      EXPECT_EQ(DriverEntry()(&request), c.result);
      EXPECT_EQ(std::memcmp(&before, &request, sizeof(request)), 0) << "request changed";
      std::vector<HostMessage> expected;
      if (c.message != nullptr) expected.push_back({ZEL_CLASS_INFO, c.message});
      EXPECT_EQ(Messages(), expected);
      // Calls() lists each simulated host call, so an empty list means none of these codes reached
      // the host.
      EXPECT_TRUE(Calls().empty());
    }
  }
}

// Here the results come from the handlers themselves; the test shows ZelMain returns each one and
// writes nothing back into the request, even with a live instance and a subject pointer.
TEST_F(DispatchTest, HandlerResultsPassThroughAndRequestStaysUnchanged) {
  DriverInfo info{};
  GateDefinition badGate{};
  badGate.addressString = "AB12    03202";
  badGate.gateType = 3;  // not a string gate: SingleParse refuses
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  GateAccess access{};
  access.addressString = "AB12    03202";
  // The fixture resets the simulator in SetUp and this test installs nothing, so target 3 does not
  // exist and both transfers fail.
  access.targetNumber = 3;
  access.sizeWord = 0x00020014u;
  access.valueBuffer = buffer;
  struct Case {
    const char* id;
    uint32_t code;
    void* subject;
    int32_t result;
  } const cases[] = {
      {"GetZelInfo succeeds", ZEL_CODE_GET_ZEL_INFO, &info, ZEL_RESULT_DONE},
      {"ColdStart with own number 2 succeeds", ZEL_CODE_COLD_START, nullptr, ZEL_RESULT_DONE},
      {"SingleParse of a non-string gate fails", ZEL_CODE_SINGLE_PARSE, &badGate,
       ZEL_RESULT_FAILED},
      {"SingleRead through an uninstalled target fails", ZEL_CODE_SINGLE_READ, &access,
       ZEL_RESULT_FAILED},
      {"SingleWrite through an uninstalled target fails", ZEL_CODE_SINGLE_WRITE, &access,
       ZEL_RESULT_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Own number 2 is the one the ColdStart row expects to succeed with.
    DriverRequest request = zelstr_test::MakeRequest(c.code, &instance_, 2, c.subject);
    request.hostWord12 = 0x5A5A5A5Au;
    DriverRequest before;
    std::memcpy(&before, &request, sizeof(request));
    EXPECT_EQ(DriverEntry()(&request), c.result);
    EXPECT_EQ(std::memcmp(&before, &request, sizeof(request)), 0) << "request changed";
  }
}

}  // namespace

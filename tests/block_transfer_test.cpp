// SingleRead and SingleWrite: the worked transfers, the exchanges by element size and swap
// code, the NUL after a read, the host's buffer given back after every write, a message for
// every result code, and records that SingleParse could never have produced.
#include <array>
#include <cstring>
#include <string>

#include "expected_bytes.h"
#include "host_fixture.h"

namespace {

// Target 3 matches the "03" of kAddress. At width 8 the address part is "AB12", and the trailer
// says string length 20 and element size 2.
constexpr uint32_t kTarget = 3;
const char kAddress[] = "AB12    03202";
using ValueBuffer = std::array<char, ZEL_VALUE_BUFFER_SIZE + 15>;  // guard bytes after 81

class BlockTransferTest : public HostTest {
 protected:
  // Target 3 with element size elementSize and an 80-byte area "AB12".
  uint8_t* StartTransferCase(uint32_t elementSize, uint8_t swapCode) {
    // Width 8 cuts kAddress to "AB12", and the swap entry of target 3 takes the case's code. The
    // returned pointer is the area's memory, which tests preload or read as the target's bytes.
    StartCase();
    instance_.gasLength = 8;
    instance_.swapTable[kTarget] = swapCode;
    OrlSimInstall(kTarget, elementSize, 0);
    return OrlSimAddArea(kTarget, "AB12", 80);
  }

  int32_t Transfer(uint32_t code, uint32_t elementSize, uint32_t length, ValueBuffer& buffer,
                   const char* address = kAddress, uint32_t target = kTarget) {
    // The record is filled with 0xDD and copied before the call, so the byte-wise comparison after
    // it covers padding too. Only the buffer's pointer lies in the record, not its contents.
    GateAccess access;
    std::memset(&access, 0xDD, sizeof(access));
    access.addressString = address;
    access.targetNumber = target;
    access.sizeWord = ZelMakeSizeWord(length, elementSize);
    access.valueBuffer = buffer.data();
    const GateAccess before = access;
    const int32_t result = Call(code, &access);
    EXPECT_EQ(std::memcmp(&access, &before, sizeof(access)), 0) << "GateAccess changed";
    return result;
  }
};

// The fill goes to every byte, then the text without its NUL. Fill 0 leaves the text
// NUL-terminated; with 0x7E a read must store its own NUL.
ValueBuffer HostBuffer(const std::string& text, char fill = '\0') {
  ValueBuffer buffer;
  buffer.fill(fill);
  std::memcpy(buffer.data(), text.data(), text.size());
  return buffer;
}

TEST_F(BlockTransferTest, WorkedTransfers) {
  for (const expected::TransferRow& row : expected::TransferRows()) {
    SCOPED_TRACE(row.id);
    uint8_t* memory = StartTransferCase(row.elementSize, row.swapCode);
    ASSERT_NE(memory, nullptr);
    // A write must leave the target's bytes in the area and give the host its buffer back
    // unchanged. A read of preloaded bytes must give the host text, with a NUL at offset length.
    if (row.write) {
      ValueBuffer buffer = HostBuffer(row.hostText);
      const ValueBuffer given = buffer;
      ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_WRITE, row.elementSize, row.length, buffer),
                ZEL_RESULT_DONE);
      EXPECT_EQ(buffer, given) << "the host's buffer is back in its order";
      EXPECT_EQ(std::vector<uint8_t>(memory, memory + row.length), row.targetBytes);
    } else {
      std::memcpy(memory, row.targetBytes.data(), row.targetBytes.size());
      ValueBuffer buffer = HostBuffer("");
      ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, row.elementSize, row.length, buffer),
                ZEL_RESULT_DONE);
      EXPECT_EQ(std::string(buffer.data()), row.hostText);
      EXPECT_EQ(buffer[row.length], '\0');
    }
    const std::vector<OrlSimCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, static_cast<uint32_t>(row.write ? ORL_SIM_WRITE : ORL_SIM_READ));
    EXPECT_EQ(calls[0].mode, 0u);
    EXPECT_EQ(calls[0].target, kTarget);
    EXPECT_STREQ(calls[0].address, "AB12");
    // The count is in elements, not bytes: length 20 at element size 2 asks for 10.
    EXPECT_EQ(calls[0].count, row.length / row.elementSize);
    EXPECT_EQ(calls[0].last, 0u);
    EXPECT_EQ(std::vector<uint8_t>(calls[0].bytes, calls[0].bytes + calls[0].moved),
              row.targetBytes);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(BlockTransferTest, EveryValueReadsBackAsItWasWritten) {
  const std::string text = "Best before 2027-06-30, lot 4711 of line 2; keep dry & cool!!";
  for (uint32_t elementSize : {1u, 2u, 4u}) {
    for (uint8_t swapCode = 0; swapCode < 4; ++swapCode) {
      for (uint32_t length = 0; length <= 80; length += elementSize) {
        // Covers every element size, swap code, length that is a multiple of the element size up
        // to 80, and value length up to that length. With both exchanges on, ToTargetOrder turns
        // ABCDE and its NUL into D C B A NUL NUL NUL E. ToHostOrder gives ABCDE back, where the
        // write's order would stop at ABCD.
        for (std::size_t valueLength = 0; valueLength <= length; ++valueLength) {
          SCOPED_TRACE(testing::Message()
                       << "element size " << elementSize << ", swap code " << int{swapCode}
                       << ", strlen " << length << ", value " << valueLength);
          StartTransferCase(elementSize, swapCode);
          std::string value = text.substr(0, std::min(valueLength, text.size()));
          value.resize(valueLength, 'x');
          ValueBuffer written = HostBuffer(value);
          ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_WRITE, elementSize, length, written), ZEL_RESULT_DONE);
          // Filled with 0x7E, so the value ends only where the read stores a NUL.
          ValueBuffer read = HostBuffer("", '\x7E');
          ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, elementSize, length, read), ZEL_RESULT_DONE);
          ASSERT_EQ(std::string(read.data()), value);
        }
      }
    }
  }
}

TEST_F(BlockTransferTest, EightyCharactersWithoutNulAreReversedBothWays) {
  uint8_t* memory = StartTransferCase(4, 3);
  std::string text;
  // Eighty characters without a NUL make NulBlock give 80, so all ten blocks are exchanged whole.
  // Bytes and then halves reverse each 4-byte group, so target byte i holds character i ^ 3; byte
  // 0, for example, holds character 3.
  for (int i = 0; i < 80; ++i) text += static_cast<char>('!' + i);
  ValueBuffer buffer = HostBuffer(text, '\x7E');
  const ValueBuffer given = buffer;
  ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_WRITE, 4, 80, buffer), ZEL_RESULT_DONE);
  EXPECT_EQ(buffer, given);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(memory[i], static_cast<uint8_t>(text[i ^ 3])) << i;

  ValueBuffer read = HostBuffer("", '\x7E');
  ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 4, 80, read), ZEL_RESULT_DONE);
  EXPECT_EQ(std::string(read.data()), text);
  EXPECT_EQ(read[80], '\0');
  // The NUL goes to offset 80, and the guard bytes from 81 on stay 0x7E.
  for (std::size_t i = 81; i < read.size(); ++i) EXPECT_EQ(read[i], '\x7E') << i;
}

TEST_F(BlockTransferTest, LengthZeroAsksForNoElementsAndStoresTheNulLast) {
  StartTransferCase(2, 1);
  ValueBuffer buffer = HostBuffer("ABCD");
  ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 2, 0, buffer), ZEL_RESULT_DONE);
  ASSERT_EQ(Calls().size(), 1u);
  // SwapBytes runs over "ABCD" and its NUL, whose first NUL is at 4. Units 0 and 2 give BADC, and
  // unit 4 is exchanged and ends the exchange. The NUL at offset 0 then leaves NUL A D C.
  EXPECT_EQ(Calls()[0].count, 0u);
  // The exchange ran over the earlier contents, then the NUL went to offset 0.
  EXPECT_EQ(std::string(buffer.data(), 4), std::string("\0ADC", 4));
}

// The whole target number selects the swap entry, also for 16 and 17, which lie in the table
// though no address string names them; only its low byte goes to the host library.
TEST_F(BlockTransferTest, TheWholeTargetNumberSelectsItsSwapEntry) {
  for (const uint32_t target : {16u, 17u}) {
    SCOPED_TRACE(target);
    StartCase();
    instance_.gasLength = 8;
    instance_.swapTable[target] = ZEL_SWAP_CODE_BYTES;
    // Entry 0 or 1, the target's low four bits, holds no swap. A transfer that picked its entry by
    // those bits would leave ABCD unexchanged and fail the BADC check.
    instance_.swapTable[target & 0xFu] = ZEL_SWAP_CODE_NONE;
    OrlSimInstall(target, 2, 0);
    uint8_t* memory = OrlSimAddArea(target, "AB12", 80);
    ValueBuffer written = HostBuffer("ABCD");
    ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_WRITE, 2, 4, written, kAddress, target), ZEL_RESULT_DONE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 4), "BADC");
    ValueBuffer read = HostBuffer("");
    ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 2, 4, read, kAddress, target), ZEL_RESULT_DONE);
    EXPECT_STREQ(read.data(), "ABCD");
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, target);
  }
}

TEST_F(BlockTransferTest, ExchangesStopAtTheFirstNulFromTheTarget) {
  uint8_t* memory = StartTransferCase(2, 1);
  const uint8_t fromTarget[] = {0x42, 0x41, 0x00, 0x43, 0x44, 0x45, 0x46, 0x47};
  std::memcpy(memory, fromTarget, sizeof(fromTarget));
  ValueBuffer buffer = HostBuffer("");
  ASSERT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 2, 8, buffer), ZEL_RESULT_DONE);
  // From the target B A NUL C D E F G, unit 0 gives AB. Unit 2 holds the first NUL, is exchanged
  // and ends the exchange, so bytes 4 to 7 stay as they came and the read's NUL lands at offset 8.
  EXPECT_EQ(std::string(buffer.data(), 9), std::string("AB\x43\0DEFG\0", 9));
}

struct ResultCase {
  const char* id;
  uint32_t result;
  const char* readMessage;
  const char* writeMessage;
};

// Each injected result has its expected read and write message: 1 quotes the address part, 2 and 7
// have texts, and 3, 9 and 65535 show their numbers. 0x00010007 expects the text of 7.
constexpr ResultCase kResultCases[] = {
    {"1 quotes the address part", ORL_RESULT_REJECTED,
     "ZELSTR> SingleRead() 'AB12' parse error on ZEL3",
     "ZELSTR> SingleWrite() 'AB12' parse error on ZEL3"},
    {"2", ORL_RESULT_RECOVERY_ERROR, "ZELSTR> SingleRead() recovery comm error ZEL3",
     "ZELSTR> SingleWrite() recovery comm error ZEL3"},
    {"3 has no text of its own", ORL_RESULT_NOT_INSTALLED,
     "ZELSTR> SingleRead() Orl5ReadBlock() ZEL3 rc 3",
     "ZELSTR> SingleWrite() Orl5WriteBlock() ZEL3 rc 3"},
    {"7", ORL_RESULT_COMM_ERROR, "ZELSTR> SingleRead() communication error ZEL3",
     "ZELSTR> SingleWrite() communication error ZEL3"},
    {"9", 9, "ZELSTR> SingleRead() Orl5ReadBlock() ZEL3 rc 9",
     "ZELSTR> SingleWrite() Orl5WriteBlock() ZEL3 rc 9"},
    {"65535", 65535, "ZELSTR> SingleRead() Orl5ReadBlock() ZEL3 rc 65535",
     "ZELSTR> SingleWrite() Orl5WriteBlock() ZEL3 rc 65535"},
    {"only the low 16 bits count", 0x00010007u, "ZELSTR> SingleRead() communication error ZEL3",
     "ZELSTR> SingleWrite() communication error ZEL3"},
};

TEST_F(BlockTransferTest, EveryFailureIsReportedOnceAndLeavesTheBuffer) {
  for (const ResultCase& c : kResultCases) {
    SCOPED_TRACE(c.id);
    StartTransferCase(4, 3);
    // Element size 4 and swap code 3 turn on both exchanges, so any exchange left in a buffer
    // would show in the comparisons below.
    OrlSimInject(ORL_SIM_ANY_CALL, kTarget, c.result, 0);

    ValueBuffer read = HostBuffer("QRSTUVWX", '\x55');
    const ValueBuffer untouched = read;
    EXPECT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 4, 8, read), ZEL_RESULT_FAILED);
    EXPECT_EQ(read, untouched) << "no exchange and no NUL after a failed read";

    ValueBuffer written = HostBuffer("ABCDEFGH", '\x55');
    const ValueBuffer given = written;
    EXPECT_EQ(Transfer(ZEL_CODE_SINGLE_WRITE, 4, 8, written), ZEL_RESULT_FAILED);
    EXPECT_EQ(written, given) << "a failed write gives the buffer back";

    // One class-8 message for each failed call, and two calls in all, so neither transfer retried.
    EXPECT_EQ(Messages(), (std::vector<HostMessage>{{8, c.readMessage}, {8, c.writeMessage}}));
    EXPECT_EQ(Calls().size(), 2u) << "no retry";
  }
}

TEST_F(BlockTransferTest, ParseErrorQuotesTheCutAddressPart) {
  StartTransferCase(1, 0);
  instance_.gasLength = 6;
  OrlSimInject(ORL_SIM_READ, kTarget, 1, 0);
  ValueBuffer buffer = HostBuffer("");
  // Width 6 makes the address part of "AB 1  03041" its first six characters. The message quotes
  // them without the trailing blanks but keeps the inner one. The string's 11 characters are 6
  // plus the 5 trailer columns.
  EXPECT_EQ(Transfer(ZEL_CODE_SINGLE_READ, 1, 4, buffer, "AB 1  03041"), ZEL_RESULT_FAILED);
  EXPECT_EQ(Messages(),
            (std::vector<HostMessage>{{8, "ZELSTR> SingleRead() 'AB 1' parse error on ZEL3"}}));
}

struct IllegalCase {
  const char* id;
  uint32_t elementSize;
  uint32_t length;
  uint32_t target;
  std::string address;
  std::string shown;  // what the message quotes, then its numbers
};

// Each case breaks one rule of a decoded gate: an element size other than 1, 2 or 4, a length
// above 80, 10 not a multiple of 4, or a target past the swap table. The last is an address string
// of 256 characters, which the message quotes only to its first 255.
std::vector<IllegalCase> IllegalCases() {
  const std::string tooLong(256, 'A');
  return {
      {"element size 0", 0, 8, 3, kAddress, std::string(kAddress) + "': ZEL3, strlen 8, # bytes 0"},
      {"element size 3", 3, 9, 3, kAddress, std::string(kAddress) + "': ZEL3, strlen 9, # bytes 3"},
      {"element size 8", 8, 8, 3, kAddress, std::string(kAddress) + "': ZEL3, strlen 8, # bytes 8"},
      {"length 81", 1, 81, 3, kAddress, std::string(kAddress) + "': ZEL3, strlen 81, # bytes 1"},
      {"length 65535", 1, 65535, 3, kAddress,
       std::string(kAddress) + "': ZEL3, strlen 65535, # bytes 1"},
      {"length not a multiple", 4, 10, 3, kAddress,
       std::string(kAddress) + "': ZEL3, strlen 10, # bytes 4"},
      {"target 18", 1, 8, 18, kAddress, std::string(kAddress) + "': ZEL18, strlen 8, # bytes 1"},
      {"target all bits", 1, 8, 0xFFFFFFFFu, kAddress,
       std::string(kAddress) + "': ZEL4294967295, strlen 8, # bytes 1"},
      {"address longer than the working buffer", 1, 8, 3, tooLong,
       tooLong.substr(0, 255) + "': ZEL3, strlen 8, # bytes 1"},
  };
}

TEST_F(BlockTransferTest, RefusesWordsThatSingleParseNeverStores) {
  for (const IllegalCase& c : IllegalCases()) {
    SCOPED_TRACE(c.id);
    StartTransferCase(1, 3);
    for (uint32_t code : {ZEL_CODE_SINGLE_READ, ZEL_CODE_SINGLE_WRITE}) {
      ClearLogs();
      ValueBuffer buffer = HostBuffer("ABCDEFGH", '\x55');
      const ValueBuffer given = buffer;
      EXPECT_EQ(Transfer(code, c.elementSize, c.length, buffer, c.address.c_str(), c.target),
                ZEL_RESULT_FAILED);
      EXPECT_EQ(buffer, given);
      const std::string name = code == ZEL_CODE_SINGLE_READ ? "SingleRead" : "SingleWrite";
      // A refused transfer quotes the whole address string, not its cut address part, leaves the
      // buffer as given and records no call.
      EXPECT_EQ(Messages(), (std::vector<HostMessage>{
                                {8, "ZELSTR> " + name + "() illegal gate words in '" + c.shown}}));
      EXPECT_TRUE(Calls().empty());
    }
  }
}

}  // namespace

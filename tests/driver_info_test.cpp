// GetZelInfo: the fields it writes, the host bytes it leaves, and the exact bytes of the name
// block and the banner.
#include <algorithm>
#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

// Checks what GetZelInfo writes into a DriverInfo: the numeric fields, the name and description
// block, and the banner, each pinned to exact values. It also checks that bytes belonging to the
// host, and bytes past the record, stay as they were filled. Every test passes the record as the
// subject through the fixture's Call.
class DriverInfoTest : public HostTest {};

TEST_F(DriverInfoTest, WritesItsFieldsLeavesHostBytesAndReports) {
  DriverInfo info;
  // Filling with 0xEE marks every byte as unwritten, so any field GetZelInfo skips, such as
  // hostBytes22, still reads 0xEE afterwards.
  std::memset(&info, 0xEE, sizeof(info));
  EXPECT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, &info), ZEL_RESULT_DONE);
  EXPECT_EQ(info.word0, 70u);
  EXPECT_EQ(info.instanceSize, 24u);
  EXPECT_EQ(info.word16, 1u);
  EXPECT_EQ(info.half20, 0u);
  EXPECT_EQ(info.word28, 0u);
  for (uint8_t byte : info.hostBytes22) EXPECT_EQ(byte, 0xEE);
  EXPECT_EQ(Messages(), (std::vector<HostMessage>{{8, "ZELSTR> GetZelInfo() exited"}}));

  DriverInfo again;
  std::memset(&again, 0xEE, sizeof(again));
  EXPECT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, &again), ZEL_RESULT_DONE);
  // A second call into a fresh record must give identical bytes, so the output does not depend on
  // the first call. The log then holds two messages, since nothing clears it between the calls.
  EXPECT_EQ(std::memcmp(&info, &again, sizeof(info)), 0);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DriverInfoTest, WritesNothingBeyondItsRecord) {
  // Sixteen spare bytes after the record, aligned as a DriverInfo, catch any write past
  // sizeof(DriverInfo).
  alignas(DriverInfo) unsigned char record[sizeof(DriverInfo) + 16];
  std::memset(record, 0xEE, sizeof(record));
  EXPECT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, record), ZEL_RESULT_DONE);
  for (std::size_t i = sizeof(DriverInfo); i < sizeof(record); ++i) EXPECT_EQ(record[i], 0xEE);
}

TEST_F(DriverInfoTest, NameBlockHoldsNameAndDescription) {
  DriverInfo info{};
  ASSERT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, &info), ZEL_RESULT_DONE);
  // The 93 bytes hold a 30-character name with its NUL at offset 30, then the 61-character
  // description from offset 31 with its NUL at 31 + 61 = 92.
  const std::string block(info.nameBlock, 93);
  EXPECT_EQ(std::string(info.nameBlock), "String gates communication drv");
  EXPECT_EQ(block[30], '\0');
  EXPECT_EQ(std::string(info.nameBlock + 31),
            "Uses any other communication driver that supports block write");
  EXPECT_EQ(block[92], '\0');
}

TEST_F(DriverInfoTest, BannerIsTheFramedLineInCodePage437) {
  DriverInfo info{};
  ASSERT_EQ(Call(ZEL_CODE_GET_ZEL_INFO, &info), ZEL_RESULT_DONE);
  const std::string banner(info.banner);
  // The layout gives 1 + 3 * 59 + 2 = 180 bytes. Building a string from the char array stops at
  // the first NUL, so the size also shows where the banner ends.
  ASSERT_EQ(banner.size(), 180u);
  EXPECT_EQ(banner[0], '\x08');
  // Three lines of 59 bytes each, between the backspace and the NUL, and two line feeds.
  EXPECT_EQ(banner[60], '\n');
  EXPECT_EQ(banner[120], '\n');
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 2);
  // Line starts follow from the layout: 1, then 1 + 59 + 1 = 61, then 61 + 59 + 1 = 121.
  const std::string top = banner.substr(1, 59);
  const std::string middle = banner.substr(61, 59);
  const std::string bottom = banner.substr(121, 59);
  EXPECT_EQ(top, "\xC9" + std::string(57, '\xCD') + "\xBB");
  EXPECT_EQ(middle, "\xBA  ZELSTR:   STRING GATES ZEL             (32-bit driver) \xBA");
  EXPECT_EQ(bottom, "\xC8" + std::string(57, '\xCD') + "\xBC");
}

}  // namespace

// CutAddressPart on its own: the cut, the trailing blanks, sources shorter than the width, and
// sources and widths that no valid gate has, which must never overrun the destination.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zelstr_rules.h"

namespace {

// One cut: the source, handed to CutAddressPart with its size as the length, the width, and the
// part the destination must then hold.
struct Case {
  const char* id;
  std::string source;
  int32_t width;
  std::string part;
};

TEST(AddressTest, CutAddressPartCutsTheAddressPart) {
  const std::string longSource(300, 'A');
  // Traced: "AB12    03202" at width 8 keeps "AB12    " and drops its four trailing blanks, but a
  // tab stays. Width -1 cuts at 0. The 300-character source is taken only to 255, which at width
  // 300 is shorter than the width and so is copied whole.
  const Case cases[] = {
      {"cut and trailing blanks dropped", "AB12    03202", 8, "AB12"},
      {"leading and inner blanks stay", " A B    03202", 8, " A B"},
      {"tab is no blank", "AB\t     03202", 8, "AB\t"},
      {"blanks only", "        03202", 8, ""},
      {"width 0", "03202", 0, ""},
      {"shorter than the width stays whole", "AB  ", 8, "AB  "},
      {"exactly the width", "AB12    ", 8, "AB12"},
      {"negative width reads as 0", "AB12    03202", -1, ""},
      {"source of 300 characters, width 8", longSource, 8, "AAAAAAAA"},
      {"source of 300 characters, width 300", longSource, 300, longSource.substr(0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Eight guard bytes of 0x7E follow the 256 the function may write, so any write beyond them
    // shows.
    char destination[zelstr::kAddressBufferSize + 8];
    std::memset(destination, 0x7E, sizeof(destination));
    zelstr::CutAddressPart(c.source.c_str(), c.source.size(),
                           *reinterpret_cast<char(*)[zelstr::kAddressBufferSize]>(destination),
                           c.width);
    EXPECT_EQ(std::string(destination), c.part);
    for (std::size_t i = zelstr::kAddressBufferSize; i < sizeof(destination); ++i) {
      EXPECT_EQ(destination[i], 0x7E) << "written beyond the destination at " << i;
    }
  }
}

}  // namespace

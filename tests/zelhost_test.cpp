// zelhost's own pieces: it runs only with the stand-in host library of its own release.
#include <gtest/gtest.h>

#include "orlkit/orlkit_sim.h"
#include "zelhost/driver_loader.h"

namespace {

TEST(StandInCheck, AcceptsOnlyTheStandInOfTheSameRelease) {
  struct Case {
    const char* id;
    const char* identity;
    bool accepted;
  } const cases[] = {
      {"ours", "zelstr stand-in ORLKIT 1.2.3", true},
      {"an older release", "zelstr stand-in ORLKIT 1.2.2", false},
      {"a longer version", "zelstr stand-in ORLKIT 1.2.30", false},
      {"another library", "ORLKIT 5.1", false},
      {"no identity", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(zelhost::StandInProblem(c.identity, "1.2.3").empty(), c.accepted);
  }
}

TEST(StandInCheck, TheLinkedStandInIsOfThisRelease) {
  EXPECT_EQ(zelhost::StandInProblem(OrlSimStandIn(), ZELSTR_VERSION), "");
}

}  // namespace

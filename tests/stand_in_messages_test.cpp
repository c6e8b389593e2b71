// Our stand-in's err keeps and shows nothing while no log, sink or echo takes its messages;
// each of the three turned on again, and a reset, makes it take the next message whole.
#include <gtest/gtest.h>

#include <string>

#include "orlkit/orlkit_sim.h"
#include "zelstr/host_interface.h"

namespace {

void Collect(int32_t, const char* text, void* context) {
  *static_cast<std::string*>(context) += text;
}

struct ListenerCase {
  const char* id;
  void (*turnOn)(std::string* sunk);
};

const ListenerCase kListeners[] = {
    {"the log", [](std::string*) { OrlSimSetLogging(1); }},
    {"a sink", [](std::string* sunk) { OrlSimSetMessageSink(&Collect, sunk); }},
    {"the echo", [](std::string*) { OrlSimSetEcho(1); }},
    {"a reset", [](std::string*) { OrlSimReset(); }},
};

TEST(StandInMessages, NothingIsKeptUnheardAndEveryListenerHearsTheNextMessage) {
  for (const ListenerCase& c : kListeners) {
    SCOPED_TRACE(c.id);
    OrlSimReset();
    OrlSimSetLogging(0);
    OrlSimSetEcho(0);
    OrlSimSetMessageSink(nullptr, nullptr);
    OrlSimClearMessages();
    testing::internal::CaptureStderr();
    err(ZEL_CLASS_INFO, "unheard %u", 1u);
    std::string sunk;
    c.turnOn(&sunk);
    err(ZEL_CLASS_INFO, "heard %s", "whole");
    const std::string echoed = testing::internal::GetCapturedStderr();
    const std::string log = [] {
      OrlSimMessage message{};
      return OrlSimMessageCount() == 1 && OrlSimMessageAt(0, &message) != 0
                 ? std::string(message.text)
                 : std::string();
    }();
    const std::string heard = log + sunk + echoed;
    EXPECT_NE(heard.find("heard whole"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("unheard"), std::string::npos) << heard;
  }
  OrlSimReset();
}

// Copy-only mode, the benchmarks' switch, keeps and shows nothing although every listener is on.
TEST(StandInMessages, CopyOnlyModeDropsEveryMessage) {
  OrlSimReset();
  std::string sunk;
  OrlSimSetMessageSink(&Collect, &sunk);
  OrlSimSetCopyOnly(1, nullptr, 1);
  err(ZEL_CLASS_INFO, "dropped %u", 1u);
  OrlSimSetCopyOnly(0, nullptr, 1);
  err(ZEL_CLASS_INFO, "kept %u", 2u);
  EXPECT_EQ(sunk, "kept 2");
  EXPECT_EQ(OrlSimMessageCount(), 1u);
  OrlSimReset();
}

}  // namespace

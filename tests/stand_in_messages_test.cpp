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

// The log keeps the first messages since the clear, which say where a flood began, and counts
// the rest by class and format; nothing is lost without being counted.
TEST(StandInMessages, TheFirstAreKeptAndTheRestCountedByKind) {
  OrlSimReset();
  OrlSimSetEcho(0);
  const uint32_t extra = 150;
  for (uint32_t i = 0; i < ORL_SIM_LOG_ENTRIES + extra; ++i) {
    err(ZEL_CLASS_FAULT, "illegal line %u", i + 1);
  }
  err(ZEL_CLASS_INFO, "info after the flood %s", "x");
  EXPECT_EQ(OrlSimMessageCount(), ORL_SIM_LOG_ENTRIES + extra + 1);
  OrlSimMessage message{};
  ASSERT_EQ(OrlSimMessageAt(0, &message), 1);
  EXPECT_STREQ(message.text, "illegal line 1");
  ASSERT_EQ(OrlSimMessageAt(ORL_SIM_LOG_ENTRIES - 1, &message), 1);
  EXPECT_STREQ(message.text, "illegal line 1024");
  EXPECT_EQ(OrlSimMessageAt(ORL_SIM_LOG_ENTRIES, &message), 0);
  ASSERT_EQ(OrlSimDroppedKinds(), 2u);
  OrlSimDropped dropped{};
  ASSERT_EQ(OrlSimDroppedAt(0, &dropped), 1);
  EXPECT_EQ(dropped.messageClass, ZEL_CLASS_FAULT);
  EXPECT_EQ(dropped.count, extra);
  EXPECT_STREQ(dropped.format, "illegal line %u");
  ASSERT_EQ(OrlSimDroppedAt(1, &dropped), 1);
  EXPECT_EQ(dropped.messageClass, ZEL_CLASS_INFO);
  EXPECT_EQ(dropped.count, 1u);
  OrlSimClearMessages();
  EXPECT_EQ(OrlSimMessageCount(), 0u);
  EXPECT_EQ(OrlSimDroppedKinds(), 0u);
  OrlSimReset();
}

}  // namespace

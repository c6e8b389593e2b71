// String gates on a live S7 target: the real driver, loaded by name, reads and writes through
// our stand-in host library's S7 target against snap7's server (zelstr_s7_server, started by
// the CTest fixture), natively and, as a Windows program, under Wine. What it writes it
// records in the server's state folder; the server writes its blocks out when it stops, and a
// client that nobody here wrote (nodes7) reads the same bytes back from the running server.
#include <gtest/gtest.h>
#include <snap7.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_support.h"
#include "loopback.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/session/host_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using live::FailureOf;
using live::OnlyMessage;
using live::Outcome;
using live::ReadWhole;
using loopback::ClosedPort;
using loopback::Relay;
using loopback::SilentListener;

constexpr uint32_t kTarget = 3;
constexpr unsigned kWidth = 12;  // the longest address part here, DB1.DBB22, and room

fs::path StateDirectory() { return live::StateFolder("ZELSTR_S7_STATE"); }

uint32_t ServerPort() {
  return static_cast<uint32_t>(std::stoul(ReadWhole(StateDirectory() / "port")));
}

std::string Url(uint32_t port) { return "s7://127.0.0.1:" + std::to_string(port); }

int32_t Attach(uint32_t target, uint32_t port, uint32_t timeoutMs) {
  char why[ORL_SIM_WHY_SIZE];
  const int32_t attached = OrlLiveAttach(target, Url(port).c_str(), timeoutMs, why, sizeof(why));
  EXPECT_EQ(attached, 0) << why;
  return attached;
}

// A gate's address: the address part padded to the width, target 3, the length, the element
// size.
std::string GateOn(const std::string& part, unsigned length, unsigned elementSize) {
  char text[64];
  std::snprintf(text, sizeof(text), "%-*s03%02u%u", static_cast<int>(kWidth), part.c_str(), length,
                elementSize);
  return text;
}

// Bytes in hex, as the server writes its blocks out: " 42 41".
std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (const unsigned char byte : bytes) {
    std::snprintf(two, sizeof(two), " %02X", byte);
    out += two;
  }
  return out;
}

// Bytes that must be at first in data block number once the tests are done, appended to the
// state folder's expected-bytes: "DB9 0 57 52 ...".
void ExpectBytes(uint32_t number, uint32_t first, const std::string& bytes) {
  std::ofstream(StateDirectory() / "expected-bytes", std::ios::app)
      << "DB" << number << " " << first << Hex(bytes) << "\n";
}

class S7Test : public live::SessionTest {
 protected:
  void Start(unsigned swapCode, uint32_t port, uint32_t timeoutMs = 1000) {
    ASSERT_EQ(Attach(kTarget, port, timeoutMs), 0);
    ColdStart(kTarget, swapCode, kWidth);
  }
};

// ---- The address syntax: a parse checks it and the block's bounds, and asks no controller ----

TEST_F(S7Test, ParseChecksSyntaxAndBoundsWithoutTheController) {
  struct Case {
    const char* address;
    uint32_t count;
    uint32_t result;
  } const cases[] = {
      {"DB1.DBB0", 1, ORL_RESULT_DONE},
      {"DB65535.DBD65532", 1, ORL_RESULT_DONE},
      {"DB1.DBW65534", 1, ORL_RESULT_DONE},
      {"DB1.DBW65535", 1, ORL_RESULT_REJECTED},
      {"DB1.DBB65456", 80, ORL_RESULT_DONE},  // 80 bytes ending at byte 65535
      {"DB1.DBB65457", 80, ORL_RESULT_REJECTED},
      {"DB1.DBB0", 81, ORL_RESULT_REJECTED},  // more than a gate holds
      {"DB1.DBD0", 20, ORL_RESULT_DONE},
      {"DB1.DBD0", 21, ORL_RESULT_REJECTED},
      {"MB0", 1, ORL_RESULT_DONE},
      {"MW10", 2, ORL_RESULT_DONE},
      {"MD4", 1, ORL_RESULT_DONE},
      {"IB0", 1, ORL_RESULT_DONE},
      {"IW2", 1, ORL_RESULT_DONE},
      {"ID4", 1, ORL_RESULT_DONE},
      {"QB0", 1, ORL_RESULT_DONE},
      {"QW2", 1, ORL_RESULT_DONE},
      {"QD4", 1, ORL_RESULT_DONE},
      {"DB0.DBB0", 1, ORL_RESULT_REJECTED},
      {"DB65536.DBB0", 1, ORL_RESULT_REJECTED},
      {"DB1.DBB65536", 1, ORL_RESULT_REJECTED},
      {"db1.dbb0", 1, ORL_RESULT_REJECTED},
      {"DB1.DBX0", 1, ORL_RESULT_REJECTED},
      {"DB1.DBB", 1, ORL_RESULT_REJECTED},
      {"DB1DBB0", 1, ORL_RESULT_REJECTED},
      {"DB1.DBB0 ", 1, ORL_RESULT_REJECTED},
      {"MB", 1, ORL_RESULT_REJECTED},
      {"MX0", 1, ORL_RESULT_REJECTED},
      {"EB0", 1, ORL_RESULT_REJECTED},
      {"HR100", 1, ORL_RESULT_REJECTED},
      {"", 1, ORL_RESULT_REJECTED},
  };
  ASSERT_EQ(Attach(kTarget, ClosedPort(), 1000), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(OrlParseBlock(ORL_MODE_DEFAULT, kTarget, c.address, c.count), c.result)
        << c.address << " x" << c.count;
  }
  EXPECT_EQ(OrlSimElementBytes(kTarget, "DB1.DBW0"), 2u);
  EXPECT_EQ(OrlSimElementBytes(kTarget, "QD0"), 4u);
  EXPECT_EQ(OrlSimElementBytes(kTarget, "HR0"), 0u);
}

// ---- Reads: texts as controllers keep them, each with its element size and swap code ----

TEST_F(S7Test, ReadsEachFormWithItsSwapCode) {
  struct Case {
    const char* part;
    unsigned length;
    unsigned elementSize;
    unsigned swapCode;
    const char* text;
  } const cases[] = {
      {"DB1.DBB2", 10, 1, 0, "BATCH-0042"},       // a STRING[20]'s characters
      {"DB1.DBB24", 14, 1, 0, "RECIPE WHEAT 7"},  // a second STRING, at byte 22
      {"DB1.DBB0", 12, 1, 0,
       "\x14\x0A"
       "BATCH-0042"},                              // from its header: two stray bytes
      {"DB2.DBB0", 8, 1, 0, "PALLET12"},           // CHAR[8], no header
      {"DB2.DBW0", 8, 2, 0, "PALLET12"},           // the controller's words, high byte first
      {"DB3.DBW0", 8, 2, 1, "LOT-2027"},           // words with their bytes exchanged
      {"DB4.DBD0", 16, 4, 2, "LOT-2027-06-30AB"},  // double words with their halves exchanged
      {"MB10", 11, 1, 0, "MARKER-TEXT"},           // markers
      {"IB0", 8, 1, 0, "INPUT-01"},                // inputs
      {"QW0", 8, 2, 0, "OUTPUT-1"},                // outputs
      {"DB6.DBB0", 80, 1, 0,
       "END-OF-TABLE-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-9876543210-abcdefghijklmnopqrs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Start(c.swapCode, ServerPort());
    zelhost::HostGate& gate = Gate(GateOn(c.part, c.length, c.elementSize));
    const zelhost::CallOutcome read = Read(gate);
    ASSERT_EQ(read.result, ZEL_RESULT_DONE) << OnlyMessage(read);
    EXPECT_EQ(std::string(gate.value), std::string(c.text).substr(0, c.length));
  }
}

TEST_F(S7Test, TheWrongSwapCodeReadsExchangedText) {
  Start(0, ServerPort());
  zelhost::HostGate& gate = Gate(GateOn("DB3.DBW0", 8, 2));
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  EXPECT_STREQ(gate.value, "OL-T0272");
}

// ---- Writes, read back here and by nodes7 from the server ----

TEST_F(S7Test, WritesReachTheBlockInTheControllersOrder) {
  struct Case {
    const char* part;
    unsigned length;
    unsigned elementSize;
    unsigned swapCode;
    const char* text;
    uint32_t first;
    std::string bytes;  // what the block must hold from byte first
  } const cases[] = {
      {"DB9.DBB0", 20, 1, 0, "WRITTEN BY ZELSTR", 0, std::string("WRITTEN BY ZELSTR\0\0\0", 20)},
      {"DB9.DBW40", 8, 2, 1, "SWAPPED!", 40, "WSPAEP!D"},
      {"DB9.DBD60", 8, 4, 2, "HALVES-2", 60, "LVHA-2ES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Start(c.swapCode, ServerPort());
    zelhost::HostGate& gate = Gate(GateOn(c.part, c.length, c.elementSize));
    const zelhost::CallOutcome written = Write(gate, c.text);
    ASSERT_EQ(written.result, ZEL_RESULT_DONE) << OnlyMessage(written);
    ASSERT_FALSE(written.blockCalls.empty());
    const OrlSimCall& call = written.blockCalls.back();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(call.bytes), call.moved), c.bytes);
    ExpectBytes(9, c.first, c.bytes);
    gate.value[0] = '\0';
    ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
    EXPECT_STREQ(gate.value, c.text);
  }
}

// ---- What the controller refuses, and a controller that is not there ----

TEST_F(S7Test, AMissingBlockOrOnePastItsEndIsAParseError) {
  for (const auto& [part, length] :
       {std::pair<const char*, unsigned>{"DB99.DBB0", 8}, {"DB2.DBB30", 20}, {"MB250", 10}}) {
    SCOPED_TRACE(part);
    Start(0, ServerPort());
    zelhost::HostGate& gate = Gate(GateOn(part, length, 1));
    const zelhost::CallOutcome read = Read(gate);
    EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
    EXPECT_EQ(OnlyMessage(read),
              std::string("ZELSTR> SingleRead() '") + part + "' parse error on ZEL3");
    const zelhost::CallOutcome written = Write(gate, "NOT THERE");
    EXPECT_EQ(OnlyMessage(written),
              std::string("ZELSTR> SingleWrite() '") + part + "' parse error on ZEL3");
    // The connection still serves.
    zelhost::HostGate& good = Gate(GateOn("DB2.DBB0", 8, 1));
    EXPECT_EQ(Read(good).result, ZEL_RESULT_DONE);
  }
}

TEST_F(S7Test, NoServerListeningIsACommunicationErrorAtOnce) {
  Start(0, ClosedPort(), 1000);
  zelhost::HostGate& gate = Gate(GateOn("DB1.DBB2", 10, 1));
  const Clock::time_point begin = Clock::now();
  const zelhost::CallOutcome read = Read(gate);
  EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(1500));
  EXPECT_EQ(FailureOf(read), ORL_SIM_FAILURE_REFUSED);
}

TEST_F(S7Test, AListenerThatNeverAnswersIsBoundedByTheTimeout) {
  SilentListener silent;
  Start(0, silent.Port(), 300);
  zelhost::HostGate& gate = Gate(GateOn("DB1.DBB2", 10, 1));
  const Clock::time_point begin = Clock::now();
  const zelhost::CallOutcome read = Read(gate);
  const auto took = Clock::now() - begin;
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_EQ(FailureOf(read), ORL_SIM_FAILURE_SILENT);
}

// Closed in order, or reset, by a relay in front of the fixture's server (a gateway that
// restarts): the transfer in flight is lost, the next one works.
TEST_F(S7Test, AConnectionOpenedAgainLosesOneTransferOnly) {
  for (const Relay::Close how : {Relay::Close::kOrderly, Relay::Close::kReset}) {
    SCOPED_TRACE(how == Relay::Close::kReset ? "reset" : "closed in order");
    Relay relay(ServerPort());
    Start(0, relay.Port(), 1000);
    zelhost::HostGate& gate = Gate(GateOn("DB1.DBB2", 10, 1));
    ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
    relay.Drop(how);
    const zelhost::CallOutcome lost = Read(gate);
    EXPECT_EQ(OnlyMessage(lost), "ZELSTR> SingleRead() recovery comm error ZEL3");
    EXPECT_EQ(FailureOf(lost), ORL_SIM_FAILURE_RESET);
    const zelhost::CallOutcome next = Read(gate);
    EXPECT_EQ(next.result, ZEL_RESULT_DONE) << OnlyMessage(next);
    EXPECT_STREQ(gate.value, "BATCH-0042");
  }
}

// snap7's server of our own, stopped while the target is connected and started again: calls
// fail while it is down and work again, on a connection opened afresh, once it is back.
TEST_F(S7Test, AServerStoppedAndStartedAgain) {
  std::vector<uint8_t> block(32);
  const std::string text =
      "\x14\x0A"
      "BACK-AGAIN";
  std::copy(text.begin(), text.end(), block.begin());
  S7Object server = Srv_Create();
  Srv_RegisterArea(server, srvAreaDB, 1, block.data(), static_cast<int>(block.size()));
  uint16_t port = 0;
  for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
    uint16_t tried =
        static_cast<uint16_t>(20000 + (live::ProcessId() * 11 + attempt * 173) % 40000);
    Srv_SetParam(server, p_u16_LocalPort, &tried);
    if (Srv_StartTo(server, "127.0.0.1") == 0) port = tried;
  }
  ASSERT_NE(port, 0);
  Start(0, port, 500);
  zelhost::HostGate& gate = Gate(GateOn("DB1.DBB2", 10, 1));
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  EXPECT_STREQ(gate.value, "BACK-AGAIN");
  Srv_Stop(server);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const zelhost::CallOutcome read = Read(gate);
    EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
    EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  }
  ASSERT_EQ(Srv_StartTo(server, "127.0.0.1"), 0);
  gate.value[0] = '\0';
  const zelhost::CallOutcome back = Read(gate);
  EXPECT_EQ(back.result, ZEL_RESULT_DONE) << OnlyMessage(back);
  EXPECT_STREQ(gate.value, "BACK-AGAIN");
  OrlSimReset();
  Srv_Stop(server);
  Srv_Destroy(&server);
}

// ---- zelhost: check --live, swaps --live and scenarios on an S7 controller ----

std::string Zelhost(const std::string& arguments) {
  return live::HostPath(ZELSTR_ZELHOST) + " --library " + live::HostPath(ZELSTR_DRIVER_LIBRARY) +
         " " + arguments;
}

// A gate that starts at a STRING's header reads two stray bytes: check --live says so with both
// numbers and proposes the characters after them, read back from the controller.
TEST_F(S7Test, CheckLiveFindsAStringHeaderAndReadsTheProposalBack) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=12\n" << kTarget << " = 0\n";
  const Outcome run = live::Shell(Zelhost(
      "check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) + " --live " +
      live::Quoted(GateOn("DB1.DBB0", 12, 1)) + " " + live::Quoted(GateOn("DB2.DBB0", 8, 1))));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("its first two bytes look like an S7 STRING header (maximum length "
                            "20, used length 10): \"DB1.DBB2    03101\" reads \"BATCH-0042\" "
                            "(read back from the device)"),
            std::string::npos)
      << run.output;
  // A CHAR array has no header, and nothing is proposed for it.
  EXPECT_NE(run.output.find("live: \"PALLET12\" under swap code 0"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("1 changes proposed"), std::string::npos) << run.output;

  // In JSON: the header's numbers beside the proposal.
  const Outcome json = live::Shell(Zelhost("check --json --dir " + directory_.string() +
                                           " --target 3=" + Url(ServerPort()) + " --live " +
                                           live::Quoted(GateOn("DB1.DBB0", 12, 1))));
  EXPECT_NE(json.output.find("\"kind\": \"s7StringHeader\""), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\"maximum\": 20,"), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\"used\": 10"), std::string::npos) << json.output;

  // Words with their bytes exchanged: another swap code, read back.
  const Outcome swapped = live::Shell(Zelhost("check --dir " + directory_.string() +
                                              " --target 3=" + Url(ServerPort()) + " --live " +
                                              live::Quoted(GateOn("DB3.DBW0", 8, 2))));
  EXPECT_EQ(swapped.status, 1) << swapped.output;
  EXPECT_NE(swapped.output.find("swap code 1 gives \"LOT-2027\""), std::string::npos)
      << swapped.output;

  // What the controller refuses, explained beside the driver's message.
  const Outcome missing = live::Shell(Zelhost("check --dir " + directory_.string() +
                                              " --target 3=" + Url(ServerPort()) + " --live " +
                                              live::Quoted(GateOn("DB99.DBB0", 8, 1))));
  EXPECT_NE(missing.output.find("the controller rejects the address (no such block, or not that "
                                "many bytes in it)"),
            std::string::npos)
      << missing.output;
}

// Where a gate on a controller misses its text: after leading zeros, bytes exchanged in words
// (a gate that reads them byte by byte reads bytes of them in the wrong order: the form that
// reads words is proposed, never a garbled reading called proven), longer than the gate, one
// byte off, and floats that hold no text.
TEST_F(S7Test, CheckAndSwapsLiveFindWhereATextStartsAndEnds) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=12\n3 = 0\n4 = 1\n";
  struct Case {
    const char* gate;
    const char* said;
  } const cases[] = {
      {"DB10.DBB0   03201",
       "reads \"\" from the device under swap code 0; the text starts 10 bytes later, at "
       "DB10.DBB10: \"BATCH-0077\": \"DB10.DBB10  03101\" reads \"BATCH-0077\" (read back from "
       "the device)"},
      {"DB10.DBB30  04162",
       "2-byte elements with swap code 1 in another address form give \"Line 3 Start!\": use the "
       "address string \"DB10.DBW30  04142\" (read back from the device)"},
      // The same with the gate's length of the text: its bytes read first are only half of the
      // string, and cannot argue against the text.
      {"DB10.DBB30  04142",
       "2-byte elements with swap code 1 in another address form give \"Line 3 Start!\": use the "
       "address string \"DB10.DBW30  04142\" (read back from the device)"},
      {"DB3.DBB0    04162",
       "2-byte elements with swap code 1 in another address form give \"LOT-2027\": use the "
       "address string \"DB3.DBW0    04082\" (read back from the device)"},
      {"DB10.DBB50  03101",
       "the text goes on past the gate's 10 characters: 22 in all: \"Best before 2027-06-30\": "
       "\"DB10.DBB50  03221\" reads \"Best before 2027-06-30\" (read back from the device)"},
      {"DB10.DBB80  03081", "no reading of its bytes looks like text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    const Outcome run = live::Shell(
        Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                " --target 4=" + Url(ServerPort()) + " --live " + live::Quoted(c.gate)));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OL-T0272"), std::string::npos) << run.output;
  }
  const Outcome off = live::Shell(Zelhost("swaps --live " + Url(ServerPort()) + " DB3.DBB1 14"));
  EXPECT_EQ(off.status, 1) << off.output;
  EXPECT_NE(off.output.find("the text starts one byte before the gate, at DB3.DBB0: \"LOT-2027\""),
            std::string::npos)
      << off.output;
  EXPECT_EQ(off.output.find("clearly best"), std::string::npos) << off.output;
}

TEST_F(S7Test, SwapsLiveReadsBytesAndFindsHeaders) {
  struct Case {
    const char* address;
    const char* count;
    int status;
    const char* said;
  } const cases[] = {
      {"DB1.DBB0", "12", 1,
       "the bytes start with an S7 STRING header: maximum length 20, used length 10; read back "
       "through the driver as \"DB1.DBB2 00101\" with swap code 0: \"BATCH-0042\""},
      {"DB3.DBW0", "8", 0,
       "read back through the driver as \"DB3.DBW0 00082\" with swap code 1: \"LOT-2027\""},
      {"DB4.DBB0", "16", 0,
       "read back through the driver as \"DB4.DBD0 00164\" with swap code 2: "
       "\"LOT-2027-06-30AB\""},
      {"MB10", "11", 0, "\"MARKER-TEXT\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const Outcome run = live::Shell(Zelhost(std::string("swaps --live ") + Url(ServerPort()) + " " +
                                            c.address + " " + c.count));
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  const Outcome odd = live::Shell(Zelhost("swaps --live " + Url(ServerPort()) + " DB3.DBW0 7"));
  EXPECT_EQ(odd.status, 2) << odd.output;
  EXPECT_NE(odd.output.find("'DB3.DBW0' reads 2-byte elements: COUNT must be a multiple of 2"),
            std::string::npos)
      << odd.output;
  const Outcome missing =
      live::Shell(Zelhost("swaps --live " + Url(ServerPort()) + " DB99.DBB0 8"));
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("reading 8 bytes at 'DB99.DBB0' from " + Url(ServerPort()) +
                                " failed: the controller rejects the address"),
            std::string::npos)
      << missing.output;
  const Outcome refused = live::Shell(Zelhost("swaps --live " + Url(ClosedPort()) + " DB1.DBB0 8"));
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("refused the connection (no S7 controller listening on that "
                                "port?)"),
            std::string::npos)
      << refused.output;
}

// A scenario writes and reads an S7 target; a write through a gate that starts at a header is
// warned about before it is made.
TEST_F(S7Test, AScenarioWritesAndIsWarnedOfAHeader) {
  const fs::path scenario = directory_ / "s7.zel";
  std::ofstream(scenario) << "target 3 " << Url(ServerPort()) << "\n"
                          << "intfile ZELSTR.INT\nGASLENGTH=12\n3 = 0\nend\n"
                          << "coldstart\n"
                          << "gate label \"" << GateOn("DB9.DBB80", 12, 1) << "\"\n"
                          << "write label text \"LABEL-S7-001\"\n"
                          << "expect result 0\n"
                          << "read label\n"
                          << "expect text \"LABEL-S7-001\"\n";
  const Outcome run = live::Shell(Zelhost("run " + scenario.string()));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
  ExpectBytes(9, 80, "LABEL-S7-001");

  // DB9.DBB100 holds STRING[16] 'OLD-TEXT': the write is warned about first, then made.
  const fs::path header = directory_ / "header.zel";
  std::ofstream(header) << "target 3 " << Url(ServerPort()) << "\n"
                        << "intfile ZELSTR.INT\nGASLENGTH=12\n3 = 0\nend\n"
                        << "coldstart\n"
                        << "gate batch \"" << GateOn("DB9.DBB100", 12, 1) << "\"\n"
                        << "write batch text \"OVERWRITTEN!\"\n"
                        << "expect result 0\n";
  const Outcome warned = live::Shell(Zelhost("run " + header.string()));
  EXPECT_EQ(warned.status, 0) << warned.output;
  const std::size_t warning = warned.output.find(
      "gate batch on the controller: its first two bytes look like an S7 STRING header (maximum "
      "length 16, used length 8); this write puts the text's first two characters in their "
      "place: write through \"DB9.DBB102  03161\" instead (the header's used length, 8, stays "
      "as it is)");
  EXPECT_NE(warning, std::string::npos) << warned.output;
  EXPECT_LT(warning, warned.output.find("SingleWrite")) << warned.output;
  ExpectBytes(9, 100, "OVERWRITTEN!");

  // A read of ours before the write would spend an injection meant for the driver: none is made.
  const fs::path injected = directory_ / "injected.zel";
  std::ofstream(injected) << "target 3 " << Url(ServerPort()) << "\n"
                          << "intfile ZELSTR.INT\nGASLENGTH=12\n3 = 0\nend\n"
                          << "coldstart\n"
                          << "gate label \"" << GateOn("DB9.DBB20", 12, 1) << "\"\n"
                          << "inject read 3 7 times 1\n"
                          << "write label text \"LABEL-S7-002\"\n"
                          << "expect result 0\n"
                          << "read label\n"
                          << "expect result 1\n"
                          << "read label\n"
                          << "expect text \"LABEL-S7-002\"\n";
  const Outcome kept = live::Shell(Zelhost("run " + injected.string()));
  EXPECT_EQ(kept.status, 0) << kept.output;
  EXPECT_NE(kept.output.find("gate label is not checked for an S7 STRING header before this "
                             "write: ZEL3 has an injection"),
            std::string::npos)
      << kept.output;
  ExpectBytes(9, 20, "LABEL-S7-002");
}

}  // namespace

int main(int argc, char** argv) {
  return live::RunLiveTests(argc, argv, "ZELSTR_S7_STATE", "expected-bytes");
}

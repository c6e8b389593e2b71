// String gates on a live Modbus TCP target: the real driver, loaded by name, reads and writes
// through our stand-in host library's Modbus target against pymodbus's server, started by the
// CTest fixture. The same program runs natively and, as a Windows program, under Wine. What
// it writes it records in the server's state folder, and mbpoll, a Modbus client that nobody
// here wrote, reads those registers back afterwards (mbpoll_crosscheck.py, a CTest step that
// runs natively). Without the server's packages the program says why and exits 77, which
// CTest reports as skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "live_support.h"
#include "loopback.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/session/driver_loader.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/live_targets.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using live::FailureOf;
using live::HostPath;
using live::OnlyMessage;
using live::Outcome;
using live::ProcessId;
using live::Quoted;
using live::ReadWhole;
using live::Shell;
using loopback::ClosedPort;
using loopback::Relay;
using loopback::SilentListener;

constexpr uint32_t kTarget = 3;

fs::path StateDirectory() { return live::StateFolder("ZELSTR_MODBUS_STATE"); }

void ExpectRegisters(uint32_t first, const std::vector<uint16_t>& registers) {
  live::ExpectRegisters(StateDirectory(), first, registers);
}

uint32_t ServerPort() {
  return static_cast<uint32_t>(std::stoul(ReadWhole(StateDirectory() / "port")));
}

std::string Url(uint32_t port) { return "modbus-tcp://127.0.0.1:" + std::to_string(port) + "/1"; }

// Serves target by the device at the loopback port, unit 1.
int32_t Attach(uint32_t target, uint32_t port, uint32_t timeoutMs) {
  char why[ORL_SIM_WHY_SIZE];
  const int32_t attached = OrlLiveAttach(target, Url(port).c_str(), timeoutMs, why, sizeof(why));
  EXPECT_EQ(attached, 0) << why;
  return attached;
}

// One instance with an INT file that sets target 3's swap code, and target 3 on a device.
class LiveTest : public live::SessionTest {
 protected:
  void Start(unsigned swapCode, uint32_t port, uint32_t timeoutMs = 1000) {
    ASSERT_EQ(Attach(kTarget, port, timeoutMs), 0);
    ColdStart(kTarget, swapCode);
  }
};

// ---- The address syntax: a parse checks it and the block's bounds, and asks no device ----

TEST_F(LiveTest, ParseChecksSyntaxAndBoundsWithoutTheDevice) {
  struct Case {
    const char* address;
    uint32_t count;
    uint32_t result;
  } const cases[] = {
      {"HR0", 1, ORL_RESULT_DONE},          {"IR17", 5, ORL_RESULT_DONE},
      {"HR65535", 1, ORL_RESULT_DONE},      // the last register
      {"HR65535", 2, ORL_RESULT_REJECTED},  // one past it
      {"HR65496", 40, ORL_RESULT_DONE},     // 40 registers, 80 bytes, ending at 65535
      {"HR65497", 40, ORL_RESULT_REJECTED}, {"HR65535.D", 1, ORL_RESULT_REJECTED},
      {"HR65534.D", 1, ORL_RESULT_DONE},    {"HR0.D", 20, ORL_RESULT_DONE},  // 80 bytes
      {"HR0", 41, ORL_RESULT_REJECTED},  // 82 bytes: more than a gate holds
      {"HR0.H", 80, ORL_RESULT_DONE},    // 80 registers of one character
      {"HR0.L", 81, ORL_RESULT_REJECTED},   {"HR65536", 1, ORL_RESULT_REJECTED},
      {"HR", 1, ORL_RESULT_REJECTED},       {"hr1", 1, ORL_RESULT_REJECTED},
      {"HR1.X", 1, ORL_RESULT_REJECTED},    {"HR1.", 1, ORL_RESULT_REJECTED},
      {"HR1.DD", 1, ORL_RESULT_REJECTED},   {"HR-1", 1, ORL_RESULT_REJECTED},
      {"CO1", 1, ORL_RESULT_REJECTED},      {"", 1, ORL_RESULT_REJECTED},
  };
  ASSERT_EQ(Attach(kTarget, ClosedPort(), 1000), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(OrlParseBlock(ORL_MODE_DEFAULT, kTarget, c.address, c.count), c.result)
        << c.address << " x" << c.count;
  }
  EXPECT_EQ(OrlParseBlock(ORL_MODE_DEFAULT, kTarget + 1, "HR0", 1), ORL_RESULT_NOT_INSTALLED);
}

// ---- Reads: strings as PLCs keep them, each with its element size and swap code ----

TEST_F(LiveTest, ReadsEachByteOrderWithItsSwapCode) {
  struct Case {
    const char* gate;
    unsigned swapCode;
    const char* text;
  } const cases[] = {
      {"HR100   03102", 0, "BATCH-0042"},        // high byte first
      {"HR200   03082", 1, "PALLET12"},          // low byte first
      {"HR300.D 03164", 2, "LOT-2027-06-30AB"},  // 32-bit values, halves swapped
      {"HR400.H 03111", 0, "SERIAL-7781"},       // one character per register, high byte
      {"HR500.L 03081", 3, "LABEL#17"},          // low byte (1-byte elements: no exchange)
      {"IR0     03102", 0, "INPUT-REG1"},        // input registers
      {"HR960   03802", 0, "END-OF-TABLE-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-9876543210"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    Start(c.swapCode, ServerPort());
    zelhost::HostGate& gate = Gate(c.gate);
    const zelhost::CallOutcome read = Read(gate);
    ASSERT_EQ(read.result, ZEL_RESULT_DONE) << OnlyMessage(read);
    EXPECT_STREQ(gate.value, c.text);
  }
}

TEST_F(LiveTest, TheWrongSwapCodeReadsExchangedText) {
  Start(0, ServerPort());
  zelhost::HostGate& gate = Gate("HR200   03082");
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  EXPECT_STREQ(gate.value, "APLLTE21");
}

// ---- Writes, read back by mbpoll word by word ----

TEST_F(LiveTest, WritesReachTheRegistersAsMbpollReadsThem) {
  struct Case {
    const char* gate;
    unsigned swapCode;
    const char* text;
    uint32_t first;
    std::vector<uint16_t> registers;
  } const cases[] = {
      {"HR600   03102", 0, "HELLO-0001", 600, {0x4845, 0x4C4C, 0x4F2D, 0x3030, 0x3031}},
      {"HR610   03082", 1, "PALLET99", 610, {0x4150, 0x4C4C, 0x5445, 0x3939}},
      {"HR620.D 03084", 2, "LOT-2027", 620, {0x542D, 0x4C4F, 0x3237, 0x3230}},
      {"HR630.H 03041", 0, "AB-7", 630, {0x4100, 0x4200, 0x2D00, 0x3700}},
      {"HR640.L 03041", 0, "AB-7", 640, {0x0041, 0x0042, 0x002D, 0x0037}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    Start(c.swapCode, ServerPort());
    zelhost::HostGate& gate = Gate(c.gate);
    const zelhost::CallOutcome written = Write(gate, c.text);
    ASSERT_EQ(written.result, ZEL_RESULT_DONE) << OnlyMessage(written);
    EXPECT_STREQ(gate.value, c.text);  // the host's buffer back in its order
    ExpectRegisters(c.first, c.registers);
    const zelhost::CallOutcome read = Read(gate);
    ASSERT_EQ(read.result, ZEL_RESULT_DONE);
    EXPECT_STREQ(gate.value, c.text);
  }
}

TEST_F(LiveTest, TheLargestBlocksMoveInOneRequest) {
  // 80 bytes as 40 registers, and as 80 registers of one character: both under the 123
  // registers of one Modbus write and the 125 of one read.
  const std::string text(80, 'Z');
  for (const char* address : {"HR700   03802", "HR800.H 03801"}) {
    SCOPED_TRACE(address);
    Start(0, ServerPort());
    zelhost::HostGate& gate = Gate(address);
    ASSERT_EQ(Write(gate, text).result, ZEL_RESULT_DONE);
    std::memset(gate.value, 0, sizeof(gate.value));
    ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
    EXPECT_EQ(std::string(gate.value), text);
  }
  ExpectRegisters(700, std::vector<uint16_t>(40, 0x5A5A));
  ExpectRegisters(800, std::vector<uint16_t>(80, 0x5A00));
}

// ---- Faults ----

TEST_F(LiveTest, AWriteToInputRegistersIsRejected) {
  Start(0, ServerPort());
  zelhost::HostGate& gate = Gate("IR0     03102");
  const zelhost::CallOutcome written = Write(gate, "OVERWRITE!");
  EXPECT_EQ(written.result, ZEL_RESULT_FAILED);
  EXPECT_EQ(OnlyMessage(written), "ZELSTR> SingleWrite() 'IR0' parse error on ZEL3");
  ASSERT_FALSE(written.blockCalls.empty());
  EXPECT_EQ(zelhost::CallExplained(written.blockCalls.back()),
            "'IR0' is in the input registers, which are read-only: no write reaches them");
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  EXPECT_STREQ(gate.value, "INPUT-REG1");
}

TEST_F(LiveTest, AnExceptionForRegistersBeyondTheServersIsAParseError) {
  Start(0, ServerPort());
  zelhost::HostGate& gate = Gate("HR2000  03102");
  const zelhost::CallOutcome read = Read(gate);
  EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() 'HR2000' parse error on ZEL3");
}

TEST_F(LiveTest, NoServerListeningIsACommunicationErrorAtOnce) {
  Start(0, ClosedPort(), 1000);
  zelhost::HostGate& gate = Gate("HR100   03102");
  const Clock::time_point begin = Clock::now();
  const zelhost::CallOutcome read = Read(gate);
  EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(1500));
  EXPECT_EQ(FailureOf(read), ORL_SIM_FAILURE_REFUSED);
}

TEST_F(LiveTest, AListenerThatNeverAnswersIsBoundedByTheTimeout) {
  SilentListener silent;
  Start(0, silent.Port(), 300);
  zelhost::HostGate& gate = Gate("HR100   03102");
  const Clock::time_point begin = Clock::now();
  const zelhost::CallOutcome read = Read(gate);
  const auto took = Clock::now() - begin;
  EXPECT_EQ(read.result, ZEL_RESULT_FAILED);
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::milliseconds(2000));
  EXPECT_EQ(FailureOf(read), ORL_SIM_FAILURE_SILENT);  // connected, no answer: a wrong unit?
  const zelhost::CallOutcome written = Write(gate, "NO-ANSWER!");
  EXPECT_EQ(OnlyMessage(written), "ZELSTR> SingleWrite() communication error ZEL3");
}

// The server stops: its end of the connection is closed and its port refuses (a relay in front
// of the fixture's server stands for it, so that the server goes on serving the other tests).
TEST_F(LiveTest, AServerStoppedMidSessionIsACommunicationError) {
  Relay server(ServerPort());
  Start(0, server.Port(), 500);
  zelhost::HostGate& gate = Gate("HR100   03102");
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  server.Stop();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Clock::time_point begin = Clock::now();
    const zelhost::CallOutcome read = Read(gate);
    EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
    EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(1500));
  }
}

// Closed in order, or reset (which Windows reports as a socket error of its own, not in errno).
TEST_F(LiveTest, AConnectionOpenedAgainLosesOneTransferOnly) {
  for (const Relay::Close how : {Relay::Close::kOrderly, Relay::Close::kReset}) {
    SCOPED_TRACE(how == Relay::Close::kReset ? "reset" : "closed in order");
    Relay relay(ServerPort());
    Start(0, relay.Port(), 1000);
    zelhost::HostGate& gate = Gate("HR100   03102");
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

// A call that waits for a silent device holds no lock that others need: a read of a simulated
// target and a read of another device complete while it, and a second call waiting its turn on
// the same device, are still pending. Shown by order: the pending calls end only once the
// silent device goes away.
TEST_F(LiveTest, ASilentDeviceHoldsUpNoOtherTarget) {
  auto silent = std::make_unique<SilentListener>();
  ASSERT_EQ(Attach(1, silent->Port(), 5000), 0);
  ASSERT_EQ(Attach(2, ServerPort(), 1000), 0);
  ASSERT_EQ(OrlSimInstall(5, 1, 0), 0);
  std::memcpy(OrlSimAddArea(5, "AREA", 8), "SIMULATE", 8);
  std::atomic<int> silentCallsDone{0};
  const auto readSilent = [&silentCallsDone] {
    char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
    OrlReadBlock(ORL_MODE_DEFAULT, 1, "HR100", 5, buffer, ORL_MODE_DEFAULT);
    ++silentCallsDone;
  };
  std::thread first(readSilent);
  ASSERT_TRUE(silent->Connected(5000));  // the first call is at the device
  std::thread second(readSilent);        // the second waits for its turn
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  char simulated[ZEL_VALUE_BUFFER_SIZE] = {};
  EXPECT_EQ(
      OrlReadBlock(ORL_MODE_DEFAULT, 5, "AREA", 8, simulated, ORL_MODE_DEFAULT) & ORL_RESULT_MASK,
      ORL_RESULT_DONE);
  EXPECT_STREQ(simulated, "SIMULATE");
  char other[ZEL_VALUE_BUFFER_SIZE] = {};
  EXPECT_EQ(
      OrlReadBlock(ORL_MODE_DEFAULT, 2, "HR100", 5, other, ORL_MODE_DEFAULT) & ORL_RESULT_MASK,
      ORL_RESULT_DONE);
  EXPECT_STREQ(other, "BATCH-0042");
  EXPECT_EQ(silentCallsDone.load(), 0);
  silent.reset();  // the device goes: both calls end
  first.join();
  second.join();
  EXPECT_EQ(silentCallsDone.load(), 2);
}

// Detaching or resetting a target while one of its calls is at the device waits until that
// call gives its connection back: the call ends as the device makes it end (here it goes away),
// never on a connection freed under it, and only then is the target gone.
TEST_F(LiveTest, DetachingWaitsForTheCallAtTheDevice) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "OrlSimReset" : "OrlSimUninstall");
    auto silent = std::make_unique<SilentListener>();
    ASSERT_EQ(Attach(1, silent->Port(), 30000), 0);
    std::atomic<uint32_t> result{ORL_RESULT_DONE};
    std::thread reader([&result] {
      char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
      result =
          OrlReadBlock(ORL_MODE_DEFAULT, 1, "HR100", 5, buffer, ORL_MODE_DEFAULT) & ORL_RESULT_MASK;
    });
    ASSERT_TRUE(silent->Connected(5000));  // the call is at the device
    std::atomic<bool> detached{false};
    std::thread detacher([reset, &detached] {
      if (reset) {
        OrlSimReset();
      } else {
        OrlSimUninstall(1);
      }
      detached = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(detached.load());  // it waits for the call
    EXPECT_EQ(OrlSimTargetKind(1), static_cast<uint32_t>(ORL_SIM_KIND_MODBUS_TCP));
    silent.reset();  // the device goes: the call ends, and the detach follows
    reader.join();
    detacher.join();
    EXPECT_EQ(result.load(), static_cast<uint32_t>(ORL_RESULT_COMM_ERROR));
    EXPECT_EQ(OrlSimTargetKind(1), static_cast<uint32_t>(ORL_SIM_KIND_NONE));
    OrlSimSetEcho(0);
  }
}

// ---- zelhost against the device ----

std::string Zelhost(const std::string& arguments) {
  return HostPath(ZELSTR_ZELHOST) + " --library " + HostPath(ZELSTR_DRIVER_LIBRARY) + " " +
         arguments;
}

// A proposal is a finding (exit 1): another swap code of the same element size, another element
// size with the address form that moves it, and gates of one target that need different codes.
TEST_F(LiveTest, CheckLiveProposesWhatReadsBetter) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  const Outcome run =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR200   03082") + " " + Quoted("HR100   03102")));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("live: \"APLLTE21\" under swap code 0"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("swap code 1 gives \"PALLET12\": change ZELSTR.INT line 2 to '3 = 1'"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("live: \"BATCH-0042\" under swap code 0"), std::string::npos);
  EXPECT_EQ(run.output.find("gives \"ABCT"), std::string::npos) << run.output;
  // Both gates on ZEL3: PALLET12 needs 1 or 3, BATCH-0042 0 or 2.
  EXPECT_NE(run.output.find("ZEL3: one target has one swap code, and its gates need different "
                            "ones: gate 0 (argument 1) reads best under 1 or 3; gate 1 (argument "
                            "2) reads best under 0 or 2"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("cannot all read right on one target: serve the same device by a "
                            "second target number with a code of its own: --target 0=URL (the "
                            "same URL), the INT line '0 = CODE'"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("2 changes proposed"), std::string::npos) << run.output;

  struct Case {
    const char* gate;
    const char* proposal;
  } const sizes[] = {
      // Each 32-bit group reversed: no swap code of 2-byte elements reads it.
      {"HR940   03122",
       "2-byte elements; 4-byte elements with swap code 3 give \"CHARGE 4711\": use the "
       "address string \"HR940.D 03124\", and change ZELSTR.INT line 2 to '3 = 3'"},
      // Halves swapped.
      {"HR300   03162",
       "4-byte elements with swap code 2 give \"LOT-2027-06-30AB\": use the address string "
       "\"HR300.D 03164\", and change ZELSTR.INT line 2 to '3 = 2'"},
  };
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.gate);
    const Outcome sized =
        Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                      " --live " + Quoted(c.gate)));
    EXPECT_EQ(sized.status, 1) << sized.output;
    EXPECT_NE(sized.output.find(c.proposal), std::string::npos) << sized.output;
  }
  // The proposed address reads the text with the proposed swap code.
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 3\n";
  const Outcome fixed =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR940.D 03124")));
  EXPECT_EQ(fixed.status, 0) << fixed.output;
  EXPECT_NE(fixed.output.find("live: \"CHARGE 4711\" under swap code 3"), std::string::npos)
      << fixed.output;
}

// Every change is read back from the device through the driver before it is shown: a form
// that moves only part of the string, one character per register, and a change that the
// bytes promise but the device refutes (the new form reads other registers).
TEST_F(LiveTest, CheckLiveReadsEveryProposalBack) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  struct Case {
    const char* gate;
    const char* said;
    bool proposed;  // the JSON carries the proposal's address, swap code and text
  } const cases[] = {
      {"HR500.L 03082",
       "it has 2-byte elements, but ZEL3 moves elements of 1 byte at 'HR500.L': its 4 elements "
       "are 4 bytes, only 4 of the string's 8; \"HR500.L 03081\" moves the whole string: it reads "
       "\"LABEL#17\" (read back from the device)",
       true},
      {"HR500   03082",
       "the device keeps one character per register: \"HR500.L 03081\" reads \"LABEL#17\" (read "
       "back from the device)",
       true},
      // The bytes promise "HRE41", but the memory around them holds the whole text reversed in
      // 32-bit groups: that is proposed, and read back.
      {"HR940.H 03061",
       "1-byte elements; 4-byte elements with swap code 3 give \"CHARGE 4711\": use the address "
       "string \"HR940.D 03124\", and change ZELSTR.INT line 2 to '3 = 3' (read back from the "
       "device)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    const std::string arguments = "check --dir " + directory_.string() +
                                  " --target 3=" + Url(ServerPort()) + " --live " + Quoted(c.gate);
    const Outcome run = Shell(Zelhost(arguments));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    const Outcome json = Shell(Zelhost(arguments + " --json"));
    EXPECT_EQ(json.output.find("\"proposedAddress\"") != std::string::npos, c.proposed)
        << json.output;
  }
  const Outcome partly =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR500.L 03082")));
  EXPECT_NE(partly.output.find("live: \"LABE\" under swap code 0  (target 4C 41 42 45)  (the "
                               "target filled 4 of the 8 bytes; the other 4 are what the host's "
                               "buffer held before)"),
            std::string::npos)
      << partly.output;
}

// Where a gate misses its text, check --live and swaps --live say where the text lies in the
// device's memory around the gate and read the gate that reads it whole back through the
// driver: a text longer than the gate, one that starts a register before it, one after leading
// zeros, 22 characters with halves swapped (its length rounded to whole elements, as the driver
// takes it), and floats, which hold no text at all.
TEST_F(LiveTest, CheckAndSwapsLiveFindWhereATextStartsAndEnds) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  struct Case {
    const char* gate;
    const char* said;
  } const cases[] = {
      {"HR1000  03102",
       "the text goes on past the gate's 10 characters: 22 in all: \"Best before 2027-06-30\": "
       "\"HR1000  03222\" reads \"Best before 2027-06-30\" (read back from the device)"},
      {"HR1041  03162",
       "the text starts one register before the gate, at HR1040: \"LOT 2027-06-30 A1\": "
       "\"HR1040  03182\" reads \"LOT 2027-06-30 A1\" (read back from the device)"},
      {"HR1055  03322",
       "reads \"\" from the device under swap code 0; the text starts 5 registers later, at "
       "HR1060: \"PUMP STATION 7\": \"HR1060  03142\" reads \"PUMP STATION 7\" (read back from the "
       "device)"},
      {"HR1020  03222",
       "4-byte elements with swap code 2 give \"Mixer 4 speed low 22ch\": use the address string "
       "\"HR1020.D03244\""},
      {"HR200.H 03082",
       "2-byte elements with swap code 1 in another address form give \"PALLET12\": use the "
       "address string \"HR200   03082\", and change ZELSTR.INT line 2 to '3 = 1' (read back from "
       "the device)"},
      {"HR1100  03082",
       "no reading of its bytes looks like text, nor does any of the 90 bytes from HR1099 on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    const Outcome run =
        Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                      " --live " + Quoted(c.gate)));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  struct Bytes {
    const char* address;
    const char* count;
    const char* said;
  } const bytes[] = {
      {"HR1055", "16",
       "around them on the device, the text starts 5 registers later, at HR1060: \"PUMP STATION "
       "7\" (2-byte elements, swap code 0); read back through the driver as \"HR1060   00142\" "
       "with swap code 0: \"PUMP STATION 7\""},
      {"HR1100", "8", "no reading looks like text: the best, "},
  };
  for (const Bytes& c : bytes) {
    SCOPED_TRACE(c.address);
    const Outcome run = Shell(Zelhost(std::string("swaps --live ") + Url(ServerPort()) + " " +
                                      c.address + " " + c.count));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("clearly best"), std::string::npos) << run.output;
  }
}

// Gates on targets that no --target serves were not read: a check that read some gates of a
// list and not others says which, and is no clean check.
TEST_F(LiveTest, GatesThatNoTargetServesAreAFinding) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  const Outcome run =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR100   03102") + " " + Quoted("HR100   04102") + " " +
                    Quoted("HR100   05102") + " " + Quoted("HR100   04102")));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("3 gates not read: no --target for ZEL4, ZEL5"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("3 gates not read\n"), std::string::npos) << run.output;
  const Outcome json = Shell(Zelhost("check --json --dir " + directory_.string() +
                                     " --target 3=" + Url(ServerPort()) + " --live " +
                                     Quoted("HR100   03102") + " " + Quoted("HR100   05102")));
  EXPECT_NE(json.output.find("\"gatesNotRead\": {\n    \"count\": 1,\n    \"targets\": [\n      5"),
            std::string::npos)
      << json.output;
}

// A device that does not answer costs one timeout: the first gate on it waits and fails, and
// the later ones are not read, each saying which gate met the silence. The record names the
// device: its URL, what it is, its unit and the timeout.
TEST_F(LiveTest, ASilentDeviceCostsOneTimeout) {
  SilentListener silent;
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  const std::string url = "modbus-tcp://127.0.0.1:" + std::to_string(silent.Port()) + "/7";
  const std::string arguments =
      "check --dir " + directory_.string() + " --timeout 300 --target 3=" + url + " --live " +
      Quoted("HR100   03102") + " " + Quoted("HR200   03082") + " " + Quoted("HR300   03162");
  const Outcome run = Shell(Zelhost(arguments));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("  ZEL3  " + url + ": Modbus TCP, 127.0.0.1:" +
                            std::to_string(silent.Port()) + ", unit 7, timeout 300 ms"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("why: not read: ZEL3's device did not answer gate 0 (argument 1), so "
                            "no later gate on it is read"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("2 later gates on it were not read"), std::string::npos) << run.output;
  const Outcome json = Shell(Zelhost(arguments + " --json"));
  EXPECT_NE(json.output.find("\"reads\": 1,\n      \"answered\": 0,\n      \"notRead\": 2"),
            std::string::npos)
      << json.output;
  EXPECT_NE(json.output.find("\"unit\": 7,\n      \"timeoutMs\": 300"), std::string::npos)
      << json.output;
}

// Readings that are words alike are a near-tie: said so, never proposed as the answer.
TEST_F(LiveTest, CheckLiveSaysWhenReadingsAreTooCloseToTell) {
  std::ofstream(directory_ / "ZELSTR.INT") << "GASLENGTH=8\n" << kTarget << " = 0\n";
  const Outcome run = Shell(Zelhost("check --json --dir " + directory_.string() + " --target 3=" +
                                    Url(ServerPort()) + " --live " + Quoted("HR950   03042")));
  EXPECT_NE(run.output.find("\"doubt\": true"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\"proposedSwapCode\""), std::string::npos) << run.output;
  const Outcome text =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR950   03042")));
  EXPECT_NE(text.output.find("reads \"ROOD\" from the device under swap code 0, but \"ORDO\" "
                             "(element size 2, swap code 1) reads about as well"),
            std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("the bytes alone do not settle the byte order; check a value you "
                             "know with zelhost swaps --expect TEXT"),
            std::string::npos)
      << text.output;
  EXPECT_EQ(text.status, 0) << text.output;  // a doubt is no proposal
}

// A failed read keeps the driver's message and rc 7, and zelhost tells why beside it: the
// name, a refusal, a device that stays silent (with its unit), in text and in JSON.
TEST_F(LiveTest, CheckLiveReportsAFailedReadAndWhy) {
  SilentListener silent;
  const uint32_t closedPort = ClosedPort();
  const std::string closed = std::to_string(closedPort);
  struct Case {
    std::string url;
    const char* kind;
    std::string why;
  } const cases[] = {
      {Url(closedPort), "refused",
       "127.0.0.1:" + closed +
           " refused the connection (no Modbus server listening on that "
           "port?)"},
      {"modbus-tcp://127.0.0.1:" + std::to_string(silent.Port()) + "/7", "noAnswer",
       "connected to 127.0.0.1:" + std::to_string(silent.Port()) +
           ", but no answer within 300 ms: is unit 7 right?"},
      {"modbus-tcp://no-such-host.invalid:502/1", "nameNotResolved",
       "the name 'no-such-host.invalid' could not be resolved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string arguments = "check --dir " + directory_.string() +
                                  " --timeout 300 --target 3=" + c.url + " --live " +
                                  Quoted("HR100   03102");
    const Outcome run = Shell(Zelhost(arguments));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ZELSTR> SingleRead() communication error ZEL3"), std::string::npos);
    EXPECT_NE(run.output.find("        why: " + c.why), std::string::npos) << run.output;
    const Outcome json = Shell(Zelhost(arguments + " --json"));
    EXPECT_NE(json.output.find("\"kind\": \"" + std::string(c.kind) + "\""), std::string::npos)
        << json.output;
  }
}

// check and run explain the device's refusal beside the driver's message, as swaps --live does.
TEST_F(LiveTest, ADevicesRefusalIsExplained) {
  const std::string why =
      "why: the device rejects the address (no such registers, or not that "
      "many)";
  const Outcome check =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 3=" + Url(ServerPort()) +
                    " --live " + Quoted("HR2000  03102")));
  EXPECT_NE(check.output.find("ZELSTR> SingleRead() 'HR2000' parse error on ZEL3"),
            std::string::npos)
      << check.output;
  EXPECT_NE(check.output.find(why), std::string::npos) << check.output;
  const fs::path scenario = directory_ / "refused.zel";
  std::ofstream(scenario) << "target 3 " << Url(ServerPort()) << "\n"
                          << "coldstart\ngate far \"HR2000  03102\"\nread far\nexpect result 1\n";
  const Outcome run = Shell(Zelhost("run " + scenario.string()));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(why), std::string::npos) << run.output;
}

// A live check that read nothing checked nothing: a --target that no gate was read from is
// named, and the check exits 1.
TEST_F(LiveTest, ALiveCheckThatReadNothingIsAFinding) {
  const Outcome run =
      Shell(Zelhost("check --dir " + directory_.string() + " --target 9=" + Url(ServerPort()) +
                    " --live " + Quoted("HR200   03062")));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("no gate of target 9 was read, so --live read nothing from it"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("no gate was read from a --target device: --live read nothing"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("1 --target devices read nothing"), std::string::npos) << run.output;
}

TEST_F(LiveTest, SwapsLiveRanksTheRightOrderFirst) {
  struct Case {
    const char* address;
    const char* count;
    const char* first;
  } const cases[] = {
      {"HR200", "4", "\"PALLET12\""},
      {"HR100", "5", "\"BATCH-0042\""},
      {"HR300", "8", "\"LOT-2027-06-30AB\""},
      {"HR500.L", "8", "\"LABEL#17\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const Outcome run = Shell(Zelhost(std::string("swaps --live ") + Url(ServerPort()) + " " +
                                      c.address + " " + c.count));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string heading = "the most plausible first:\n  ";
    const std::size_t list = run.output.find(heading);
    ASSERT_NE(list, std::string::npos) << run.output;
    EXPECT_EQ(run.output.compare(list + heading.size(), std::strlen(c.first), c.first), 0)
        << run.output;
    EXPECT_NE(run.output.find("the first reads clearly best"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("read back through the driver as "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("with swap code ")), std::string::npos) << run.output;
  }
  // One character per register: the form that reads them, read back through the driver.
  const Outcome perRegister = Shell(Zelhost("swaps --live " + Url(ServerPort()) + " HR500 8"));
  EXPECT_EQ(perRegister.status, 1) << perRegister.output;
  EXPECT_NE(perRegister.output.find("the registers hold one character each: \"HR500.L 00081\" "
                                    "reads \"LABEL#17\" (read back through the driver)"),
            std::string::npos)
      << perRegister.output;
  const Outcome failed = Shell(Zelhost("swaps --live " + Url(ClosedPort()) + " HR100 5"));
  EXPECT_EQ(failed.status, 2) << failed.output;
  EXPECT_NE(failed.output.find("refused the connection"), std::string::npos) << failed.output;
}

TEST_F(LiveTest, AScenarioWritesAndReadsALiveTarget) {
  const fs::path scenario = directory_ / "live.zel";
  std::ofstream(scenario) << "target 3 " << Url(ServerPort()) << "\n"
                          << "intfile ZELSTR.INT\n3 = 1\nend\n"
                          << "coldstart\n"
                          << "gate label \"HR900   03082\"\n"
                          << "write label text \"PALLET77\"\n"
                          << "expect result 0\n"
                          << "expect target hex 41 50 4C 4C 54 45 37 37\n"
                          << "read label\n"
                          << "expect text \"PALLET77\"\n";
  const Outcome run = Shell(Zelhost("run " + scenario.string()));
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectRegisters(900, {0x4150, 0x4C4C, 0x5445, 0x3737});

  // 4-byte elements on a 2-byte form: 3 elements move 6 of the 12 bytes, and the read that
  // follows says that the buffer, not the device, holds the rest.
  const fs::path partly = directory_ / "partly.zel";
  std::ofstream(partly) << "target 3 " << Url(ServerPort()) << "\n"
                        << "coldstart\n"
                        << "gate label \"HR650   03124\"\n"
                        << "write label text \"ABCDEFGHIJKL\"\n"
                        << "read label\n";
  const Outcome half = Shell(Zelhost("run " + partly.string()));
  EXPECT_NE(half.output.find("warning: gate label has 4-byte elements, but ZEL3 moves elements of "
                             "2 bytes at 'HR650': its 3 elements are 6 bytes, only 6 of the "
                             "string's 12; \"HR650   03122\" moves the whole string"),
            std::string::npos)
      << half.output;
  EXPECT_NE(half.output.find("(the target took 6 of the 12 bytes; the other 6 never reached it)"),
            std::string::npos)
      << half.output;
  EXPECT_NE(half.output.find("text   \"ABCDEFGHIJKL\"  (the target filled 6 of the 12 bytes; the "
                             "other 6 are what the host's buffer held before)"),
            std::string::npos)
      << half.output;

  // A target that refuses: the driver's rc and message, and zelhost's why beside them.
  const fs::path refused = directory_ / "refused.zel";
  std::ofstream(refused) << "target 3 " << Url(ClosedPort()) << "\n"
                         << "coldstart\n"
                         << "gate label \"HR900   03082\"\n"
                         << "read label\n"
                         << "expect result 1\n";
  const Outcome failed = Shell(Zelhost("run " + refused.string()));
  EXPECT_EQ(failed.status, 0) << failed.output;
  EXPECT_NE(failed.output.find("  [8]  ZELSTR> SingleRead() communication error ZEL3"),
            std::string::npos)
      << failed.output;
  EXPECT_NE(failed.output.find("refused the connection (no Modbus server listening on that port?)"),
            std::string::npos)
      << failed.output;
}

}  // namespace

int main(int argc, char** argv) {
  return live::RunLiveTests(argc, argv, "ZELSTR_MODBUS_STATE", "expected-registers");
}

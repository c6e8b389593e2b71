// String gates on live Modbus RTU targets: the real driver, loaded by name, reads and writes
// through our stand-in host library's Modbus target over a serial line, a pseudo-terminal pair
// that the CTest fixture (modbus_serial_server.py) makes with socat, with pymodbus's serial
// server answering units 1 and 2 at the other end. The same program runs natively on the pty
// and, as a Windows program under Wine, on COM5 of the Wine prefix, which the fixture links to
// the pty. What it writes, mbpoll -m rtu reads back afterwards (mbpoll_crosscheck.py, a
// native CTest step). Without socat or pymodbus's serial support the program says why and
// exits 77, which CTest reports as skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "live_support.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/session/driver_loader.h"
#include "zelhost/session/host_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kTarget = 3;
constexpr uint32_t kBaud = 19200;

fs::path State() { return live::StateFolder("ZELSTR_MODBUS_SERIAL_STATE"); }

// The line as this program opens it: the pty natively, COM5 (linked to it) under Wine.
std::string Line() {
#ifdef _WIN32
  return "COM5";
#else
  return (State() / "line").string();
#endif
}

// Unplugs the line or plugs it in again, through the fixture's script, and waits until it has
// done so. A Windows program under Wine starts the native script (start /unix) but cannot wait
// for it, so it waits for the mark that the script leaves when done.
bool Fixture(const char* verb, const char* mark) {
  const char* state = std::getenv("ZELSTR_MODBUS_SERIAL_STATE");
  const std::string command = "/usr/bin/python3 " ZELSTR_SERIAL_SERVER " " + std::string(verb) +
                              " " + (state != nullptr ? state : "");
  const fs::path done = State() / mark;
  std::error_code ignored;
  fs::remove(done, ignored);
#ifdef _WIN32
  // setsid: the script outlives the command interpreter that starts it.
  live::Shell("start /unix /usr/bin/setsid " + command);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (!fs::exists(done) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fs::exists(done);
#else
  return live::Shell(command).status == 0 && fs::exists(done);
#endif
}

// Serves target by unit on the serial line; a pty refuses even parity, so the line runs 8N1.
int32_t Attach(uint32_t target, uint32_t unit, uint32_t timeoutMs) {
  const std::string url = "modbus-rtu:" + Line() + "?baud=" + std::to_string(kBaud) +
                          "&parity=N&unit=" + std::to_string(unit);
  char why[ORL_SIM_WHY_SIZE];
  const int32_t attached = OrlLiveAttach(target, url.c_str(), timeoutMs, why, sizeof(why));
  EXPECT_EQ(attached, 0) << why;
  return attached;
}

// One instance with target 3 (and maybe 4) on the serial line.
class RtuTest : public live::SessionTest {
 protected:
  void Start(unsigned swapCode, uint32_t unit = 1, uint32_t timeoutMs = 500) {
    ASSERT_EQ(Attach(kTarget, unit, timeoutMs), 0);
    ColdStart(kTarget, swapCode);
  }
};

using live::FailureOf;
using live::OnlyMessage;

// Every layout the server keeps, each read with its swap code and element size.
TEST_F(RtuTest, ReadsEveryLayout) {
  struct Case {
    const char* address;
    unsigned swapCode;
    const char* text;
  } const cases[] = {
      {"HR100   03102", 0, "BATCH-0042"},        // high byte first
      {"HR200   03082", 1, "PALLET12"},          // low byte first
      {"HR300.D 03164", 2, "LOT-2027-06-30AB"},  // 32-bit halves swapped
      {"HR400.H 03111", 0, "SERIAL-7781"},       // one character per register
      {"HR500.L 03081", 0, "LABEL#17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    OrlSimReset();
    OrlSimSetEcho(0);
    Start(c.swapCode);
    zelhost::HostGate& gate = Gate(c.address);
    const zelhost::CallOutcome read = Read(gate);
    ASSERT_EQ(read.result, ZEL_RESULT_DONE) << OnlyMessage(read);
    EXPECT_STREQ(gate.value, c.text);
  }
}

TEST_F(RtuTest, AnAbsentUnitIsACommunicationErrorWithinTheTimeout) {
  Start(0, 9, 300);
  zelhost::HostGate& gate = Gate("HR100   03102");
  const Clock::time_point begin = Clock::now();
  const zelhost::CallOutcome read = Read(gate);
  const auto took = Clock::now() - begin;
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_EQ(FailureOf(read), ORL_SIM_FAILURE_SILENT);
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
}

TEST_F(RtuTest, AnExceptionForRegistersBeyondTheServersIsAParseError) {
  Start(0);
  zelhost::HostGate& gate = Gate("HR2000  03102");
  const zelhost::CallOutcome read = Read(gate);
  EXPECT_EQ(OnlyMessage(read), "ZELSTR> SingleRead() 'HR2000' parse error on ZEL3");
  // The line stays usable.
  zelhost::HostGate& good = Gate("HR100   03102");
  EXPECT_EQ(Read(good).result, ZEL_RESULT_DONE);
}

// An adapter unplugged: the line vanishes (7), and once it is back the next call works.
TEST_F(RtuTest, ALineGoneAndBackIsOpenedAgain) {
  Start(0);
  zelhost::HostGate& gate = Gate("HR100   03102");
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  ASSERT_TRUE(Fixture("unplug", "unplugged"));
  const zelhost::CallOutcome gone = Read(gate);
  EXPECT_EQ(OnlyMessage(gone), "ZELSTR> SingleRead() communication error ZEL3");
  EXPECT_NE(FailureOf(gone), 0u);
  ASSERT_TRUE(Fixture("replug", "replugged"));
  const zelhost::CallOutcome back = Read(gate);
  EXPECT_EQ(back.result, ZEL_RESULT_DONE) << OnlyMessage(back);
  EXPECT_STREQ(gate.value, "BATCH-0042");
}

// Two targets on one line, units 1 and 2, called from two threads: their requests never
// overlap on the line, so every one is answered whole.
TEST_F(RtuTest, TargetsOnOneLineTakeTurns) {
  ASSERT_EQ(Attach(3, 1, 1000), 0);
  ASSERT_EQ(Attach(4, 2, 1000), 0);
  std::atomic<int> failures{0};
  const auto hammer = [&](uint8_t target) {
    for (int i = 0; i < 15; ++i) {
      char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
      const uint32_t result =
          OrlReadBlock(ORL_MODE_DEFAULT, target, "HR100", 5, buffer, ORL_MODE_DEFAULT) &
          ORL_RESULT_MASK;
      if (result != ORL_RESULT_DONE || std::string(buffer) != "BATCH-0042") ++failures;
    }
  };
  std::thread first(hammer, static_cast<uint8_t>(3));
  std::thread second(hammer, static_cast<uint8_t>(4));
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0);
}

// zelhost against the line: swaps --live ranks a device's registers, check --live reads a gate
// and tells why an absent unit stays silent.
TEST_F(RtuTest, ZelhostReadsTheLine) {
  const std::string zelhost =
      live::HostPath(ZELSTR_ZELHOST) + " --library " + live::HostPath(ZELSTR_DRIVER_LIBRARY) + " ";
  const std::string url = "modbus-rtu:" + Line() + "?parity=N";
#ifdef _WIN32
  const std::string swapsUrl = "modbus-rtu:COM12?parity=N";  // above COM9: the \\.\ form inside
#else
  const std::string swapsUrl = url;
#endif
  const live::Outcome swaps =
      live::Shell(zelhost + "swaps --live " + live::Quoted(swapsUrl) + " HR200 4");
  EXPECT_EQ(swaps.status, 0) << swaps.output;
  EXPECT_NE(swaps.output.find("\"PALLET12\"  (score"), std::string::npos) << swaps.output;
  std::ofstream(directory_ / "ZELSTR.INT") << "3 = 0\n";
  const live::Outcome check = live::Shell(
      zelhost + "check --dir " + directory_.string() + " --timeout 300 --target " +
      live::Quoted("3=" + url + "&unit=9") + " --live " + live::Quoted("HR100   03102"));
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find("why: no answer from unit 9 on " + Line() +
                              " (19200 baud, 8N1) within 300 ms: is unit 9 right, and the line's "
                              "settings?"),
            std::string::npos)
      << check.output;
}

// One read of an 80-byte gate over the pty, beside the time its bytes take on a real line at
// 19200 baud (8N1 here: 10 bits a byte; a request of 8 bytes, an answer of 85, and 3.5
// characters of silence before each frame).
TEST_F(RtuTest, TimesAnEightyByteRead) {
  Start(0);
  zelhost::HostGate& gate = Gate("HR960   03802");
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);  // the line opened
  constexpr int kReads = 10;
  const Clock::time_point begin = Clock::now();
  for (int i = 0; i < kReads; ++i) ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  const double pty =
      std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / kReads;
  const double line = (8 + 85 + 7) * 10 * 1000.0 / kBaud;
  std::printf(
      "one 80-byte read: %.1f ms over the pty; %.1f ms of bytes on a real line at %u baud\n", pty,
      line, kBaud);
  RecordProperty("pty_ms", std::to_string(pty));
}

// A write reaches the registers as mbpoll -m rtu, a client that nobody here wrote, reads them
// once the tests are done (mbpoll_crosscheck.py). Last, as the line gone and back starts the
// server afresh.
TEST_F(RtuTest, WritesReachTheRegisters) {
  Start(1);
  zelhost::HostGate& gate = Gate("HR610   03082");
  std::snprintf(gate.value, sizeof(gate.value), "%s", "PALLET77");
  ASSERT_EQ(session_->Transfer(gate, true).result, ZEL_RESULT_DONE);
  std::memset(gate.value, 0, sizeof(gate.value));
  ASSERT_EQ(Read(gate).result, ZEL_RESULT_DONE);
  EXPECT_STREQ(gate.value, "PALLET77");
  // Swap code 1 sends "APLLET77", which the registers hold high byte first.
  live::ExpectRegisters(State(), 610, {0x4150, 0x4C4C, 0x5445, 0x3737});
}

}  // namespace

int main(int argc, char** argv) {
  return live::RunLiveTests(argc, argv, "ZELSTR_MODBUS_SERIAL_STATE", "expected-registers");
}

// What the live-target test programs share, natively and as Windows programs under Wine:
// paths the build gave in its own form, a shell, and the registers that mbpoll reads back
// after the tests (mbpoll_crosscheck.py).
#ifndef ZELSTR_TESTS_LIVE_SUPPORT_H
#define ZELSTR_TESTS_LIVE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zelhost/session/host_session.h"

namespace live {

// A path that the build gave in its own form: under Wine, a Unix path is taken on drive Z:.
std::string HostPath(const std::string& path);

// The state folder that a CTest fixture named in variable, in this program's form; empty
// when the variable is not set.
std::filesystem::path StateFolder(const char* variable);

std::string ReadWhole(const std::filesystem::path& path);

int ProcessId();

// One argument of a command line, quoted as the command interpreter takes it.
std::string Quoted(const std::string& argument);

struct Outcome {
  int status;
  std::string output;  // standard output and standard error
};

Outcome Shell(const std::string& command);

// Registers that mbpoll must read once the tests are done, appended to the state folder's
// expected-registers, one line each: "FIRST HHHH HHHH ...".
void ExpectRegisters(const std::filesystem::path& state, uint32_t first,
                     const std::vector<uint16_t>& registers);

// The main of a live-target test program whose fixture names its state folder in variable:
// 77 (skipped, with why) when the variable is not set or the fixture left a "skip" file;
// otherwise removes the folder's file recorded (what an earlier run left for a cross-check),
// starts sockets and runs the tests.
int RunLiveTests(int argc, char** argv, const char* variable, const char* recorded);

// The driver under test, loaded by name as the host loads it (ZELSTR_DRIVER_LIBRARY).
ZelMainFunction Driver();

// The only message of a call, or how many there were.
std::string OnlyMessage(const zelhost::CallOutcome& outcome);

// Why the call's transfer failed, as the stand-in saw it (ORL_SIM_FAILURE_*).
uint32_t FailureOf(const zelhost::CallOutcome& outcome);

// One driver instance against a live target: a fresh folder for its INT file and a reset
// stand-in for each test. A test attaches its target, then cold-starts.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Cold-starts with an INT file that gives target this swap code, and address parts this
  // width when it is not 0.
  void ColdStart(uint32_t target, unsigned swapCode, unsigned width = 0);
  zelhost::HostGate& Gate(const std::string& address);
  zelhost::CallOutcome Read(zelhost::HostGate& gate);
  zelhost::CallOutcome Write(zelhost::HostGate& gate, const std::string& text);

  std::filesystem::path directory_;
  std::unique_ptr<zelhost::HostSession> session_;
};

}  // namespace live

#endif

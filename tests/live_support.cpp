// What the live-target test programs share.
#include "live_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "loopback.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/session/driver_loader.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace live {

namespace fs = std::filesystem;

// Supplies what the programs that test the driver against live targets share. This covers path
// translation under Windows, the state folder named by an environment variable, shell commands run
// with their combined output and exit status, and expected register values recorded in that
// folder. RunLiveTests returns 77 without running when the variable is unset or a skip file
// exists; otherwise it starts sockets and Google Test. SessionTest loads the driver library once
// and writes an INT file, then cold-starts a zelhost::HostSession with own number 2 and parses,
// reads and writes string gates through it.
std::string HostPath(const std::string& path) {
#ifdef _WIN32
  // Under Windows a path starting with / is placed on drive Z: and its slashes become backslashes,
  // so "/tmp/x" becomes "Z:\tmp\x". Elsewhere the path is returned unchanged.
  if (!path.empty() && path[0] == '/') {
    std::string windows = "Z:" + path;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    return windows;
  }
#endif
  return path;
}

fs::path StateFolder(const char* variable) {
  const char* state = std::getenv(variable);
  // An unset variable gives an empty path, which RunLiveTests treats as not running under ctest.
  return state != nullptr ? fs::path(HostPath(state)) : fs::path();
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

std::string Quoted(const std::string& argument) {
#ifdef _WIN32
  return "\"" + argument + "\"";
#else
  return "'" + argument + "'";
#endif
}

Outcome Shell(const std::string& command) {
  // Status -1 with empty output is returned when the pipe cannot be opened.
  Outcome run{-1, {}};
#ifdef _WIN32
  // Appending 2>&1 makes the pipe carry standard error too, so the output holds both streams.
  FILE* pipe = _popen((command + " 2>&1").c_str(), "r");
#else
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
#endif
  if (pipe == nullptr) return run;
  char chunk[4096];
  for (std::size_t got; (got = fread(chunk, 1, sizeof(chunk), pipe)) > 0;)
    run.output.append(chunk, got);
#ifdef _WIN32
  run.status = _pclose(pipe);
#else
  const int status = pclose(pipe);
  // A child that did not exit normally, for instance one ended by a signal, reports -1 instead of
  // a status.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

void ExpectRegisters(const fs::path& state, uint32_t first,
                     const std::vector<uint16_t>& registers) {
  // The file is opened for appending, so expectations from one run accumulate. Each line is the
  // first register number, then every value as four upper-case hex digits; for example, first 10
  // with 0x1A and 0x2 gives "10 001A 0002".
  std::ofstream out(state / "expected-registers", std::ios::app);
  out << first;
  char word[8];
  for (const uint16_t value : registers) {
    std::snprintf(word, sizeof(word), " %04X", value);
    out << word;
  }
  out << "\n";
}

int RunLiveTests(int argc, char** argv, const char* variable, const char* recorded) {
  const fs::path state = StateFolder(variable);
  if (state.empty()) {
    std::printf("%s is not set: run this through ctest\n", variable);
    // Exit status 77 is used for both ways of not running.
    return 77;
  }
  if (fs::exists(state / "skip")) {
    std::printf("skipped: %s", ReadWhole(state / "skip").c_str());
    return 77;
  }
  // The recorded file from an earlier run is removed before any test runs, so whatever is found
  // afterwards comes from this run.
  fs::remove(state / recorded);
  loopback::StartSockets();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

ZelMainFunction Driver() {
  // The static local loads the library on the first call only and keeps it for every later test in
  // the process.
  static const zelhost::LoadedDriver driver = zelhost::LoadDriver(HostPath(ZELSTR_DRIVER_LIBRARY));
  return driver.zelMain;
}

std::string OnlyMessage(const zelhost::CallOutcome& outcome) {
  return outcome.messages.size() == 1
             ? outcome.messages[0].text
             : "(" + std::to_string(outcome.messages.size()) + " messages)";
}

uint32_t FailureOf(const zelhost::CallOutcome& outcome) {
  // Zero when no block call was made; otherwise the failure value of the last block call.
  return outcome.blockCalls.empty() ? 0 : outcome.blockCalls.back().failure;
}

void SessionTest::SetUp() {
  ASSERT_NE(Driver(), nullptr);
  // The folder is named after the process id, so separate test programs do not share it, while
  // tests in one program use it in turn.
  directory_ = fs::temp_directory_path() / ("zelstr-live-test-" + std::to_string(ProcessId()));
  fs::create_directories(directory_);
  OrlSimReset();
  OrlSimSetEcho(0);
}

void SessionTest::TearDown() {
  OrlSimReset();
  fs::remove_all(directory_);
}

void SessionTest::ColdStart(uint32_t target, unsigned swapCode, unsigned width) {
  std::ofstream intFile(directory_ / "ZELSTR.INT");
  if (width != 0) intFile << "GASLENGTH=" << width << "\n";
  // The INT file holds an optional GASLENGTH line, left out when width is 0, and one line giving
  // the target's swap code. For example, target 3 with swap 1 and width 12 writes "GASLENGTH=12"
  // and then "3 = 1".
  intFile << target << " = " << swapCode << "\n";
  intFile.close();
  session_ = std::make_unique<zelhost::HostSession>(Driver());
  // Replacing session_ discards any earlier session and its gates.
  ASSERT_EQ(session_->ColdStart(2, directory_).result, ZEL_RESULT_DONE);
}

zelhost::HostGate& SessionTest::Gate(const std::string& address) {
  const zelhost::CallOutcome parsed = session_->Parse(address, address, ZEL_GATE_TYPE_STRING);
  EXPECT_EQ(parsed.result, ZEL_RESULT_DONE) << address;
  // The address serves as both the gate's name and its address string, and FindGate looks the gate
  // up by it.
  return *session_->FindGate(address);
}

zelhost::CallOutcome SessionTest::Read(zelhost::HostGate& gate) {
  return session_->Transfer(gate, false);
}

zelhost::CallOutcome SessionTest::Write(zelhost::HostGate& gate, const std::string& text) {
  // snprintf cuts text longer than the gate's value buffer and always ends it with a NUL before
  // the write transfer sends it.
  std::snprintf(gate.value, sizeof(gate.value), "%s", text.c_str());
  return session_->Transfer(gate, true);
}

}  // namespace live

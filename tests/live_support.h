// What the live-target test programs share, natively and as Windows programs under Wine:
// paths the build gave in its own form, a shell, and the registers that mbpoll reads back
// after the tests (mbpoll_crosscheck.py).
#ifndef ZELSTR_TESTS_LIVE_SUPPORT_H
#define ZELSTR_TESTS_LIVE_SUPPORT_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace live

#endif

// What the live-target test programs share.
#include "live_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace live {

namespace fs = std::filesystem;

std::string HostPath(const std::string& path) {
#ifdef _WIN32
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
  Outcome run{-1, {}};
#ifdef _WIN32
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
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

void ExpectRegisters(const fs::path& state, uint32_t first,
                     const std::vector<uint16_t>& registers) {
  std::ofstream out(state / "expected-registers", std::ios::app);
  out << first;
  char word[8];
  for (const uint16_t value : registers) {
    std::snprintf(word, sizeof(word), " %04X", value);
    out << word;
  }
  out << "\n";
}

}  // namespace live

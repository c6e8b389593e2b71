// The host side of a fuzz harness: a call into ZelMain, the messages of that call, and a
// check that reports the broken invariant and stops the run.
#ifndef ZELSTR_FUZZ_FUZZ_HOST_H
#define ZELSTR_FUZZ_FUZZ_HOST_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_request.h"
#include "orlkit/orlkit_sim.h"
#include "zelstr/host_interface.h"

#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

namespace fuzzhost {

struct Message {
  int32_t messageClass;
  std::string text;
};

// Every message of the current input, as err handed it over: no log that could overflow.
inline std::vector<Message>& Collected() {
  static std::vector<Message> messages;
  return messages;
}

inline void Collect(int32_t messageClass, const char* text, void*) {
  Collected().push_back({messageClass, text});
}

// A fresh stand-in: no targets, no logged messages, every message collected.
inline void StartQuietHost() {
  OrlSimReset();
  OrlSimSetLogging(0);
  OrlSimSetMessageSink(&Collect, nullptr);
  Collected().clear();
}

inline int32_t Call(DriverInstance* instance, uint32_t code, int32_t ownNumber, void* subject) {
  return zelstr_test::CallDriver(&ZelMain, code, instance, ownNumber, subject);
}

// The messages collected since the last take.
inline std::vector<Message> TakeMessages() {
  std::vector<Message> messages;
  messages.swap(Collected());
  return messages;
}

// Makes a fresh folder under the temporary directory the working directory, for the INT
// files a cold start looks for, and removes it when the process ends.
inline void UsePrivateWorkingDirectory(const char* prefix) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  static const struct Remover {
    std::filesystem::path path;
    ~Remover() {
      std::error_code ignored;
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
      std::filesystem::remove_all(path, ignored);
    }
  } remover{directory};
}

inline bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace fuzzhost

#endif

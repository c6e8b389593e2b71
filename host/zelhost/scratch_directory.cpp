// Scratch directories under the system's temporary directory. Each is removed when its owner
// goes, and also when the program is stopped by Ctrl-C or a termination request: a signal
// handler removes the live ones (their files first) and then lets the signal end the program.
#include "zelhost/scratch_directory.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zelhost {
namespace {

// The live scratch directories, as plain strings a signal handler can read.
constexpr int kSlots = 8;
constexpr std::size_t kPathSize = 1024;
char gLive[kSlots][kPathSize];
volatile std::sig_atomic_t gUsed[kSlots];

void RemoveNow(const char* path) {
#if defined(_WIN32)
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
#elif defined(__linux__)
  // Only calls that a signal handler may make, none that allocates (opendir does): the
  // folder's entries come from the getdents64 system call into a buffer on the stack, and
  // the folder holds plain files only.
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    alignas(8) char entries[4096];
    for (;;) {
      const long got = syscall(SYS_getdents64, folder, entries, sizeof(entries));
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        struct Entry {
          uint64_t inode;
          int64_t offset;
          unsigned short length;
          unsigned char type;
          char name[1];
        };
        const Entry* entry = reinterpret_cast<const Entry*>(entries + at);
        if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0) {
          unlinkat(folder, entry->name, 0);
        }
        at += entry->length;
      }
    }
    close(folder);
  }
  rmdir(path);
#else
  if (DIR* folder = opendir(path)) {
    while (const dirent* entry = readdir(folder)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      char file[kPathSize + 256];
      const std::size_t length = std::strlen(path);
      const std::size_t nameLength = std::strlen(entry->d_name);
      if (length + 1 + nameLength + 1 > sizeof(file)) continue;
      std::memcpy(file, path, length);
      file[length] = '/';
      std::memcpy(file + length + 1, entry->d_name, nameLength + 1);
      unlink(file);
    }
    closedir(folder);
  }
  rmdir(path);
#endif
}

extern "C" void RemoveScratchOnSignal(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gUsed[slot] != 0) RemoveNow(gLive[slot]);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::signal(SIGINT, RemoveScratchOnSignal);
  std::signal(SIGTERM, RemoveScratchOnSignal);
#if !defined(_WIN32)
  std::signal(SIGHUP, RemoveScratchOnSignal);
#endif
}

int Register(const std::filesystem::path& path) {
  const std::string text = path.string();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gUsed[slot] != 0 || text.size() >= kPathSize) continue;
    std::memcpy(gLive[slot], text.c_str(), text.size() + 1);
    gUsed[slot] = 1;
    return slot;
  }
  return -1;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  InstallHandlers();
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0;; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            ("zelhost-" + std::to_string(stamp) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(path_)) break;
  }
  slot_ = Register(path_);
}

ScratchDirectory::~ScratchDirectory() {
  if (slot_ >= 0) gUsed[slot_] = 0;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zelhost

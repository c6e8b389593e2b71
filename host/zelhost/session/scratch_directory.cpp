// Scratch folders. The files of each live one are noted in fixed slots, which a signal handler
// reads: when an interrupt ends the program (interruption.h) it removes each noted file and
// then the folder, with the same two calls on every system. What a slot
// cannot note (a ninth folder, a file beyond the slot's room, a run killed outright) the next
// run removes, since the folder carries its process id.
#include "zelhost/session/scratch_directory.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "zelhost/session/interruption.h"

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelhost {
namespace {

constexpr int kSlots = 8;
constexpr int kFilesPerSlot = 32;
constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kNameSize = 256;
constexpr char kPrefix[] = "zelhost-";

struct Slot {
  volatile std::sig_atomic_t used;
  volatile std::sig_atomic_t files;
  char folder[kPathSize];
  char names[kFilesPerSlot][kPathSize + kNameSize];  // full paths
};

Slot gSlots[kSlots];

long ProcessId() {
#if defined(_WIN32)
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}

bool ProcessRuns(long id) {
#if defined(_WIN32)
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
#else
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

// The calls a signal handler may make, the same on every system.
void RemoveFileNow(const char* path) {
#if defined(_WIN32)
  _unlink(path);
#else
  unlink(path);
#endif
}

void RemoveFolderNow(const char* path) {
#if defined(_WIN32)
  _rmdir(path);
#else
  rmdir(path);
#endif
}

int Register(const std::filesystem::path& path) {
  const std::string text = path.string();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gSlots[slot].used != 0 || text.size() >= kPathSize) continue;
    std::memcpy(gSlots[slot].folder, text.c_str(), text.size() + 1);
    gSlots[slot].files = 0;
    gSlots[slot].used = 1;
    return slot;
  }
  return -1;
}

// The process id in a scratch folder's name (zelhost-PID-N), or -1 for another name.
long OwnerOf(const std::string& name) {
  if (name.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0) return -1;
  const std::size_t start = sizeof(kPrefix) - 1;
  const std::size_t dash = name.find('-', start);
  if (dash == std::string::npos || dash == start || dash - start > 9) return -1;
  if (name.find_first_not_of("0123456789", start) != dash) return -1;
  if (dash + 1 == name.size() ||
      name.find_first_not_of("0123456789", dash + 1) != std::string::npos) {
    return -1;
  }
  return std::stol(name.substr(start, dash - start));
}

}  // namespace

void RemoveScratchNow() {
  for (Slot& slot : gSlots) {
    if (slot.used == 0) continue;
    for (int file = 0; file < slot.files; ++file) RemoveFileNow(slot.names[file]);
    RemoveFolderNow(slot.folder);
  }
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::size_t RemoveAbandonedScratch(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const long owner = OwnerOf(entry.path().filename().string());
    if (owner < 0 || owner == ProcessId() || ProcessRuns(owner)) continue;
    std::error_code ignored;
    if (std::filesystem::remove_all(entry.path(), ignored) > 0) ++removed;
  }
  return removed;
}

ScratchDirectory::ScratchDirectory() {
  WatchInterrupts();
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  RemoveAbandonedScratch(temporary);
  for (int attempt = 0;; ++attempt) {
    path_ = temporary / (kPrefix + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(path_)) break;
  }
  slot_ = Register(path_);
}

ScratchDirectory::~ScratchDirectory() {
  if (slot_ >= 0) gSlots[slot_].used = 0;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchDirectory::Write(const std::string& name, const std::string& content) {
  const std::filesystem::path file = path_ / name;
  const std::string text = file.string();
  if (slot_ >= 0 && text.size() < kPathSize + kNameSize) {
    Slot& slot = gSlots[slot_];
    bool noted = false;
    for (int i = 0; i < slot.files; ++i)
      noted = noted || std::strcmp(slot.names[i], text.c_str()) == 0;
    if (!noted && slot.files < kFilesPerSlot) {
      std::memcpy(slot.names[slot.files], text.c_str(), text.size() + 1);
      slot.files = slot.files + 1;  // the name is whole before a handler may read it
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace zelhost

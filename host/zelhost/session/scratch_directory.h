// A fresh private folder for INT files under the system's temporary folder, named
// zelhost-PID-N after the process that made it. It is removed with its files when its owner
// goes, and also when an interrupt ends the program (interruption.h). A folder
// that a killed run left behind (kill -9, a crash) is removed by the next run that makes one:
// its process is gone.
#ifndef ZELHOST_SESSION_SCRATCH_DIRECTORY_H
#define ZELHOST_SESSION_SCRATCH_DIRECTORY_H

#include <filesystem>
#include <string>

namespace zelhost {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes the file name (a plain file name) with content, replacing it; false when it could
  // not be written.
  bool Write(const std::string& name, const std::string& content);

 private:
  std::filesystem::path path_;
  int slot_ = -1;  // where a signal handler finds it; -1 when there was no room
};

// Removes every scratch folder of this program now, with the calls that a signal handler may
// make: what an interrupt does that ends the program.
void RemoveScratchNow();

// True for a name that names a file in the current folder: not empty, not "." or "..", no
// folder separator, no drive, no control character.
bool IsPlainFileName(const std::string& name);

// Removes the scratch folders in folder whose process is no longer running; returns how many.
std::size_t RemoveAbandonedScratch(const std::filesystem::path& folder);

}  // namespace zelhost

#endif

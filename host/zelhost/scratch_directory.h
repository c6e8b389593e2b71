// A fresh private directory for INT files, removed with everything in it at the end, also
// when the program is stopped by Ctrl-C or a termination request.
#ifndef ZELHOST_SCRATCH_DIRECTORY_H
#define ZELHOST_SCRATCH_DIRECTORY_H

#include <filesystem>

namespace zelhost {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int slot_ = -1;  // where a signal handler finds it; -1 when there was no room
};

}  // namespace zelhost

#endif

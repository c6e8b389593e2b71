// Loading the driver library the way the host does: by its file name at run time, then
// ZelMain by its plain name.
#ifndef ZELHOST_SESSION_DRIVER_LOADER_H
#define ZELHOST_SESSION_DRIVER_LOADER_H

#include <string>

#include "zelstr/host_interface.h"

namespace zelhost {

struct LoadedDriver {
  ZelMainFunction zelMain = nullptr;  // null when loading failed
  std::string error;                  // why, for the user
};

// The driver library that zelhost loads unless told otherwise: libzelstr.so (ZELSTR.dll on
// Windows) beside this program, as in the build tree, else where a release installs it
// relative to this program.
std::string DefaultLibraryPath();

// Why the stand-in host library that this program runs with must not be used ("" when it is
// ours, of this version): identity is what its OrlSimStandIn says.
std::string StandInProblem(const char* identity, const std::string& version);

LoadedDriver LoadDriver(const std::string& path);

}  // namespace zelhost

#endif

// The platform's own loader: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym
// elsewhere. The library stays loaded until the program ends, as in the host.
#include "zelhost/session/driver_loader.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zelhost {
namespace {

#if defined(_WIN32)
constexpr char kLibraryName[] = "ZELSTR.dll";
#else
constexpr char kLibraryName[] = "libzelstr.so";
#endif

// Returns an empty path when the program's own file name cannot be had (on Windows a length equal
// to the buffer size means it was cut short). The paths below then become bare relative names such
// as "libzelstr.so" and "../libzelstr.so", which resolve against the current directory.
std::filesystem::path ProgramDirectory() {
#if defined(_WIN32)
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return {};
  return std::filesystem::path(path).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
#endif
}

// Where the driver lies relative to this program once installed: ../lib on Linux (bin/ and
// lib/ of the GNU layout), .. on Windows (zelhost in tools/ below the driver).
#ifndef ZELHOST_INSTALLED_LIBRARY_DIR
#define ZELHOST_INSTALLED_LIBRARY_DIR ".."
#endif

constexpr char kStandInPrefix[] = "zelstr stand-in ORLKIT ";

}  // namespace

std::string DefaultLibraryPath() {
  const std::filesystem::path here = ProgramDirectory();
  const std::filesystem::path beside = here / kLibraryName;
  const std::filesystem::path installed = here / ZELHOST_INSTALLED_LIBRARY_DIR / kLibraryName;
  std::error_code error;
  // The library beside the program wins whenever it is there. The installed place is used only
  // when that one is missing and the installed one exists. If neither exists, the beside path is
  // returned, so LoadDriver's error names it. Example with the default "..": the program is in
  // /opt/z/tools, /opt/z/tools/ZELSTR.dll is missing and /opt/z/ZELSTR.dll exists, so the result
  // is "/opt/z/ZELSTR.dll", with lexically_normal dropping "tools/..".
  if (!std::filesystem::is_regular_file(beside, error) &&
      std::filesystem::is_regular_file(installed, error)) {
    return installed.lexically_normal().string();
  }
  return beside.string();
}

std::string StandInProblem(const char* identity, const std::string& version) {
  const std::string expected = kStandInPrefix + version;
  // rfind with position 0 matches only at the start, so this is a prefix test. A null identity is
  // treated as a foreign library. For version "1.2" the exact identity must then be the prefix
  // followed by "1.2"; any other suffix gets the second message.
  if (identity == nullptr || std::string(identity).rfind(kStandInPrefix, 0) != 0) {
    return "the ORLKIT library that zelhost loaded is not zelhost's stand-in; put the ORLKIT "
           "of this release beside zelhost (never the host's own)";
  }
  if (identity != expected) {
    return "the ORLKIT library that zelhost loaded is '" + std::string(identity) + "', not '" +
           expected + "'; put the ORLKIT of this release beside zelhost";
  }
  return "";
}

LoadedDriver LoadDriver(const std::string& path) {
  LoadedDriver loaded;
  std::error_code error;
  // Checking for the file first gives a missing path the hint about --library instead of the
  // platform loader's less direct error.
  if (!std::filesystem::is_regular_file(path, error)) {
    loaded.error = "no driver library at '" + path + "' (give its path with --library)";
    return loaded;
  }
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    loaded.error = "cannot load '" + path + "' (error " + std::to_string(GetLastError()) + ")";
    return loaded;
  }
  loaded.zelMain = reinterpret_cast<ZelMainFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "ZelMain")));
#else
  // RTLD_NOW resolves every symbol at load, so a library with unresolved dependencies fails here
  // rather than at its first call. RTLD_LOCAL keeps its symbols from resolving those of libraries
  // loaded later.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.error = "cannot load '" + path + "': " + dlerror();
    return loaded;
  }
  loaded.zelMain = reinterpret_cast<ZelMainFunction>(dlsym(library, "ZelMain"));
#endif
  // The library stays loaded even when it lacks ZelMain. Callers must test zelMain, not error
  // alone, before calling.
  if (loaded.zelMain == nullptr) loaded.error = "'" + path + "' has no export ZelMain";
  return loaded;
}

}  // namespace zelhost

// zelhost's own reading of an INT file, for warnings the driver does not give: a width or a
// target's swap code set again, swap entries for targets that no gate can name, refused
// entries, lines that the driver numbers otherwise than an editor does, bytes after a 0x1A,
// byte-order marks and UTF-16, and a file whose name differs from the driver's only in
// letter case. It reads the file with the driver's own text reader and line grammar, one
// piece at a time, so that its memory does not grow with the file.
#ifndef ZELHOST_INT_FILE_LINT_H
#define ZELHOST_INT_FILE_LINT_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "zelhost/warnings.h"

namespace zelhost {

struct IntFileFacts {
  std::map<unsigned, unsigned> swapEntries;     // target -> code, the last valid entry
  std::map<unsigned, unsigned> refusedEntries;  // target -> real line of a refused entry
  std::map<unsigned, unsigned> entryLines;      // target -> real line of its last valid entry
};

// Reads name (found in directory by the driver's own search) and adds its warnings.
IntFileFacts LintIntFile(const std::filesystem::path& directory, const std::string& name,
                         Warnings& warnings);

// Warns about files in directory whose names differ from the driver's candidate names for
// ownNumber only in letter case (a Windows host finds them; this machine's driver does not).
void LintIntFileNames(const std::filesystem::path& directory, int32_t ownNumber,
                      const std::string& found, Warnings& warnings);

}  // namespace zelhost

#endif

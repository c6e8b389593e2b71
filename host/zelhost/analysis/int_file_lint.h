// zelhost's own reading of an INT file, for warnings the driver does not give: a width or a
// target's swap code set again, swap entries for targets that no gate can name, refused
// entries, lines that the driver numbers otherwise than an editor does, bytes after a 0x1A,
// byte-order marks and UTF-16, and a file whose name differs from the driver's only in
// letter case. It reads the file with the driver's own text reader and line grammar, one
// piece at a time, so that its memory does not grow with the file.
#ifndef ZELHOST_ANALYSIS_INT_FILE_LINT_H
#define ZELHOST_ANALYSIS_INT_FILE_LINT_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "zelhost/analysis/warnings.h"

namespace zelhost {

struct IntFileFacts {
  std::map<unsigned, unsigned> swapEntries;     // target -> code, the last valid entry
  std::map<unsigned, unsigned> refusedEntries;  // target -> real line of a refused entry
  std::map<unsigned, unsigned> entryLines;      // target -> real line of its last valid entry
  // Why the driver reports each fault of the file (class 32), in the order it reports them: the
  // range or the grammar behind each.
  std::vector<std::string> faults;
  // What the file's first bytes say of its encoding, where the driver cannot read it as it is:
  // "" for 8-bit text.
  std::string encoding;
};

// Reads name (found in directory by the driver's own search) and adds its warnings.
IntFileFacts LintIntFile(const std::filesystem::path& directory, const std::string& name,
                         Warnings& warnings);

// The file's lines as an editor numbers them (CR LF or LF ends a line): the first 10,000, each
// cut after 200 characters.
std::vector<std::string> IntFileLines(const std::filesystem::path& directory,
                                      const std::string& name);

// The INT file that a cold start with ownNumber reads in directory. By default as the
// Windows host finds it, letter case ignored: the first of the driver's names that a file of
// the folder carries in any case. With exactCase as a Linux host finds it (the driver's own
// search).
struct IntFileChoice {
  std::string file;  // the file's name as it stands in the folder; "" when none is found
  std::string name;  // the driver's name for it (ZELSTR.INT); differs from file in case only
  bool CaseDiffers() const { return file != name; }
};
IntFileChoice ChooseIntFile(const std::filesystem::path& directory, int32_t ownNumber,
                            bool exactCase);

// What a person must know of the file choice before any gate's advice, a sentence each: the
// driver's names that the file taken shadows, files that look like an INT file but carry
// another extension (ZELSTR.INT.txt, as Notepad saves it), and the encoding of the file taken
// where the driver cannot read it.
std::vector<std::string> IntFileNotes(const std::filesystem::path& directory, int32_t ownNumber,
                                      const IntFileChoice& chosen, const IntFileFacts& facts);

// Warns about files in directory whose names differ from the driver's candidate names for
// ownNumber only in letter case: with exactCase the driver does not read them, by default
// a Linux host would not.
void LintIntFileNames(const std::filesystem::path& directory, int32_t ownNumber,
                      const IntFileChoice& chosen, bool exactCase, Warnings& warnings);

}  // namespace zelhost

#endif

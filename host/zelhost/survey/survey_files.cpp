// The files a survey writes.
#include "zelhost/survey/survey_files.h"

#include <fstream>
#include <system_error>

#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/text/text_format.h"

#ifdef _WIN32
#include <process.h>
#define ZELHOST_PROCESS_ID _getpid
#else
#include <unistd.h>
#define ZELHOST_PROCESS_ID getpid
#endif

namespace zelhost {

namespace fs = std::filesystem;

// Checks run in order and the first problem found is returned; a folder that does not exist yet
// raises none, since WriteTogether creates it.
std::string WriteProblem(const fs::path& folder, int32_t ownNumber, bool force) {
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    return QuotePath(folder.string()) + " is a file, not a folder";
  }
  if (!fs::exists(folder, error)) return "";
  const IntFileChoice chosen = ChooseIntFile(folder, ownNumber, false);
  // An INT file that the chooser picks other than ZELSTR.INT would be read in place of the new
  // one, and force does not override this.
  if (!chosen.file.empty() && chosen.name != kSurveyIntFile) {
    return QuotePath((folder / chosen.file).string()) + " is what an instance with own number " +
           std::to_string(ownNumber) + " reads before " + kSurveyIntFile +
           ": remove it, or survey into another folder";
  }
  if (force) return "";
  // chosen.file can be ZELSTR.INT in another letter case, so this checks the INT file under the
  // name it was found by, along with the gate list.
  for (const std::string& name : {chosen.file, std::string(kSurveyGateList)}) {
    if (!name.empty() && fs::exists(folder / name, error)) {
      return QuotePath((folder / name).string()) +
             " is there already: give --force to replace it, or survey into another folder";
    }
  }
  return "";
}

bool WriteTogether(const fs::path& folder,
                   const std::vector<std::pair<std::string, std::string>>& files,
                   std::string& why) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The process id keeps apart the aside names of surveys running at the same time in one folder.
  const std::string aside = ".zelhost-" + std::to_string(ZELHOST_PROCESS_ID()) + "-";
  std::vector<fs::path> written;
  const auto fail = [&](const std::string& said) {
    for (const fs::path& path : written) fs::remove(path, error);
    why = said;
    return false;
  };
  for (const auto& [name, text] : files) {
    const fs::path path = folder / (aside + name);
    std::ofstream out(path);
    // It is recorded before writing, so fail also removes a file left half written.
    written.push_back(path);
    out << text;
    out.close();
    // This is tested after close, so a failure to flush counts as a failed write.
    if (!out)
      return fail("cannot write " + QuotePath((folder / name).string()) +
                  " (no such folder, not writable, or the disk is full)");
  }
  // Renaming starts only once every file has been written whole; written[i] is the aside copy of
  // files[i].
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path target = folder / files[i].first;
    // An INT file of another letter case is the same file where names ignore case, and one
    // the driver would read in place of the new one where they do not.
    if (files[i].first == kSurveyIntFile) {
      const IntFileChoice chosen = ChooseIntFile(folder, 2, false);
      if (!chosen.file.empty() && chosen.file != kSurveyIntFile &&
          !(fs::exists(target, error) && fs::equivalent(folder / chosen.file, target, error))) {
        fs::remove(folder / chosen.file, error);
      }
    }
    fs::rename(written[i], target, error);
    // Where rename does not replace an existing file, the old one is removed and the rename is
    // tried once more.
    if (error && fs::exists(target)) {
      fs::remove(target, error);
      fs::rename(written[i], target, error);
    }
    if (error) {
      return fail("cannot put " + QuotePath(target.string()) + " in place: " + error.message());
    }
  }
  return true;
}

}  // namespace zelhost

// The files a survey writes into its folder, the gate list and the INT file, and what stands in
// their way. Both are written aside first and renamed into place once both are whole, so that
// a folder never holds half of one; files already there are replaced only when asked to.
#ifndef ZELHOST_SURVEY_SURVEY_FILES_H
#define ZELHOST_SURVEY_SURVEY_FILES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zelhost {

constexpr char kSurveyGateList[] = "gates.txt";
constexpr char kSurveyIntFile[] = "ZELSTR.INT";

// Why a survey may not write into folder ("" when it may): it is a file; a gate list or INT file
// is there and force is not given (an INT file in any letter case, as the Windows host finds
// it); or an INT file that an instance with ownNumber reads before ZELSTR.INT is there.
std::string WriteProblem(const std::filesystem::path& folder, int32_t ownNumber, bool force);

// Writes each (name, text) into folder (made where it is not), replacing what is there; false
// with why, nothing replaced, when one cannot be written.
bool WriteTogether(const std::filesystem::path& folder,
                   const std::vector<std::pair<std::string, std::string>>& files, std::string& why);

}  // namespace zelhost

#endif

// zelhost check's HTML report (--report FILE.html): the summary, a table of the gates that can
// be narrowed to refused gates, warnings or proposals, and per gate its address string with
// its fields marked, the INT line behind its swap code, the driver's messages and why, and
// with --live a picture of the bytes read and what was proposed and read back. It is fed the
// same records as the text and JSON reports and written as one file at the end.
#ifndef ZELHOST_REPORTS_CHECK_PAGE_H
#define ZELHOST_REPORTS_CHECK_PAGE_H

#include <filesystem>
#include <string>
#include <vector>

#include "zelhost/analysis/gate_facts.h"
#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/analysis/warnings.h"
#include "zelhost/reports/check_report.h"

namespace zelhost {

class CheckPage {
 public:
  // driver: what GetZelInfo says of the loaded driver.
  CheckPage(std::filesystem::path path, std::string driver);

  void ColdStart(const ColdStartFacts& start, const IntFileFacts& facts);
  // A gate, with the warnings about it so far (those whose place is the gate's).
  void Gate(const GateFacts& gate, const Warnings& warnings);
  // Writes the page; false with why.
  bool Finish(const Warnings& warnings, const CheckSummary& summary, int status, std::string& why);

 private:
  std::string GateRows(const GateFacts& gate, const std::vector<const Warning*>& warned) const;

  std::filesystem::path path_;
  std::string driver_;
  std::string intFile_;
  std::vector<std::string> intLines_;  // the INT file's lines, each cut, for the swap codes
  IntFileFacts facts_;
  int32_t width_ = 0;
  std::string swapCodes_;
  std::vector<std::string> coldStartMessages_;  // markup: each message, and a fault's why
  std::vector<std::string> coldStartNotes_;     // markup
  std::size_t gates_ = 0;
  std::string rows_;  // the table's rows so far
};

// The address string as markup, its fields marked as the driver reads them at width: the
// address part, the target number, the string length and the element size (each a span of its
// class with a title), whatever is left as "rest".
std::string AddressMarkup(const std::string& address, int32_t width);

// The exit status in words.
std::string StatusWords(int status);

}  // namespace zelhost

#endif

// The frame of zelhost's HTML report: one self-contained page (its styles and its small script
// inline, nothing fetched), light, printable on A4 and letter with each gate kept together, and
// plain tables without the script, which only adds buttons that narrow a table of class
// "narrowable" to the row groups of a class (refused gates, warnings, proposals, failures).
#ifndef ZELHOST_REPORTS_HTML_PAGE_H
#define ZELHOST_REPORTS_HTML_PAGE_H

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zelhost {

class HtmlPage {
 public:
  // title is the system's own text; it is escaped.
  explicit HtmlPage(const std::string& title);
  // The body so far; the callers add their markup, every outside text through HtmlText.
  std::string& Body() { return body_; }
  // A list of name: value pairs (values are markup).
  void Facts(const std::vector<std::pair<std::string, std::string>>& facts);
  // The whole page.
  std::string Finish() const;

 private:
  std::string title_;
  std::string body_;
};

// Writes text to path as a whole (a partial file is removed); false with why.
bool WritePage(const std::filesystem::path& path, const std::string& text, std::string& why);

// "2026-12-13 10:04 UTC": when a report was made.
std::string ReportTime();

}  // namespace zelhost

#endif

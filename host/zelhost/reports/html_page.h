// The frame of zelhost's HTML report: one self-contained page (its styles and its small script
// inline, nothing fetched), light, printable on A4 and letter with each gate kept together, and
// plain tables without the script, which only adds buttons that narrow a table of class
// "narrowable" to the row groups of a class (refused gates, warnings, proposals, failures). The
// body is made of markup only, one block a line.
#ifndef ZELHOST_REPORTS_HTML_PAGE_H
#define ZELHOST_REPORTS_HTML_PAGE_H

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "zelhost/reports/markup.h"

namespace zelhost {

class HtmlPage {
 public:
  // title is the system's own text; it is escaped.
  explicit HtmlPage(const std::string& title);
  // One block of the body (a heading, a paragraph, a table's row group), on a line of its own,
  // so that a change to a page shows as the lines it changed.
  void Add(const Markup& block);
  // A list of name: value pairs, a pair a line.
  void Facts(const std::vector<std::pair<std::string, Markup>>& facts);
  // The whole page.
  std::string Finish() const;

 private:
  Markup title_;
  std::string body_;
};

// Writes text to path as a whole (a partial file is removed); false with why.
bool WritePage(const std::filesystem::path& path, const std::string& text, std::string& why);

// "2026-12-13 10:04 UTC": when a report was made.
std::string ReportTime();

}  // namespace zelhost

#endif

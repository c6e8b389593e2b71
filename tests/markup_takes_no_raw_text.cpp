// Compiled by the test suite, never linked: as it stands it must compile, and with
// ZELHOST_RAW_TEXT set to 1, 2 or 3 it must not, since raw text (a std::string, a pointer, a
// character array filled at run time) cannot become markup without HtmlText.
#include <string>

#include "zelhost/reports/markup.h"

zelhost::Markup Page(const std::string& text) {
  zelhost::Markup page = zelhost::Markup("<p>") + zelhost::HtmlText(text) + "</p>";
#if defined(ZELHOST_RAW_TEXT) && ZELHOST_RAW_TEXT == 1
  page += text;
#elif defined(ZELHOST_RAW_TEXT) && ZELHOST_RAW_TEXT == 2
  const char* raw = text.c_str();
  page += raw;
#elif defined(ZELHOST_RAW_TEXT) && ZELHOST_RAW_TEXT == 3
  char raw[16] = "<script>";
  page += raw;
#endif
  return page;
}

// Text from a file, a device or the driver, put into an HTML page as text and never as markup.
#ifndef ZELHOST_REPORTS_HTML_TEXT_H
#define ZELHOST_REPORTS_HTML_TEXT_H

#include <string>

namespace zelhost {

// The text as HTML: &, <, >, " and ' as entities; well-formed UTF-8 kept as it is; control
// bytes, DEL and bytes that are not well-formed UTF-8 as \xNN in a span of class "raw", so that
// the page shows them and stays valid UTF-8.
std::string HtmlText(const std::string& text);

}  // namespace zelhost

#endif

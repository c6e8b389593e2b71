// Markup for the HTML report: a type that only the escaping of text (HtmlText) and the
// program's literal constants make, so that text from a file, a device or the driver cannot
// reach a page without being escaped; the compiler holds it (a std::string, a pointer or a
// character array filled at run time does not convert).
#ifndef ZELHOST_REPORTS_MARKUP_H
#define ZELHOST_REPORTS_MARKUP_H

#include <cstddef>
#include <string>
#include <utility>

namespace zelhost {

class Markup;

// The text as HTML: &, <, >, " and ' as entities; well-formed UTF-8 kept as it is; a tab, CR
// and LF as \t, \r and \n, other control bytes, DEL and bytes that are not well-formed UTF-8
// as \xNN, each in a span of class "raw", so that the page shows them as the text output does
// and stays valid UTF-8.
Markup HtmlText(const std::string& text);

class Markup {
 public:
  Markup() = default;
  // A literal constant of the program: "<p>", "</td></tr>".
  template <std::size_t N>
  Markup(const char (&literal)[N]) : text_(literal, N - 1) {}  // NOLINT: literals convert
  // Never a character array that the program fills at run time.
  template <std::size_t N>
  Markup(char (&filled)[N]) = delete;

  Markup& operator+=(const Markup& more) {
    text_ += more.text_;
    return *this;
  }
  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }

 private:
  friend Markup HtmlText(const std::string& text);
  explicit Markup(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

inline Markup operator+(Markup markup, const Markup& more) {
  markup += more;
  return markup;
}

// A number as markup (its digits need no escape; they go through HtmlText all the same).
inline Markup HtmlNumber(unsigned long long number) { return HtmlText(std::to_string(number)); }

}  // namespace zelhost

#endif

// How the stand-in and zelhost show text that came from input, and read whole numbers from it:
// one definition for both, so that a URL refused by the stand-in reads as zelhost's own
// messages do.
#ifndef ORLKIT_PLAIN_TEXT_H
#define ORLKIT_PLAIN_TEXT_H

#include <string>

namespace orlkit {

// text with every byte outside printable ASCII as \xHH (\t, \r and \n by name), a backslash
// doubled unless backslashAsIs (a Windows path reads as typed), and mark, when not NUL, as \mark.
std::string EscapeText(const std::string& text, bool backslashAsIs, char mark);

// 'text' with those escapes (or "text" with mark '"').
std::string QuoteText(const std::string& text, char mark = '\'');

// Reads a whole decimal number within [low, high]; false with why ("'x' is not a whole
// number (1 to 247)", "'100000000000' is out of range (1 to 247)") on anything else.
bool ReadWholeNumber(const std::string& text, long long low, long long high, long long& value,
                     std::string& why);

}  // namespace orlkit

#endif

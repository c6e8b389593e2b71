// How much a text reads like what plants keep in string gates: words of several languages,
// numbers, tags like TK-101, dates, lot and serial numbers, in upper, lower and mixed case.
// The swap finder ranks the texts that the same bytes give under each element size and swap
// code by it. The score is a log-likelihood in nats: of two readings, the one 3 higher is
// about 20 times as likely.
#ifndef ZELHOST_MODEL_PLAUSIBILITY_H
#define ZELHOST_MODEL_PLAUSIBILITY_H

#include <cstddef>
#include <string>

namespace zelhost {

// The plausibility of text, read from bytes non-NUL bytes: characters that a NUL cut off
// (bytes beyond the text's length) count against it. Made of
// - each run of letters: as a word (a character model of the word lists, and a bonus when it
//   is one of their words) or as an abbreviation, whichever explains it better, and against
//   it when its letter case is mixed other than as "Word";
// - how the kinds of character follow each other (letters, digits, blanks, separators, other
//   printable, control bytes), with blanks at the end free as padding.
double Plausibility(const std::string& text, std::size_t bytes);

// A score as zelhost shows it ("-17.6") and as JSON carries it: one decimal.
std::string ShownScore(double score);
double RoundedScore(double score);

// The same for a text that no NUL cut short.
inline double Plausibility(const std::string& text) { return Plausibility(text, text.size()); }

}  // namespace zelhost

#endif

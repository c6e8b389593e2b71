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

// The floor of "looks like text": the least score that a text of characters characters (its
// padding blanks left out) must reach, a line in its length. It is fixed from the word lists
// that the model is derived from: 600,000 phrases of one to eight of their words (each in lower,
// upper or capitalized case, drawn with a fixed seed), the 0.1% quantile of the scores of each
// length up to 80 characters, the least-squares line through those quantiles, lowered until it
// lies at or below every one of them. So about one phrase in a thousand scores below it, while
// a text read shifted, scrambled or with the wrong exchanges mostly does (docs/swaps.md). A test
// derives it again where the lists are installed.
constexpr double kFloorBase = -18.5;
constexpr double kFloorPerCharacter = -2.06;
double TextFloor(std::size_t characters);

// Whether text (as the host reads it, NUL-free) scores at or above its floor.
bool LooksLikeText(const std::string& text);

// A score as zelhost shows it ("-17.6") and as JSON carries it: one decimal.
std::string ShownScore(double score);
double RoundedScore(double score);

// The same for a text that no NUL cut short.
inline double Plausibility(const std::string& text) { return Plausibility(text, text.size()); }

}  // namespace zelhost

#endif

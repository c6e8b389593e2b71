// The tables of zelhost's plausibility model: data derived from the word lists of several
// languages by scripts/make-plausibility-model.py, kept in model/ with a manifest of the lists
// and built into the program as they stand.
#ifndef ZELHOST_MODEL_PLAUSIBILITY_MODEL_H
#define ZELHOST_MODEL_PLAUSIBILITY_MODEL_H

#include <cstddef>

namespace zelhost {

// A character 4-gram model of words: the symbols are 0 for a word's boundary and 1 to 26 for
// the letters a to z. kLetterModel[((a * 27 + b) * 27 + c) * 27 + d] is how unlikely d is
// after a b c, as -ln P in sixteenths (0 to 255).
constexpr std::size_t kLetterSymbols = 27;
constexpr double kLetterModelScale = 16.0;
constexpr std::size_t kLetterModelSize =
    kLetterSymbols * kLetterSymbols * kLetterSymbols * kLetterSymbols;

// A Bloom filter of the words of 3 letters or more: a word sets kWordHashes bits, at
// (h + i * ((h >> 32) | 1)) mod kWordFilterBits for i below kWordHashes, h its FNV-1a 64 hash.
constexpr std::size_t kWordFilterBits = std::size_t{1} << 23;
constexpr unsigned kWordHashes = 5;

}  // namespace zelhost

// The tables as model/letter_model.bin and model/word_filter.bin hold them.
extern "C" const unsigned char zelhost_letter_model[zelhost::kLetterModelSize];
extern "C" const unsigned char zelhost_word_filter[zelhost::kWordFilterBits / 8];

#endif

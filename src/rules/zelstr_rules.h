// The rules that the driver and zelhost share, built once into one small library that both
// link: the reading of numbers as formatted input reads them, the grammar of an INT-file line,
// the reading of a file as a text-mode line read gives it, the INT file's names and their
// search, and the exchanges between the host's byte order and a target driver's. The size word and
// the host's numbers stand in the host interface.
#ifndef ZELSTR_RULES_H
#define ZELSTR_RULES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "zelstr/host_interface.h"

namespace zelstr {

// ---- Formatted input ------------------------------------------------------------------------
// Reading decimal numbers the way formatted input does ("%u", "%02u", "%02d"), but the same on
// every platform: leading white space is skipped and does not count toward the width, one sign
// may stand before the digits and counts toward it, and digits are taken until the width is
// used up or a non-digit follows.

// Width for a conversion without a field width: the number runs to its last digit.
constexpr int kNoWidth = 0;

// True for the white space that formatted input skips: blank, tab, LF, VT, FF and CR.
bool IsFormattedInputSpace(char c);

// Skips white space at *cursor.
void SkipSpace(const char*& cursor);

// "%u" with an optional width. A minus sign negates modulo 2^32 (so "-0" reads 0). A number
// whose digits exceed 32 bits reads as 4294967295 whatever its sign, so it never wraps into a
// small value. On success advances *cursor past what was taken; returns false, with cursor
// unspecified, when no digit was taken.
bool ReadUnsigned(const char*& cursor, int width, uint32_t& value);

// "%d" with an optional width. A number beyond 32 bits signed reads as INT32_MAX, or
// INT32_MIN with a minus sign, so that it never wraps into a small value.
bool ReadSigned(const char*& cursor, int width, int32_t& value);

// ---- INT-file lines ------------------------------------------------------------------------
// A width setting ("GASLENGTH=12"), a swap entry ("3 = 1"), an empty line or a comment
// ("* ..."), or anything else, which is illegal. The driver applies what this says; tools that
// explain an INT file judge its lines with the same function.

enum class IntLineKind {
  kWidth,           // "GASLENGTH=" and a width of 0 to 31
  kBadWidth,        // "GASLENGTH=" without a number, or with one outside 0 to 31
  kSwapEntry,       // two numbers around "="; either may be out of range
  kBlankOrComment,  // starts with a line feed or "*"
  kIllegal,         // anything else
};

struct IntLine {
  IntLineKind kind;
  int32_t width;       // kWidth: the width
  uint32_t target;     // kSwapEntry: the target number as read
  uint32_t code;       // kSwapEntry: the swap code as read
  bool targetInRange;  // kSwapEntry: target 0 to 17
  bool codeInRange;    // kSwapEntry: code 0 to 3
};

// Judges one piece of the file as the driver's line reading gives it (up to and including its
// line feed, at most 255 characters, NUL-terminated).
IntLine ClassifyIntLine(const char* piece);

// ---- Reading a file as text ----------------------------------------------------------------
// Reads a file opened in binary mode piece by piece, as a line read in text mode gives it, the
// same on every platform: CR LF reads as LF, a CR before anything else stays, and a byte 0x1A
// ends the file. A piece is the characters up to and including the next LF, but at most 255.

constexpr std::size_t kPieceSize = 256;  // at most 255 characters and a NUL

struct TextReader {
  std::FILE* file;
  std::size_t next;
  std::size_t filled;
  bool ended;
  unsigned char chunk[4096];
};

void StartReading(TextReader& reader, std::FILE* file);

// Fills piece with the next piece and a NUL after it; false at the end of the file or when a
// read fails, which ends the reading like the end of the file. The piece may hold NUL bytes of
// the file; what follows such a byte is still part of the piece.
bool ReadPiece(TextReader& reader, char (&piece)[kPieceSize]);

// ReadPiece that also gives the piece's length, NUL bytes of the file included.
bool ReadPiece(TextReader& reader, char (&piece)[kPieceSize], std::size_t& length);

// ---- INT-file names --------------------------------------------------------------------------

constexpr std::size_t kIntFileNameSize = 16;  // at most 15 characters and a NUL

// How many names OpenIntFile tries.
constexpr std::size_t kIntFileNameCount = 3;

// The short name of this driver in its INT files' names.
constexpr char kIntFileShortName[] = "STR";

// Forms the which-th name (0 to 2) that OpenIntFile tries; false when it does not fit the
// buffer, which then holds no name to open.
bool FormatIntFileName(const char* shortName, std::size_t which, int32_t ownNumber,
                       char (&name)[kIntFileNameSize]);

// Tries "ZEL<short><nn>.INT", "ZEL<short><n>.INT" and "ZEL<short>.INT" in that order (own
// number formatted as unsigned) in the current directory and returns the first that opens for
// reading, or null. A name that would not fit the buffer is skipped, never cut short and
// opened as another file. The buffer is left holding the name opened, or when none opens the
// last name tried.
std::FILE* OpenIntFile(const char* shortName, char (&name)[kIntFileNameSize], int32_t ownNumber);

// ---- Exchanges -------------------------------------------------------------------------------
// The exchanges between the host's byte order and a target driver's, in place on the first 80
// bytes of a value buffer. Each stops right after the unit or group that holds the first NUL,
// reads and writes nothing at offset 80 or beyond, and undoes itself when applied again.

// The exchanges that a transfer applies: SwapBytes for 2- and 4-byte elements when the swap
// code has ZEL_SWAP_BIT_BYTES, SwapWords for 4-byte elements when it has ZEL_SWAP_BIT_WORDS.
// Toward the target SwapBytes runs first; back to the host's order, SwapWords first.
struct Exchanges {
  bool swapBytes;
  bool swapWords;
};

constexpr Exchanges ExchangesFor(uint32_t elementSize, unsigned swapCode) {
  return Exchanges{elementSize >= 2 && (swapCode & ZEL_SWAP_BIT_BYTES) != 0,
                   elementSize == 4 && (swapCode & ZEL_SWAP_BIT_WORDS) != 0};
}

// Exchanges the two bytes of each 16-bit unit (offsets 0-1, 2-3, ... 78-79): p q -> q p.
void SwapBytes(char* buffer);

// Exchanges the 16-bit halves of each 32-bit group (offsets 0-3, ... 76-79): p q r s -> r s p q.
void SwapWords(char* buffer);

// Host order to target order, before a write: bytes first, then words.
void ToTargetOrder(Exchanges exchanges, char* buffer);

// Target order to host order: the exact inverse of ToTargetOrder (each exchange undoes
// itself, so they run in the reverse order). It gives the host its buffer back after a write,
// and it decodes a read, so that a value that was written reads back unchanged even when its
// NUL lies inside a 32-bit element with both exchanges on: there the two orders stop at
// different units, and running them in the write's order would lose characters.
void ToHostOrder(Exchanges exchanges, char* buffer);

}  // namespace zelstr

#endif

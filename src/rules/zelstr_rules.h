// The rules that the driver and zelhost share, built once into one small library that both
// link: the reading of numbers as formatted input reads them, the grammars of a gate address
// string and of an INT-file line, the reading of a file as a text-mode line read gives it, the
// INT file's names and their search, and the exchanges between the host's byte order and a
// target driver's. The size word and the host's numbers stand in the host interface.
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
inline bool IsFormattedInputSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space at *cursor.
inline void SkipSpace(const char*& cursor) {
  while (IsFormattedInputSpace(*cursor)) ++cursor;
}

// What the sign and digits of a number gave, before it is made signed or unsigned.
struct Magnitude {
  bool negative;
  bool overflow;  // the digits went beyond 32 bits
  uint32_t value;
};

// The sign and digits of a number at *cursor, after its white space: one sign, which counts
// toward width, then digits until width is used up (no limit when width is kNoWidth) or a
// non-digit follows. False when no digit was taken. The reading of every number of the driver,
// inline so that a gate's three fields cost no call each.
inline bool ReadMagnitude(const char*& cursor, int width, Magnitude& out) {
  int left = width > 0 ? width : -1;  // -1: no limit
  out = Magnitude{false, false, 0};
  if (*cursor == '+' || *cursor == '-') {
    out.negative = *cursor == '-';
    ++cursor;
    if (left > 0) --left;
  }
  bool any = false;
  while (left != 0 && *cursor >= '0' && *cursor <= '9') {
    const uint64_t next = uint64_t{out.value} * 10u + static_cast<uint32_t>(*cursor - '0');
    if (next > UINT32_MAX) out.overflow = true;
    out.value = static_cast<uint32_t>(next);
    any = true;
    ++cursor;
    if (left > 0) --left;
  }
  return any;
}

// "%u" after its white space: ReadUnsigned for a caller that has skipped it already.
inline bool ReadUnsignedAfterSpace(const char*& cursor, int width, uint32_t& value) {
  Magnitude m;
  if (!ReadMagnitude(cursor, width, m)) return false;
  if (m.overflow) {
    value = UINT32_MAX;
  } else {
    value = m.negative ? 0u - m.value : m.value;
  }
  return true;
}

// "%u" with an optional width. A minus sign negates modulo 2^32 (so "-0" reads 0). A number
// whose digits exceed 32 bits reads as 4294967295 whatever its sign, so it never wraps into a
// small value. On success advances *cursor past what was taken; returns false, with cursor
// unspecified, when no digit was taken.
inline bool ReadUnsigned(const char*& cursor, int width, uint32_t& value) {
  SkipSpace(cursor);
  return ReadUnsignedAfterSpace(cursor, width, value);
}

// "%d" with an optional width. A number beyond 32 bits signed reads as INT32_MAX, or
// INT32_MIN with a minus sign, so that it never wraps into a small value.
bool ReadSigned(const char*& cursor, int width, int32_t& value);

// ---- Gate address strings ---------------------------------------------------------------------
// "AB12    03202": an address part of width columns (here 8, in the target driver's own syntax,
// filled with blanks), then the target number (03), the string length in bytes (20) and the
// element size (2). Each number is read as formatted input reads "%02u" or "%1u", from its
// field's first column on: white space before it is skipped, a sign counts toward the field's
// digits, and reading may run on into the next field. The driver decodes with this grammar, and
// tools explain a string by what it says, never by the driver's message texts.

constexpr std::size_t kAddressBufferSize = 256;  // at most 255 characters and a NUL
constexpr int32_t kTrailerColumns = 5;           // target 2, string length 2, element size 1

// The first check that an address string fails, in the order the driver checks.
enum class AddressFault {
  kNone,          // it decodes
  kLength,        // not width + 5 characters (or a width outside 0 to 31)
  kTarget,        // no target number read, or 16 or more
  kStringLength,  // no string length read, or more than 80
  kElementSize,   // no element size read, or not 1, 2 or 4
  kMultiple,      // the string length is no multiple of the element size
};

// What the reading of one number field took.
struct AddressField {
  bool read;       // a number was read
  uint32_t value;  // as read (a minus sign negates modulo 2^32)
  int32_t column;  // the field's own first column
  int32_t digits;  // the columns the field has: 2 or 1
  int32_t from;    // where the number began, after the white space skipped (its sign or digit)
  int32_t end;     // one past the last column it took; from when nothing was read
};

// Whether reading the field went on past its own columns into the next field's.
constexpr bool RanOn(const AddressField& field) { return field.end > field.column + field.digits; }

struct GateAddress {
  AddressFault fault;
  std::size_t length;  // the string's characters
  int32_t width;
  // The fields read before the fault, in order; a field after it is not read (read false).
  AddressField target;
  AddressField stringLength;
  AddressField elementSize;
  std::size_t partEnd;  // the address part: the first width characters without trailing blanks
};

// Where the address part of text ends: after its first width characters without their
// trailing blanks. text holds at least width characters.
inline std::size_t AddressPartEnd(const char* text, std::size_t width) {
  std::size_t end = width;
  while (end > 0 && text[end - 1] == ' ') --end;
  return end;
}

// Reads a field of digits columns with "%02u" or "%1u" starting at column; the number may run
// on into the columns after it, as formatted input does. Its white space is skipped once.
inline AddressField ReadAddressField(const char* text, int32_t column, int32_t digits) {
  const char* cursor = text + column;
  SkipSpace(cursor);
  AddressField field{false, 0, column, digits, static_cast<int32_t>(cursor - text), 0};
  field.read = ReadUnsignedAfterSpace(cursor, digits, field.value);
  field.end = field.read ? static_cast<int32_t>(cursor - text) : field.from;
  return field;
}

// Decodes text (NUL-terminated, length characters) at width. Inline, so that the driver, which
// reads only the values, keeps no column spans that only tools show.
inline GateAddress DecodeGateAddress(const char* text, std::size_t length, int32_t width) {
  GateAddress address;
  address.fault = AddressFault::kLength;
  address.length = length;
  address.width = width;
  address.target = address.stringLength = address.elementSize = AddressField{};
  address.partEnd = 0;
  // A width outside 0 to 31 only comes from a record that no cold start prepared; no string
  // has a length to match it, so the column reads below stay inside the string.
  if (width < 0 || width > ZEL_GAS_LENGTH_MAX ||
      length != static_cast<std::size_t>(width + kTrailerColumns)) {
    return address;
  }
  address.fault = AddressFault::kTarget;
  address.target = ReadAddressField(text, width, 2);
  if (!address.target.read || address.target.value > ZEL_MAX_TARGET_NUMBER) return address;
  address.fault = AddressFault::kStringLength;
  address.stringLength = ReadAddressField(text, width + 2, 2);
  if (!address.stringLength.read || address.stringLength.value > ZEL_MAX_STRING_LENGTH) {
    return address;
  }
  address.fault = AddressFault::kElementSize;
  address.elementSize = ReadAddressField(text, width + 4, 1);
  if (!address.elementSize.read || !ZelIsElementSize(address.elementSize.value)) return address;
  address.fault = AddressFault::kMultiple;
  if (address.stringLength.value % address.elementSize.value != 0) return address;
  address.fault = AddressFault::kNone;
  address.partEnd = AddressPartEnd(text, static_cast<std::size_t>(width));
  return address;
}

// Copies source, of length characters (its strlen), into destination and cuts it to its first
// width characters without their trailing blanks (leading and inner blanks, and other white
// space, stay). A source shorter than width is copied unchanged. Never writes beyond the
// destination: of a source of 256 characters or more only the first 255 are taken, and a width
// outside 0 to 255 is held to it.
void CutAddressPart(const char* source, std::size_t length, char (&destination)[kAddressBufferSize],
                    int32_t width);

// Copies at most 255 characters of source and a NUL; returns the whole length of source, so
// that a length of 256 or more says the copy was cut.
std::size_t CopyAddressString(const char* source, char (&destination)[kAddressBufferSize]);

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

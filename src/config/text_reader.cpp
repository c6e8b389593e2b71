// Our own text-mode translation, so that an INT file reads identically whichever C runtime
// the driver is built with.
#include "config/text_reader.h"

#include <cstdint>
#include <cstring>

namespace zelstr {
namespace {

constexpr int kEnd = -1;
constexpr int kEndOfFileMark = 0x1A;

bool Refill(TextReader& reader) {
  if (reader.ended) return false;
  reader.next = 0;
  reader.filled = std::fread(reader.chunk, 1, sizeof(reader.chunk), reader.file);
  if (reader.filled == 0) {
    reader.ended = true;  // end of file or read error: both end the reading
    return false;
  }
  return true;
}

int PeekRaw(TextReader& reader) {
  if (reader.next == reader.filled && !Refill(reader)) return kEnd;
  return reader.chunk[reader.next];
}

int NextChar(TextReader& reader) {
  const int c = PeekRaw(reader);
  if (c == kEnd) return kEnd;
  if (c == kEndOfFileMark) {
    reader.ended = true;
    reader.next = reader.filled;
    return kEnd;
  }
  ++reader.next;
  if (c == '\r' && PeekRaw(reader) == '\n') {
    ++reader.next;
    return '\n';
  }
  return c;
}

// The bytes that do not read as themselves in text mode.
bool IsSpecial(unsigned char c) { return c == '\n' || c == '\r' || c == kEndOfFileMark; }

// The bytes of word that are LF, CR or 0x1A, each marked by its high bit: a byte is one of
// them when the word XOR that byte repeated has a zero byte there. A borrow may also mark a
// byte above the first marked one, never one below it, so the first mark is exact.
uint64_t SpecialBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighBits; };
  return zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r')) |
         zeroBytes(word ^ (kOnes * kEndOfFileMark));
}

// How many bytes of a word come before its first marked one, in memory order; 0 where the
// byte order is not known to be little-endian, so that the bytes are then looked at one by one.
std::size_t BytesBeforeFirstMark(uint64_t marks) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
#else
  (void)marks;
  return 0;
#endif
}

}  // namespace

void StartReading(TextReader& reader, std::FILE* file) {
  reader.file = file;
  reader.next = 0;
  reader.filled = 0;
  reader.ended = false;
}

bool ReadPiece(TextReader& reader, char (&piece)[kPieceSize]) {
  std::size_t length = 0;
  return ReadPiece(reader, piece, length);
}

bool ReadPiece(TextReader& reader, char (&piece)[kPieceSize], std::size_t& length) {
  length = 0;
  while (length < kPieceSize - 1) {
    if (reader.next == reader.filled && !Refill(reader)) break;
    // The characters that read as themselves are copied as one run, eight at a time up to
    // the first special byte; LF, CR and 0x1A go through NextChar, one at a time.
    const unsigned char* run = reader.chunk + reader.next;
    const std::size_t room = kPieceSize - 1 - length;
    const std::size_t left = reader.filled - reader.next;
    const std::size_t limit = left < room ? left : room;
    char* out = piece + length;
    std::size_t plain = 0;
    for (; plain + sizeof(uint64_t) <= limit; plain += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, run + plain, sizeof(word));
      // Stored whole, within the room: bytes past the piece's end are never read.
      std::memcpy(out + plain, &word, sizeof(word));
      const uint64_t marks = SpecialBytes(word);
      if (marks != 0) {
        plain += BytesBeforeFirstMark(marks);
        break;
      }
    }
    for (; plain < limit && !IsSpecial(run[plain]); ++plain)
      out[plain] = static_cast<char>(run[plain]);
    length += plain;
    reader.next += plain;
    if (plain == limit) continue;
    // The usual line ends, LF or CR LF within the chunk, without NextChar.
    const unsigned char special = run[plain];
    if (special == '\n' ||
        (special == '\r' && reader.next + 1 < reader.filled && run[plain + 1] == '\n')) {
      reader.next += special == '\n' ? 1 : 2;
      piece[length++] = '\n';
      break;
    }
    const int c = NextChar(reader);
    if (c == kEnd) break;
    piece[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[length] = '\0';
  return length > 0;
}

}  // namespace zelstr

// The INT-file reader's pieces against a plain byte-at-a-time reading of the same file: LF,
// CR, CR LF and 0x1A at every place within and across its eight-byte steps, beside bytes that
// differ from them by one bit or have the high bit set, and large random files that cross
// its 4096-byte chunks.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "zelstr_rules.h"

namespace {

class TextReaderTest : public HostTest {
 protected:
  // The pieces ReadPiece gives for a file of these bytes, each with its length.
  std::vector<std::string> Pieces(const std::string& bytes) {
    WriteFile("piece.bin", bytes);
    std::vector<std::string> pieces;
    std::FILE* file = std::fopen("piece.bin", "rb");
    if (file == nullptr) {
      ADD_FAILURE() << "cannot open piece.bin";
      return pieces;
    }
    zelstr::TextReader reader;
    zelstr::StartReading(reader, file);
    char piece[zelstr::kPieceSize];
    std::size_t length = 0;
    while (zelstr::ReadPiece(reader, piece, length)) pieces.emplace_back(piece, length);
    std::fclose(file);
    return pieces;
  }
};

// Text mode one byte at a time (CR LF reads as LF, 0x1A ends the file), cut after each LF and
// after every 255 characters.
std::vector<std::string> ReferencePieces(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text += '\n';
      ++i;
    } else {
      text += bytes[i];
    }
  }
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == zelstr::kPieceSize - 1) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// Bytes that read as themselves but sit next to the special ones, bit for bit.
const char kNeighbours[] = {'\x0B', '\x0E', '\x0C', '\x09', '\x1B', '\x3A', '\x8A',
                            '\x8D', '\x9A', '\xFF', '\x80', '\x01', '\0'};

TEST_F(TextReaderTest, SpecialBytesAtEveryPlace) {
  const std::string specials[] = {"\n", "\r", "\r\n", "\x1A", "\r\r\n", "\n\n"};
  for (const std::string& special : specials) {
    for (std::size_t at = 0; at < 40; ++at) {
      for (const char neighbour : kNeighbours) {
        std::string bytes(at, neighbour);
        bytes += special;
        bytes += std::string(20, neighbour) + "\nX";
        SCOPED_TRACE(testing::Message()
                     << "special of " << special.size() << " bytes, byte " << int(special[0])
                     << ", at " << at << ", beside " << int(static_cast<unsigned char>(neighbour)));
        ASSERT_EQ(Pieces(bytes), ReferencePieces(bytes));
      }
    }
  }
}

TEST_F(TextReaderTest, RandomFilesAcrossChunks) {
  std::mt19937 random(20261212);
  const char specials[] = {'\n', '\r', '\x1A'};
  for (int round = 0; round < 300; ++round) {
    // Long runs without a line end reach the 255-character cut; few 0x1A, so that most files
    // are read beyond their first chunk.
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 9000)(random), 'a');
    const unsigned density = std::uniform_int_distribution<unsigned>(2, 300)(random);
    for (char& b : bytes) {
      const unsigned pick = std::uniform_int_distribution<unsigned>(0, density)(random);
      if (pick == 0) {
        b = specials[std::uniform_int_distribution<int>(0, 9)(random) == 0 ? 2 : random() % 2];
      } else if (pick < 4) {
        b = kNeighbours[random() % sizeof(kNeighbours)];
      } else {
        b = static_cast<char>(std::uniform_int_distribution<int>(0x20, 0xFF)(random));
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
    ASSERT_EQ(Pieces(bytes), ReferencePieces(bytes));
  }
}

}  // namespace

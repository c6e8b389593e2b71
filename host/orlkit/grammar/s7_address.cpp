// The address syntax of an S7 target.
#include "orlkit/grammar/s7_address.h"

#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace orlkit {
namespace {

// Reads a decimal number of at most 65535 at text, moving text past it; false when there is no
// digit or the number is larger.
bool ReadNumber(const char*& text, uint32_t& number) {
  // On a number over 65535 this returns false with text left in the middle of the digits; callers
  // give up on the whole address.
  const char* start = text;
  number = 0;
  while (*text >= '0' && *text <= '9') {
    number = number * 10 + static_cast<uint32_t>(*text - '0');
    if (number > kS7LastByte) return false;
    ++text;
  }
  return text != start;
}

uint32_t SizeOfLetter(char letter) {
  switch (letter) {
    case 'B':
      return 1;
    case 'W':
      return 2;
    case 'D':
      return 4;
    default:
      return 0;
  }
}

// Any size other than 1 or 2 is written as 'D'.
char LetterOfSize(uint32_t bytes) { return bytes == 1 ? 'B' : bytes == 2 ? 'W' : 'D'; }

}  // namespace

// The address is built in a local and copied out only on success, so address stays unchanged when
// the result is false.
bool ReadS7Address(const char* text, S7Address& address) {
  if (text == nullptr) return false;
  S7Address read{};
  if (std::strncmp(text, "DB", 2) == 0) {
    text += 2;
    read.area = S7Area::kDataBlock;
    // Data block 0 is refused; the block number must be followed by ".DB" and then the element
    // letter, as in "DB1.DBW4".
    if (!ReadNumber(text, read.block) || read.block == 0) return false;
    if (std::strncmp(text, ".DB", 3) != 0) return false;
    text += 3;
  } else if (*text == 'M' || *text == 'I' || *text == 'Q') {
    read.area = *text == 'M' ? S7Area::kMarkers : *text == 'I' ? S7Area::kInputs : S7Area::kOutputs;
    ++text;
  } else {
    return false;
  }
  read.elementBytes = SizeOfLetter(*text);
  if (read.elementBytes == 0) return false;
  ++text;
  if (!ReadNumber(text, read.start) || *text != '\0') return false;
  address = read;
  return true;
}

std::string S7AddressText(const S7Address& address) {
  std::string text;
  switch (address.area) {
    case S7Area::kDataBlock:
      text = "DB" + std::to_string(address.block) + ".DB";
      break;
    case S7Area::kMarkers:
      text = "M";
      break;
    case S7Area::kInputs:
      text = "I";
      break;
    case S7Area::kOutputs:
      text = "Q";
      break;
  }
  return text + LetterOfSize(address.elementBytes) + std::to_string(address.start);
}

// Example: "DB1.DBD65532" with a count of 1 is 4 bytes ending at 65535 and fits; "MW65535" with a
// count of 1 would end at 65536 and does not.
bool S7BlockFits(const S7Address& address, uint32_t count, uint32_t maxBytes) {
  // Counts beyond any gate's are refused before they can overflow the sums below.
  if (count > maxBytes) return false;
  const uint32_t bytes = count * address.elementBytes;
  // The bytes == 0 test keeps start + 0 - 1 from wrapping when start is 0.
  return bytes <= maxBytes && (bytes == 0 || address.start + bytes - 1 <= kS7LastByte);
}

uint32_t S7AnswerWithoutDevice(uint32_t callKind, const char* address, uint32_t count,
                               uint32_t maxBytes) {
  S7Address where{};
  if (!ReadS7Address(address, where) || !S7BlockFits(where, count, maxBytes)) {
    return ORL_RESULT_REJECTED;
  }
  // A count of 0 moves nothing, so it is answered as done without asking the controller.
  if (callKind == ORL_SIM_PARSE || count == 0) return ORL_RESULT_DONE;
  return kAskTheDevice;
}

const OrlArea kS7Areas[4] = {
    {"DB", "a data block", 1, 1, 1},
    {"M", "the markers", 0, 1, 0},
    {"I", "the inputs", 0, 1, 0},
    {"Q", "the outputs", 0, 1, 0},
};

const OrlForm kS7Forms[3] = {
    {"B", 1, 1, -1},
    {"W", 2, 2, -1},
    {"D", 4, 4, -1},
};

int32_t ReadS7Place(const char* text, OrlPlace* place) {
  S7Address address{};
  if (!ReadS7Address(text, address)) return 0;
  // Maps 1, 2 and 4 bytes to forms 0, 1 and 2, the order of kS7Forms.
  const uint32_t form = address.elementBytes == 1 ? 0 : address.elementBytes == 2 ? 1 : 2;
  *place = OrlPlace{static_cast<uint32_t>(address.area), address.block, address.start, form};
  return 1;
}

uint32_t WriteS7Place(const OrlPlace* place, char* text, uint32_t size) {
  if (place->area >= 4 || place->form >= 3 || place->start > kS7LastByte) return 0;
  const auto area = static_cast<S7Area>(place->area);
  // A block number is required for a data block and must be 0 for the other areas.
  if ((area == S7Area::kDataBlock) != (place->block != 0) || place->block > kS7LastByte) return 0;
  const S7Address address{area, place->block, place->start, kS7Forms[place->form].elementBytes};
  const std::string written = S7AddressText(address);
  // When the text does not fit with its terminating NUL, 0 is returned and text is left untouched.
  if (written.size() >= size) return 0;
  std::memcpy(text, written.c_str(), written.size() + 1);
  return static_cast<uint32_t>(written.size());
}

}  // namespace orlkit

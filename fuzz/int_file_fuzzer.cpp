// ColdStart with INT files of any bytes (NUL, CR, 0x1A, very long lines, up to 64 KiB), in a
// private working directory, compared with a reference reader written plainly here: the
// whole file in memory, the text-mode translation, the pieces and the line grammar each in
// a few obvious lines. Checks: the same width, the same swap table and the same messages,
// class, text and line number, as the reference; result 0 for own number 2; gateCount 0;
// nothing outside the record written.
#include <cstring>
#include <fstream>

#include "fuzz_host.h"

namespace {

constexpr uint8_t kUnset = 0xEE;  // no INT file can store this code
const char kName[] = "ZELSTR.INT";

struct Reading {
  int32_t width = 8;
  uint8_t swaps[18];
  std::vector<fuzzhost::Message> messages;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%u": white space, one sign, digits; beyond 32 bits reads as 4294967295 whatever the sign.
bool Unsigned(const std::string& text, std::size_t& at, uint32_t& value) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t first = at;
  unsigned long long number = 0;
  bool huge = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    number = number * 10 + static_cast<unsigned>(text[at++] - '0');
    if (number > 0xFFFFFFFFull) {
      huge = true;
      number = 0xFFFFFFFFull;  // keep it small; the digits still count as read
    }
  }
  if (at == first) return false;
  value = huge ? 0xFFFFFFFFu : static_cast<uint32_t>(negative ? 0 - number : number);
  return true;
}

// "%02d" after "GASLENGTH=": white space, then two characters at most, a sign among them.
bool Width(const std::string& text, int32_t& width) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  std::size_t left = 2;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at++] == '-';
    --left;
  }
  int number = 0;
  bool any = false;
  while (left > 0 && at < text.size() && text[at] >= '0' && text[at] <= '9') {
    number = number * 10 + (text[at++] - '0');
    --left;
    any = true;
  }
  width = negative ? -number : number;
  return any;
}

std::string Line(const char* format, unsigned line) {
  char text[128];
  std::snprintf(text, sizeof(text), format, line);
  return text;
}

Reading Reference(const std::string& file) {
  Reading reading;
  std::memset(reading.swaps, kUnset, sizeof(reading.swaps));
  // Text mode: 0x1A ends the file, CR LF reads as LF.
  std::string text;
  for (std::size_t i = 0; i < file.size() && file[i] != '\x1A'; ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    text += file[i];
  }
  uint16_t line = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A piece: up to and including the next LF, 255 characters at most.
    std::size_t end = start;
    while (end < text.size() && end - start < 255 && text[end] != '\n') ++end;
    if (end < text.size() && end - start < 255) ++end;  // the LF belongs to the piece
    std::string piece = text.substr(start, end - start);
    start = end;
    ++line;
    piece = piece.substr(0, piece.find('\0'));  // the driver sees the piece as a C string
    uint32_t target = 0;
    uint32_t code = 0;
    std::size_t at = 0;
    if (piece.compare(0, 10, "GASLENGTH=") == 0) {
      int32_t width = 0;
      if (Width(piece.substr(10), width) && width >= 0 && width <= 31) {
        reading.width = width;
      } else {
        reading.messages.push_back(
            {ZEL_CLASS_FAULT, Line("ZELSTR> ReadIntFile() illegal GAS length, line %u", line)});
      }
    } else if (Unsigned(piece, at, target) &&
               [&] {
                 while (at < piece.size() && IsSpace(piece[at])) ++at;
                 return at < piece.size() && piece[at++] == '=';
               }() &&
               Unsigned(piece, at, code)) {
      if (target > 17) {
        reading.messages.push_back(
            {ZEL_CLASS_FAULT, Line("ZELSTR> ReadIntFile() illegal ZEL number, line %u", line)});
      }
      if (code > 3) {
        reading.messages.push_back(
            {ZEL_CLASS_FAULT, Line("ZELSTR> ReadIntFile() swap number, line %u", line)});
      }
      if (target <= 17 && code <= 3) reading.swaps[target] = static_cast<uint8_t>(code);
    } else if (!piece.empty() && (piece[0] == '\n' || piece[0] == '*')) {
      // blank line or comment
    } else {
      reading.messages.push_back(
          {ZEL_CLASS_FAULT, Line("ZELSTR> ReadIntFile() illegal line %u in 'ZELSTR.INT'", line)});
    }
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::UsePrivateWorkingDirectory("zelstr-int-fuzz-");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string file(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(kName, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  fuzzhost::StartQuietHost();
  alignas(DriverInstance) unsigned char record[sizeof(DriverInstance) + 32];
  std::memset(record, 0x5A, sizeof(record));
  DriverInstance* instance = reinterpret_cast<DriverInstance*>(record + 16);
  std::memset(instance->swapTable, kUnset, sizeof(instance->swapTable));
  instance->gateCount = 1234;
  instance->gasLength = -77;
  unsigned char before[sizeof(record)];
  std::memcpy(before, record, sizeof(record));

  FUZZ_CHECK(fuzzhost::Call(instance, ZEL_CODE_COLD_START, 2, nullptr) == ZEL_RESULT_DONE);
  FUZZ_CHECK(instance->gateCount == 0);
  for (std::size_t i = 0; i < 16; ++i) FUZZ_CHECK(record[i] == before[i]);
  for (std::size_t i = 16 + sizeof(DriverInstance); i < sizeof(record); ++i) {
    FUZZ_CHECK(record[i] == before[i]);
  }

  const Reading expected = Reference(file);
  FUZZ_CHECK(instance->gasLength == expected.width);
  FUZZ_CHECK(std::memcmp(instance->swapTable, expected.swaps, sizeof(expected.swaps)) == 0);
  const std::vector<fuzzhost::Message> messages = fuzzhost::TakeMessages();
  FUZZ_CHECK(!messages.empty());
  FUZZ_CHECK(messages[0].messageClass == ZEL_CLASS_INFO);
  FUZZ_CHECK(fuzzhost::StartsWith(messages[0].text, "ZELSTR> version compiled on "));
  FUZZ_CHECK(messages.size() == expected.messages.size() + 1);
  for (std::size_t i = 0; i < expected.messages.size(); ++i) {
    FUZZ_CHECK(messages[i + 1].messageClass == expected.messages[i].messageClass);
    FUZZ_CHECK(messages[i + 1].text == expected.messages[i].text);
  }
  return 0;
}

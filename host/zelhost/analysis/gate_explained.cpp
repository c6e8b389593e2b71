// Explaining the driver's refusals of gate address strings.
#include "zelhost/analysis/gate_explained.h"

#include <cctype>

#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {
namespace {

constexpr std::size_t kTrailer = 5;  // target (2 digits), string length (2), element size (1)

bool Has(const std::string& message, const char* words) {
  return message.find(words) != std::string::npos;
}

std::string Field(const std::string& address, std::size_t at, std::size_t size) {
  return at < address.size() ? address.substr(at, size) : "";
}

std::string LengthExplained(const std::string& address, int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  const std::size_t expected = w + kTrailer;
  const std::size_t last = address.find_last_not_of(' ');
  const std::size_t blanks = last == std::string::npos ? address.size() : address.size() - 1 - last;
  if (blanks > 0 && address.size() - blanks == expected) {
    return "it ends in " + std::to_string(blanks) + " blank" + (blanks == 1 ? "" : "s") +
           " after its 5 digits: the address part is padded to GASLENGTH, the string is not; "
           "remove them";
  }
  std::size_t digits = 0;
  while (digits < address.size() && digits < kTrailer &&
         std::isdigit(static_cast<unsigned char>(address[address.size() - 1 - digits])) != 0) {
    ++digits;
  }
  if (digits < kTrailer) {
    return "at GASLENGTH " + std::to_string(width) + " an address string has " +
           std::to_string(expected) + " characters and ends in 5 digits (target, string length, " +
           "element size); this one has " + std::to_string(address.size()) + " and ends in " +
           std::to_string(digits) + " digit" + (digits == 1 ? "" : "s");
  }
  std::string part = address.substr(0, address.size() - kTrailer);
  const std::size_t columns = part.size();
  while (!part.empty() && part.back() == ' ') part.pop_back();
  if (part.size() > w) {
    return "address part " + Quote(part) + " has " + std::to_string(part.size()) +
           " characters; GASLENGTH is " + std::to_string(width) +
           ": set GASLENGTH=" + std::to_string(part.size()) + " or shorten it";
  }
  const std::string padded = "address part " + Quote(part) + " is padded to " +
                             std::to_string(columns) + " columns; GASLENGTH is " +
                             std::to_string(width) + ": ";
  if (columns > w) {
    return padded + "set GASLENGTH=" + std::to_string(columns) + " or pad it to " +
           std::to_string(width) + " columns";
  }
  return padded + "pad it with blanks to " + std::to_string(width) + " columns";
}

std::string MultipleExplained(const std::string& address, int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  const int length = std::stoi(Field(address, w + 2, 2));
  const int size = std::stoi(Field(address, w + 4, 1));
  const int lower = length / size * size;
  const int upper = lower + size;
  std::string nearest = std::to_string(lower);
  if (upper <= static_cast<int>(ZEL_MAX_STRING_LENGTH)) nearest += " or " + std::to_string(upper);
  return "the string length " + std::to_string(length) + " is no multiple of the element size " +
         std::to_string(size) + ": the nearest lengths are " + nearest;
}

}  // namespace

std::string RefusalExplained(const std::string& message, const std::string& address,
                             int32_t width) {
  if (width < 0 || width > static_cast<int32_t>(ZEL_GAS_LENGTH_MAX)) {
    return "the instance's GASLENGTH " + std::to_string(width) + " is outside 0 to 31";
  }
  const auto w = static_cast<std::size_t>(width);
  if (Has(message, "illegal length addr. string")) return LengthExplained(address, width);
  if (Has(message, "illegal ZEL number")) {
    return "the target " + Quote(Field(address, w, 2)) + " (columns " + std::to_string(w + 1) +
           " and " + std::to_string(w + 2) + ") is not 00 to 15";
  }
  if (Has(message, "illegal string length")) {
    return "the string length " + Quote(Field(address, w + 2, 2)) + " (columns " +
           std::to_string(w + 3) + " and " + std::to_string(w + 4) + ") is not 00 to 80";
  }
  if (Has(message, "illegal # bytes of memtype")) {
    return "the element size " + Quote(Field(address, w + 4, 1)) + " (the last column) is not " +
           "1, 2 or 4, the element sizes allowed";
  }
  if (Has(message, "strlen must be * of # bytes")) return MultipleExplained(address, width);
  if (Has(message, "parse error on ZEL")) {
    return "the target driver rejects the address part: it is not in that driver's syntax";
  }
  return "";
}

std::string AddressPartDoubt(const std::string& part) {
  if (part.empty()) return "the address part is empty: the target receives ''";
  for (std::size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c < 0x20 || c == 0x7F) {
      return "the address part " + Quote(part) + " holds " +
             (c == '\t' ? std::string("a tab") : "a control character") + " at column " +
             std::to_string(i + 1) + ": the target receives it as it stands";
    }
  }
  return "";
}

}  // namespace zelhost

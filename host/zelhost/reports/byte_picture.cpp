// The SVG of a transfer.
#include "zelhost/reports/byte_picture.h"

#include <algorithm>
#include <cstdio>

#include "zelhost/reports/html_text.h"
#include "zelstr/host_interface.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

constexpr uint32_t kPerRow = 16;
constexpr int kLeft = 64;   // room for the row labels
constexpr int kPitch = 34;  // one byte's column
constexpr int kBox = 30;
constexpr int kRowHeight = 132;

std::string Hex(uint8_t byte) {
  char two[3];
  std::snprintf(two, sizeof(two), "%02X", byte);
  return two;
}

std::string Number(int value) { return std::to_string(value); }

// Exchanges the pieces of step bytes (2: the bytes of a unit, 4: the halves of a group) in
// data and in positions alike, up to and including the piece that holds data's first NUL.
void Exchange(uint8_t* data, uint8_t* positions, std::size_t step) {
  const std::size_t half = step / 2;
  for (std::size_t at = 0; at < ZEL_MAX_STRING_LENGTH; at += step) {
    bool nul = false;
    for (std::size_t i = 0; i < step; ++i) nul = nul || data[at + i] == 0;
    for (std::size_t i = 0; i < half; ++i) {
      std::swap(data[at + i], data[at + half + i]);
      std::swap(positions[at + i], positions[at + half + i]);
    }
    if (nul) return;
  }
}

std::string Box(int x, int y, const std::string& cssClass, const std::string& title,
                const std::string& label) {
  return "<g class=\"" + cssClass + "\"><title>" + HtmlText(title) + "</title><rect x=\"" +
         Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(kBox) + "\" height=\"24\"/>" +
         "<text x=\"" + Number(x + kBox / 2) + "\" y=\"" + Number(y + 16) +
         "\" text-anchor=\"middle\">" + label + "</text></g>";
}

// A printable ASCII character for under a host byte; "" otherwise.
std::string Character(uint8_t byte) {
  if (byte < 0x20 || byte >= 0x7F) return "";
  return HtmlText(std::string(1, static_cast<char>(byte)));
}

}  // namespace

void ExchangedFrom(const uint8_t* data, uint32_t elementSize, unsigned swapCode, bool toHost,
                   uint8_t (&from)[ZEL_MAX_STRING_LENGTH]) {
  uint8_t buffer[ZEL_MAX_STRING_LENGTH];
  std::copy(data, data + ZEL_MAX_STRING_LENGTH, buffer);
  for (uint32_t i = 0; i < ZEL_MAX_STRING_LENGTH; ++i) from[i] = static_cast<uint8_t>(i);
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(elementSize, swapCode);
  // Toward the host the words are exchanged first, toward the target the bytes.
  if (toHost && exchanges.swapWords) Exchange(buffer, from, 4);
  if (exchanges.swapBytes) Exchange(buffer, from, 2);
  if (!toHost && exchanges.swapWords) Exchange(buffer, from, 4);
}

std::string BytePicture(const PictureFacts& facts) {
  const uint32_t length = std::min(facts.length, ZEL_MAX_STRING_LENGTH);
  if (length == 0) return "";
  // Which target byte each host byte comes from, as the exchanges ran on these bytes: a
  // read's run on what the target gave, a write's on the host's buffer.
  uint8_t data[ZEL_MAX_STRING_LENGTH] = {};
  uint8_t from[ZEL_MAX_STRING_LENGTH];
  if (facts.layout) {
    std::fill(data, data + ZEL_MAX_STRING_LENGTH, 1);  // no NUL: the exchanges run throughout
    ExchangedFrom(data, facts.size, facts.swapCode, true, from);
  } else if (facts.write) {
    std::copy_n(facts.host.begin(), std::min<std::size_t>(facts.host.size(), sizeof(data)), data);
    uint8_t toTarget[ZEL_MAX_STRING_LENGTH];
    ExchangedFrom(data, facts.size, facts.swapCode, false, toTarget);
    for (uint32_t j = 0; j < ZEL_MAX_STRING_LENGTH; ++j)
      from[toTarget[j]] = static_cast<uint8_t>(j);
  } else {
    std::copy_n(facts.target.begin(), std::min<std::size_t>(facts.target.size(), sizeof(data)),
                data);
    ExchangedFrom(data, facts.size, facts.swapCode, true, from);
  }
  const uint32_t rows = (length + kPerRow - 1) / kPerRow;
  const int width = kLeft + static_cast<int>(kPerRow) * kPitch;
  const int height = static_cast<int>(rows) * kRowHeight;
  std::string svg = "<svg class=\"bytes\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " +
                    Number(width) + " " + Number(height) + "\" role=\"img\">";
  for (uint32_t row = 0; row < rows; ++row) {
    const int top = static_cast<int>(row) * kRowHeight;
    svg += "<text class=\"label\" x=\"0\" y=\"" + Number(top + 16) + "\">target</text>";
    svg += "<text class=\"label\" x=\"0\" y=\"" + Number(top + 88) + "\">host</text>";
    const uint32_t first = row * kPerRow;
    const uint32_t last = std::min(length, first + kPerRow);
    for (uint32_t i = first; i < last; ++i) {
      const int x = kLeft + static_cast<int>(i - first) * kPitch;
      if (facts.layout) {
        svg += Box(x, top, "target", "target byte " + std::to_string(i), std::to_string(i));
      } else if (i < facts.target.size()) {
        svg += Box(x, top, "target", "target byte " + std::to_string(i), Hex(facts.target[i]));
      }
    }
    for (uint32_t k = first; k < last; ++k) {
      const int x = kLeft + static_cast<int>(k - first) * kPitch;
      const uint32_t source = from[k];
      const bool filled = facts.layout || source < facts.target.size();
      if (filled) {
        const int sourceX = kLeft + static_cast<int>(source - first) * kPitch + kBox / 2;
        const int hostX = x + kBox / 2;
        svg += "<line class=\"" + std::string(source == k ? "kept" : "moved") + "\" x1=\"" +
               Number(sourceX) + "\" y1=\"" + Number(top + 24) + "\" x2=\"" + Number(hostX) +
               "\" y2=\"" + Number(top + 70) + "\"/>" + "<polygon class=\"" +
               std::string(source == k ? "kept" : "moved") + "\" points=\"" + Number(hostX - 4) +
               "," + Number(top + 66) + " " + Number(hostX + 4) + "," + Number(top + 66) + " " +
               Number(hostX) + "," + Number(top + 72) + "\"/>";
      }
      const uint8_t byte = k < facts.host.size() ? facts.host[k] : 0;
      if (facts.layout) {
        svg +=
            Box(x, top + 72, "host",
                "host byte " + std::to_string(k) + ", from target byte " + std::to_string(source),
                std::to_string(source));
        continue;
      }
      if (filled) {
        svg +=
            Box(x, top + 72, "host",
                "host byte " + std::to_string(k) + ", from target byte " + std::to_string(source),
                Hex(byte));
      } else {
        svg += Box(x, top + 72, "unfilled",
                   "host byte " + std::to_string(k) + ": the target did not fill it",
                   k < facts.host.size() ? Hex(byte) : "");
      }
      svg += "<text class=\"char\" x=\"" + Number(x + kBox / 2) + "\" y=\"" + Number(top + 116) +
             "\" text-anchor=\"middle\">" + (filled ? Character(byte) : std::string("&#8212;")) +
             "</text>";
    }
  }
  return svg + "</svg>";
}

}  // namespace zelhost

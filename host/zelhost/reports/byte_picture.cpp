// The SVG of a transfer.
#include "zelhost/reports/byte_picture.h"

#include <algorithm>

namespace zelhost {
namespace {

// Each row holds 16 bytes, so the row count is the length divided by 16, rounded up. For example,
// a length of 20 gives 2 rows, and the second row holds bytes 16 to 19.
constexpr uint32_t kPerRow = 16;
constexpr int kLeft = 64;   // room for the row labels
// With a 34-pixel pitch and a 30-pixel box, each pair of boxes has a 4-pixel gap between them. A
// byte in column c starts at x = 64 + 34c, so column 3 starts at 166.
constexpr int kPitch = 34;  // one byte's column
constexpr int kBox = 30;
// The parts of a row sit at these offsets from the row's top: the target boxes at 0–24, the arrows
// at 24–72, the host boxes at 72–96 and the characters on a baseline at 116. The rest of the 132
// pixels is the gap before the next row.
constexpr int kRowHeight = 132;

Markup Hex(uint8_t byte) { return HtmlText(HexBytes({byte})); }

Markup Number(int value) { return HtmlText(std::to_string(value)); }

// Draws a 30×24 rectangle that shows the title as a tooltip, with the label centred at x+15.
// cssClass is inserted as markup without escaping, and each caller here passes a literal.
Markup Box(int x, int y, const Markup& cssClass, const std::string& title, const Markup& label) {
  return Markup("<g class=\"") + cssClass + "\"><title>" + HtmlText(title) + "</title><rect x=\"" +
         Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(kBox) + "\" height=\"24\"/>" +
         "<text x=\"" + Number(x + kBox / 2) + "\" y=\"" + Number(y + 16) +
         "\" text-anchor=\"middle\">" + label + "</text></g>";
}

// A printable ASCII character for under a host byte; nothing otherwise.
Markup Character(uint8_t byte) {
  // Only bytes from 0x20 to 0x7E get a character. Control bytes, 0x7F and bytes above it get an
  // empty label.
  if (byte < 0x20 || byte >= 0x7F) return Markup();
  return HtmlText(std::string(1, static_cast<char>(byte)));
}

// A line from a target byte's column to a host byte's, with its arrow head.
Markup Arrow(bool kept, int fromX, int toX, int top) {
  // An arrow is "kept" when the host byte comes from the same index in the target. This lets
  // styling tell bytes that stayed in place from exchanged ones.
  const Markup kind = kept ? Markup("kept") : Markup("moved");
  // The line runs from the bottom of the target box (top+24) to top+70. The arrow head has its
  // base at top+66 and its tip at top+72, which is the top edge of the host box.
  return Markup("<line class=\"") + kind + "\" x1=\"" + Number(fromX) + "\" y1=\"" +
         Number(top + 24) + "\" x2=\"" + Number(toX) + "\" y2=\"" + Number(top + 70) + "\"/>" +
         "<polygon class=\"" + kind + "\" points=\"" + Number(toX - 4) + "," + Number(top + 66) +
         " " + Number(toX + 4) + "," + Number(top + 66) + " " + Number(toX) + "," +
         Number(top + 72) + "\"/>";
}

}  // namespace

Markup BytePicture(const ByteMap& map) {
  // The length is capped at ZEL_MAX_STRING_LENGTH. A length of zero yields empty markup rather
  // than an empty svg element.
  const uint32_t length = std::min(map.length, ZEL_MAX_STRING_LENGTH);
  if (length == 0) return Markup();
  const uint32_t rows = (length + kPerRow - 1) / kPerRow;
  // The width always covers a full row of 16 columns, even when the last row is partial: 64 +
  // 16×34 = 608.
  const int width = kLeft + static_cast<int>(kPerRow) * kPitch;
  const int height = static_cast<int>(rows) * kRowHeight;
  Markup svg = Markup("<svg class=\"bytes\" xmlns=\"http://www.w3.org/2000/svg\" width=\"") +
               Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " +
               Number(width) + " " + Number(height) + "\" role=\"img\">";
  for (uint32_t row = 0; row < rows; ++row) {
    const int top = static_cast<int>(row) * kRowHeight;
    svg += Markup("<text class=\"label\" x=\"0\" y=\"") + Number(top + 16) + "\">target</text>";
    svg += Markup("<text class=\"label\" x=\"0\" y=\"") + Number(top + 88) + "\">host</text>";
    const uint32_t first = row * kPerRow;
    const uint32_t last = std::min(length, first + kPerRow);
    for (uint32_t i = first; i < last; ++i) {
      const int x = kLeft + static_cast<int>(i - first) * kPitch;
      const std::string title = "target byte " + std::to_string(i);
      // A layout map shows indices instead of byte values. Without a layout, a target box is drawn
      // only where the target holds a byte at i, so a short target leaves blank columns.
      if (map.layout) {
        svg += Box(x, top, "target", title, HtmlText(std::to_string(i)));
      } else if (i < map.target.size()) {
        svg += Box(x, top, "target", title, Hex(map.target[i]));
      }
    }
    for (uint32_t k = first; k < last; ++k) {
      const int x = kLeft + static_cast<int>(k - first) * kPitch;
      // map.from is read for every k below length, so it must have at least length entries.
      const uint32_t source = map.from[k];
      const bool filled = map.layout || source < map.target.size();
      if (filled) {
        // The start x is computed relative to this row's first byte, so it relies on the source
        // lying in the same row. For example, with k=18, source=19 and first=16, the line runs
        // from x=181 to x=147.
        svg += Arrow(source == k, kLeft + static_cast<int>(source - first) * kPitch + kBox / 2,
                     x + kBox / 2, top);
      }
      // A host index past the end of map.host reads as 0.
      const uint8_t byte = k < map.host.size() ? map.host[k] : 0;
      const std::string from =
          "host byte " + std::to_string(k) + ", from target byte " + std::to_string(source);
      // A layout picture shows the source index in the host box and has no character line; the
      // continue skips that line.
      if (map.layout) {
        svg += Box(x, top + 72, "host", from, HtmlText(std::to_string(source)));
        continue;
      }
      if (filled) {
        svg += Box(x, top + 72, "host", from, Hex(byte));
      } else {
        // A host box the target left unfilled still shows the host's own byte if it has one, and
        // its character cell shows an em dash.
        svg += Box(x, top + 72, "unfilled",
                   "host byte " + std::to_string(k) + ": the target did not fill it",
                   k < map.host.size() ? Hex(byte) : Markup());
      }
      svg += Markup("<text class=\"char\" x=\"") + Number(x + kBox / 2) + "\" y=\"" +
             Number(top + 116) + "\" text-anchor=\"middle\">" +
             (filled ? Character(byte) : Markup("&#8212;")) + "</text>";
    }
  }
  return svg + "</svg>";
}

}  // namespace zelhost

// The picture of a device's memory as a survey read it.
#include "zelhost/reports/memory_picture.h"

#include <algorithm>
#include <map>

#include "zelhost/survey/survey_ranges.h"

namespace zelhost {
namespace {

// A row is 160 units of 4 pixels, so a picture is 110 + 640 = 750 pixels wide.
constexpr uint32_t kPerRow = 160;  // units a row
constexpr uint32_t kCell = 4;      // a unit's width, in pixels
constexpr uint32_t kRow = 10;      // a row's height, its gap included
constexpr uint32_t kLabel = 110;   // the width of the rows' labels

// The order of these values indexes kClasses and kWords. kUnread's empty entries are never drawn.
enum Holds : uint8_t { kUnread, kZeros, kValues, kText, kRefused };

const char* const kClasses[] = {"", "zero", "value", "text", "refused"};
const char* const kWords[] = {"", "zeros", "values", "text", "refused"};

struct Group {
  // Starting at the largest value lets extend's first std::min set the real first unit.
  uint32_t first = UINT32_MAX;  // the first unit drawn
  std::vector<uint8_t> holds;   // from first on
  void Mark(uint32_t unit, Holds what) {
    if (unit < first || unit - first >= holds.size()) return;
    // A text wins over the values it is made of.
    uint8_t& cell = holds[unit - first];
    // The first mark a unit gets stays; only a text overwrites. Read runs are marked before
    // refused ones, so a unit that is both shows as read.
    if (what == kText || cell == kUnread) cell = what;
  }
};

using Key = std::pair<uint32_t, uint32_t>;  // area, block

}  // namespace

// Four passes over one map keyed by area and block. First, each group's extent is found from read
// and refused runs. Then its cells are marked from the runs. Then the texts are marked on top.
// Finally the groups are drawn in key order, each as rows of 160 units from its first unit.
Markup MemoryPicture(const OrlKindFacts& kind, const SweepResult& sweep,
                     const std::vector<SurveyText>& texts, std::size_t device) {
  std::map<Key, Group> groups;
  std::map<Key, uint32_t> ends;
  // A group spans from the least start to the greatest end over all runs with its key. Runs of 20
  // units at 100 and of 10 at 150 give 60 cells from 100; cells 120 to 149 stay unread.
  const auto extend = [&](const OrlPlace& place, uint32_t units) {
    const Key key{place.area, place.block};
    Group& group = groups[key];
    group.first = std::min(group.first, place.start);
    ends[key] = std::max(ends[key], place.start + units);
  };
  for (const MemoryRun& run : sweep.runs) {
    extend(run.place, static_cast<uint32_t>(run.bytes.size() / kind.unitBytes));
  }
  for (const RefusedRun& run : sweep.refused) extend(run.place, run.units);
  // The cells are sized only once every run's extent is known.
  for (auto& [key, group] : groups) group.holds.assign(ends[key] - group.first, kUnread);
  for (const MemoryRun& run : sweep.runs) {
    Group& group = groups[{run.place.area, run.place.block}];
    for (std::size_t unit = 0; unit * kind.unitBytes < run.bytes.size(); ++unit) {
      const auto begin = run.bytes.begin() + static_cast<long>(unit * kind.unitBytes);
      // A unit counts as zeros only when all of its bytes are zero.
      const bool zeros =
          std::all_of(begin, begin + kind.unitBytes, [](uint8_t b) { return b == 0; });
      group.Mark(run.place.start + static_cast<uint32_t>(unit), zeros ? kZeros : kValues);
    }
  }
  for (const RefusedRun& run : sweep.refused) {
    Group& group = groups[{run.place.area, run.place.block}];
    for (uint32_t unit = 0; unit < run.units; ++unit) group.Mark(run.place.start + unit, kRefused);
  }
  for (const SurveyText& text : texts) {
    // Only texts of this device that fall in a group the sweep read are marked.
    if (text.device != device) continue;
    const auto found = groups.find({text.at.area, text.at.block});
    if (found == groups.end()) continue;
    // With a header, 2 / unitBytes units before the text's start are marked too. That is one unit
    // when units are 2 bytes, and none when they are wider.
    const uint32_t header = text.found.layout.header ? 2 / kind.unitBytes : 0;
    // The byte count is rounded up to whole units: 5 bytes in 2-byte units is 3 units.
    const uint32_t units =
        static_cast<uint32_t>((text.found.bytes + kind.unitBytes - 1) / kind.unitBytes);
    for (uint32_t unit = text.at.start - header; unit < text.at.start + units; ++unit) {
      found->second.Mark(unit, kText);
    }
  }
  uint32_t rows = 0;
  for (const auto& [key, group] : groups) {
    // Each group takes its size divided by 160, rounded up; 400 units take 3 rows.
    rows += static_cast<uint32_t>((group.holds.size() + kPerRow - 1) / kPerRow);
  }
  const uint32_t width = kLabel + kPerRow * kCell;
  // The two extra rows hold the legend and a gap; group rows start at row 2.
  const uint32_t height = kRow * (rows + 2);
  Markup svg = Markup("<svg class=\"memory\" xmlns=\"http://www.w3.org/2000/svg\" width=\"") +
               HtmlNumber(width) + "\" height=\"" + HtmlNumber(height) + "\" viewBox=\"0 0 " +
               HtmlNumber(width) + " " + HtmlNumber(height) + "\" role=\"img\">";
  // The legend, on the first row.
  uint32_t x = kLabel;
  // The legend shows four swatches 80 pixels apart, in this order.
  for (const Holds what : {kText, kValues, kZeros, kRefused}) {
    svg += Markup("<rect class=\"") + HtmlText(kClasses[what]) + "\" x=\"" + HtmlNumber(x) +
           "\" y=\"0\" width=\"8\" height=\"8\"/><text class=\"label\" x=\"" + HtmlNumber(x + 11) +
           "\" y=\"8\">" + HtmlText(kWords[what]) + "</text>";
    x += 80;
  }
  uint32_t row = 2;
  for (const auto& [key, group] : groups) {
    for (uint32_t from = 0; from < group.holds.size(); from += kPerRow, ++row) {
      const uint32_t y = row * kRow;
      OrlPlace first{key.first, key.second, group.first + from, 0};
      // Each row's label names its first unit.
      svg += Markup("<text class=\"label\" x=\"0\" y=\"") + HtmlNumber(y + 8) + "\">" +
             HtmlText(UnitsText(kind, first, 1)) + "</text>";
      const uint32_t to =
          std::min<uint32_t>(from + kPerRow, static_cast<uint32_t>(group.holds.size()));
      // A run of equal cells becomes one rect with a title naming its units and their kind. Five
      // zero cells make one rect 20 pixels wide. Unread runs are skipped and stay blank.
      for (uint32_t at = from; at < to;) {
        const uint8_t what = group.holds[at];
        uint32_t end = at + 1;
        while (end < to && group.holds[end] == what) ++end;
        if (what != kUnread) {
          OrlPlace stretch{key.first, key.second, group.first + at, 0};
          svg += Markup("<rect class=\"") + HtmlText(kClasses[what]) + "\" x=\"" +
                 HtmlNumber(kLabel + (at - from) * kCell) + "\" y=\"" + HtmlNumber(y) +
                 "\" width=\"" + HtmlNumber((end - at) * kCell) + "\" height=\"8\"><title>" +
                 HtmlText(UnitsText(kind, stretch, end - at) + ": " + kWords[what]) +
                 "</title></rect>";
        }
        at = end;
      }
    }
  }
  return svg + "</svg>";
}

}  // namespace zelhost

// What zelhost asks of the kinds' rows.
#include "zelhost/session/target_kinds.h"

#include <vector>

namespace zelhost {
namespace {

// The kinds that a URL names, in the stand-in's order, grouped by the document that explains
// them.
std::vector<std::vector<const OrlKindFacts*>> KindsByDocument() {
  // Kinds come in OrlKindAt order until it returns null, and kinds with no scheme are skipped. A
  // new group starts whenever a kind's doc differs from that of the current group's first kind, so
  // only adjacent kinds share a group: docs A, A, B, A give three groups.
  std::vector<std::vector<const OrlKindFacts*>> groups;
  for (uint32_t index = 0; const OrlKindFacts* kind = OrlKindAt(index); ++index) {
    if (kind->scheme == nullptr) continue;
    if (groups.empty() || std::string(groups.back().front()->doc) != kind->doc) {
      groups.emplace_back();
    }
    groups.back().push_back(kind);
  }
  return groups;
}

}  // namespace

const OrlKindFacts* KindOfTarget(uint32_t target) { return OrlKindOf(OrlSimTargetKind(target)); }

const OrlKindFacts* KindOfUrl(const std::string& url) { return OrlKindOfUrl(url.c_str()); }

const OrlKindFacts* KindServing(const OrlSimCall& call) { return OrlKindOf(call.served.kind); }

std::optional<OrlPlace> PlaceOf(const OrlKindFacts& kind, const std::string& address) {
  OrlPlace place{};
  // place starts zeroed, and a readAddress result of 0 means the text is no address of this kind.
  if (kind.readAddress(address.c_str(), &place) == 0) return std::nullopt;
  return place;
}

std::string AddressOf(const OrlKindFacts& kind, const OrlPlace& place) {
  char text[64];
  // The address is written into a 64-character buffer; a writeAddress result of 0 gives "".
  return kind.writeAddress(&place, text, sizeof(text)) != 0 ? text : "";
}

const OrlForm& FormOf(const OrlKindFacts& kind, const OrlPlace& place) {
  // A form index beyond formCount falls back to form 0, so the kind needs at least one form row.
  return kind.forms[place.form < kind.formCount ? place.form : 0];
}

std::optional<uint32_t> FormMoving(const OrlKindFacts& kind, uint32_t bytes, int32_t byteOfUnit) {
  // The first form by index that matches both the element size and the byte choice wins.
  for (uint32_t form = 0; form < kind.formCount; ++form) {
    const OrlForm& row = kind.forms[form];
    if (row.elementBytes == bytes && row.byteOfUnit == byteOfUnit) return form;
  }
  return std::nullopt;
}

bool BlockFits(const OrlKindFacts& kind, const OrlPlace& place, uint32_t count, uint32_t maxBytes) {
  const OrlForm& form = FormOf(kind, place);
  // Counts beyond any gate's are refused before they can overflow the sums below.
  if (count > maxBytes) return false;
  // The products are taken in 64 bits. A form with no units per element skips the area check.
  // Example: count 10, 2-byte elements, 1 unit each, start 95, area of 100 units: 20 bytes may fit
  // maxBytes, but 95 + 10 > 100 fails.
  const uint64_t units = uint64_t{count} * form.unitsPerElement;
  return uint64_t{count} * form.elementBytes <= maxBytes &&
         (units == 0 || place.start + units <= kind.units);
}

std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  std::string out;
  std::size_t lineLength = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // A line's first word is always placed, so a word longer than width stands alone. Width 10
    // turns "ab cde fghij" into "ab cde", then a break, since 6 + 1 + 5 > 10. The indent is not
    // counted in lineLength, and each extra blank yields an empty word that still adds a blank.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += "\n" + indent;
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    at = end + 1;
  }
  return out;
}

std::string UrlsHelp() {
  std::string help;
  for (const auto& group : KindsByDocument()) {
    std::string forms;
    for (const OrlKindFacts* kind : group) {
      // Forms in one group are joined by " or " and groups by ", or ". The family and doc come
      // from the group's first kind.
      forms += (forms.empty() ? "" : " or ") + std::string(kind->urlForm) + " (" +
               kind->urlDefaults + ")";
    }
    help += (help.empty() ? "" : ", or ") + forms + " for " + group.front()->family + " (" +
            group.front()->doc + ")";
  }
  return help;
}

std::string LiveBlocksHelp() {
  std::string help;
  for (const auto& group : KindsByDocument()) {
    // Only the first kind of each group is described here and in DevicesHelp.
    const OrlKindFacts& kind = *group.front();
    help += (help.empty() ? "" : ", or ") + std::string("COUNT ") + kind.unitWords +
            " at ADDRESS on " + kind.devices + " (" + kind.addressHint + "; " + kind.doc + ")";
  }
  return help;
}

std::string DevicesHelp() {
  std::string help;
  for (const auto& group : KindsByDocument()) {
    const OrlKindFacts& kind = *group.front();
    help += (help.empty() ? "" : " or ") + std::string(kind.devices) + " (" + kind.doc + ")";
  }
  return help;
}

std::string UrlSyntaxes(const std::string& lead) {
  std::string syntax;
  for (uint32_t index = 0; const OrlKindFacts* kind = OrlKindAt(index); ++index) {
    // Each kind with a scheme adds a leading bar, so the result starts with " | ", or is empty
    // when there is none.
    if (kind->scheme != nullptr) syntax += " | " + lead + kind->urlShort;
  }
  return syntax;
}

}  // namespace zelhost

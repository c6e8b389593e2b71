// Explaining gate address strings from the driver's own grammar.
#include "zelhost/analysis/gate_explained.h"

#include <algorithm>

#include "zelhost/session/target_kinds.h"
#include "zelhost/text/text_format.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

using zelstr::AddressFault;
using zelstr::AddressField;
using zelstr::GateAddress;

// A trailer field's name and the range the driver allows, as the messages print them; kFields is
// indexed 0 target, 1 string length, 2 element size, the same index FieldAt, FieldRead and
// FieldRefused take.
struct FieldName {
  const char* name;
  const char* range;
};

// The three trailer fields, in order.
const FieldName kFields[] = {
    {"target", "00 to 15"},
    {"string length", "00 to 80"},
    {"element size", "1, 2 or 4"},
};

// Runs the rules library's decoder on the whole string at the given width; every explanation below
// is built only from its fault and fields, so the texts follow the driver's grammar without edits
// here.
GateAddress Decode(const std::string& address, int32_t width) {
  return zelstr::DecodeGateAddress(address.c_str(), address.size(), width);
}

// 1-based columns, as an editor counts them.
std::string Columns(int32_t first, int32_t count) {
  // first is 0-based: Columns(3, 1) gives "column 4", Columns(3, 2) "columns 4 and 5", Columns(3,
  // 3) "columns 4 to 6".
  const std::string from = std::to_string(first + 1);
  if (count <= 1) return "column " + from;
  const std::string last = std::to_string(first + count);
  return "columns " + from + (count == 2 ? " and " : " to ") + last;
}

// False on an empty string, so a field of zero columns never counts as plain digits.
bool Digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// What the driver read of field number index: what its own columns hold and, where that is not
// plain digits, what it skipped, read and ran on into.
std::string FieldRead(const std::string& address, const AddressField& field, std::size_t index) {
  const std::string held = address.substr(static_cast<std::size_t>(field.column),
                                          static_cast<std::size_t>(field.digits));
  std::string text = "the " + std::string(kFields[index].name) + " " +
                     Columns(field.column, field.digits) +
                     (field.digits == 1 ? " holds " : " hold ") + Quote(held);
  // With nothing read, the field's from and end are not used.
  if (!field.read) return text + ": no number";
  const std::string taken = address.substr(static_cast<std::size_t>(field.from),
                                           static_cast<std::size_t>(field.end - field.from));
  // Plain digits read exactly from the field's own columns need no account of skipping or running
  // on.
  if (taken == held) return text;
  text += ": the driver ";
  if (field.from > field.column) {
    const std::string skipped = address.substr(static_cast<std::size_t>(field.column),
                                               static_cast<std::size_t>(field.from - field.column));
    // Only spaces give "blank" or "blanks"; a tab or other white space among the skipped
    // characters gives "white space".
    const bool blanks = skipped.find_first_not_of(' ') == std::string::npos;
    text += "skips the " + std::string(blanks ? "blank" : "white space") +
            (blanks && skipped.size() > 1 ? "s" : "") + " and ";
  }
  text += "reads " + Quote(taken) + " from " + Columns(field.from, field.end - field.from);
  // Only the first two fields have a next field to run into; the plural "s" is dropped when that
  // next field is the one-column element size.
  if (zelstr::RanOn(field) && index + 1 < 3) {
    text += ", running on into the " + std::string(kFields[index + 1].name) + "'s column";
    text += index + 1 == 2 ? "" : "s";
  }
  return text;
}

// A field out of range or unread: its plain digits named with their columns, or what the
// driver made of what they hold.
std::string FieldRefused(const std::string& address, const AddressField& field, std::size_t index) {
  const FieldName& name = kFields[index];
  const std::string held = address.substr(static_cast<std::size_t>(field.column),
                                          static_cast<std::size_t>(field.digits));
  // Plain digits out of range are named directly; the element size is the only one-column field,
  // so it is "the last column" and gets the list of allowed sizes.
  if (Digits(held)) {
    const std::string where =
        field.digits == 1 ? "the last column" : Columns(field.column, field.digits);
    return "the " + std::string(name.name) + " " + Quote(held) + " (" + where + ") is not " +
           name.range + (field.digits == 1 ? ", the element sizes allowed" : "");
  }
  const std::string read = FieldRead(address, field, index);
  if (!field.read) return read + "; the " + name.name + " is " + name.range;
  const std::string taken = address.substr(static_cast<std::size_t>(field.from),
                                           static_cast<std::size_t>(field.end - field.from));
  // A reading with a minus sign is quoted as written instead of being printed from field.value.
  const bool negative = taken.find('-') != std::string::npos;
  return read + "; " + (negative ? Quote(taken) : std::to_string(field.value)) + " is not " +
         name.range;
}

// Maps 0, 1 and 2 to the trailer's fields in column order; any other index yields the element
// size.
const AddressField& FieldAt(const GateAddress& decoded, std::size_t index) {
  return index == 0 ? decoded.target : index == 1 ? decoded.stringLength : decoded.elementSize;
}

// Counts spaces only, not tabs: "AB  " gives 2, and a string of nothing but spaces gives its whole
// length.
std::size_t TrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

// The string is not width + 5 characters long: which part is too long or too short, and what
// to change, within widths of 0 to 31.
std::string LengthExplained(const std::string& address, int32_t width) {
  const std::size_t size = address.size();
  const std::size_t expected = static_cast<std::size_t>(width) + zelstr::kTrailerColumns;
  // First case: the string decodes once its trailing blanks are dropped. E.g. width 10, an address
  // whose first 15 characters decode, then 2 blanks: size 17, blanks 2, 17 - 2 equals expected, so
  // the advice is to remove them.
  const std::size_t blanks = TrailingBlanks(address);
  if (blanks > 0 && size - blanks == expected &&
      Decode(address.substr(0, expected), width).fault == AddressFault::kNone) {
    return "it ends in " + std::to_string(blanks) + " blank" + (blanks == 1 ? "" : "s") +
           " after its 5 digits: the address part is padded to GASLENGTH, the string is not; "
           "remove them";
  }
  const auto trailer = static_cast<std::size_t>(zelstr::kTrailerColumns);
  // Decoding just the last trailer columns at width 0 tells whether the string ends in a valid
  // trailer; if not, it cannot be split into address part and trailer, and the message counts its
  // trailing digits instead.
  const bool trailerDecodes =
      size >= trailer && Decode(address.substr(size - trailer), 0).fault == AddressFault::kNone;
  if (!trailerDecodes) {
    std::size_t digits = 0;
    // Counts consecutive digits from the end, at most the trailer's column count, so a string
    // ending in "1234X" ends in 0 digits.
    while (digits < size && digits < trailer && Digits(address.substr(size - 1 - digits, 1))) {
      ++digits;
    }
    return "at GASLENGTH " + std::to_string(width) + " an address string has " +
           std::to_string(expected) + " characters and ends in 5 digits (target, string length, " +
           "element size); this one has " + std::to_string(size) + " and ends in " +
           std::to_string(digits) + " digit" + (digits == 1 ? "" : "s");
  }
  // From here the trailer decodes, so everything before it is the address part; its blank padding
  // is trimmed to find the real text.
  const std::size_t columns = size - trailer;
  std::string part = address.substr(0, columns);
  while (!part.empty() && part.back() == ' ') part.pop_back();
  const auto w = static_cast<std::size_t>(width);
  const std::size_t widest = ZEL_GAS_LENGTH_MAX;
  const std::string gas = "GASLENGTH is " + std::to_string(width);
  // No width holds a part longer than ZEL_GAS_LENGTH_MAX, so only shortening is advised.
  if (part.size() > widest) {
    return "address part " + Quote(part) + " has " + std::to_string(part.size()) +
           " characters; no GASLENGTH fits, as it is 31 at most: shorten the address part to " +
           std::to_string(w) + " characters (" + gas + ")";
  }
  if (part.size() > w) {
    // The proposed width is the padded column count when that is itself a legal width, else the
    // trimmed length with padding to match. E.g. width 8, part "DB1.DBW20" (9 characters) padded
    // to 11 columns: fit 11, so "set GASLENGTH=11".
    const std::size_t fit = columns <= widest ? columns : part.size();
    return "address part " + Quote(part) + " has " + std::to_string(part.size()) + " characters" +
           (columns != part.size() ? ", padded to " + std::to_string(columns) + " columns" : "") +
           "; " + gas + ": set GASLENGTH=" + std::to_string(fit) +
           (fit != columns ? " and pad it to " + std::to_string(fit) + " columns" : "") +
           ", or shorten the address part to " + std::to_string(w) + " characters";
  }
  const std::string padded = "address part " + Quote(part) + " is padded to " +
                             std::to_string(columns) + " columns; " + gas + ": ";
  // The text fits the width and only its padding is off; raising GASLENGTH to the padded count is
  // offered only when that count is a legal width.
  if (columns > w && columns <= widest) {
    return padded + "set GASLENGTH=" + std::to_string(columns) + " or pad it to " +
           std::to_string(width) + " columns";
  }
  return padded + "pad it with blanks to " + std::to_string(width) + " columns";
}

std::string MultipleExplained(const std::string& address, const GateAddress& decoded) {
  const uint32_t length = decoded.stringLength.value;
  const uint32_t size = decoded.elementSize.value;
  // Integer division rounds the length down to a multiple of the size: length 7, size 4 gives 4
  // and 8, so "4 or 8"; the upper one is left out when it passes ZEL_MAX_STRING_LENGTH.
  const uint32_t lower = length / size * size;
  const uint32_t upper = lower + size;
  std::string nearest = std::to_string(lower);
  if (upper <= ZEL_MAX_STRING_LENGTH) nearest += " or " + std::to_string(upper);
  std::string text;
  // When the string length's two columns are not plain digits, what the driver read there is told
  // first, so the number in the message can be traced to its characters.
  if (!Digits(address.substr(static_cast<std::size_t>(decoded.stringLength.column), 2))) {
    text = FieldRead(address, decoded.stringLength, 1) + "; ";
  }
  return text + "the string length " + std::to_string(length) +
         " is no multiple of the element size " + std::to_string(size) +
         ": the nearest lengths are " + nearest;
}

// What a device's kind rejects in an address part: its syntax, or a block that does not fit.
std::string DeviceRejection(const OrlKindFacts& kind, const OrlSimCall& parse) {
  // An address the kind's PlaceOf cannot place is a syntax error; one it can place was refused for
  // its extent, so the count and the kind's last unit are named.
  if (!PlaceOf(kind, parse.address)) {
    return "the target driver rejects the address part: " + Quote(parse.address) + " is not " +
           kind.addressNoun + " (" + kind.addressSyntax + ")";
  }
  return "the target driver rejects the address part: " + std::to_string(parse.count) +
         " elements at " + Quote(parse.address) + " go beyond " + kind.lastUnit +
         ", or bring more than 80 bytes";
}

}  // namespace

std::string RefusalExplained(const std::string& address, int32_t width, const OrlSimCall* parse) {
  // A width outside 0 to ZEL_GAS_LENGTH_MAX is reported on its own, before any decoding at it.
  if (width < 0 || width > static_cast<int32_t>(ZEL_GAS_LENGTH_MAX)) {
    return "the instance's GASLENGTH " + std::to_string(width) + " is outside 0 to 31";
  }
  const GateAddress decoded = Decode(address, width);
  // Each decoder fault has its own explanation; the index given to FieldRefused selects the
  // field's name and range in kFields.
  switch (decoded.fault) {
    case AddressFault::kLength:
      return LengthExplained(address, width);
    case AddressFault::kTarget:
      return FieldRefused(address, decoded.target, 0);
    case AddressFault::kStringLength:
      return FieldRefused(address, decoded.stringLength, 1);
    case AddressFault::kElementSize:
      return FieldRefused(address, decoded.elementSize, 2);
    case AddressFault::kMultiple:
      return MultipleExplained(address, decoded);
    case AddressFault::kNone:
      break;
  }
  // The grammar accepted the string, so only the target driver can have refused it; with no call,
  // or a result other than a rejection, "" tells the caller the driver's message suffices.
  if (parse == nullptr || (parse->result & ORL_RESULT_MASK) != ORL_RESULT_REJECTED) return "";
  const OrlKindFacts* kind = KindServing(*parse);
  // An unknown kind, or one without a scheme, gets only the general sentence.
  if (kind != nullptr && kind->scheme != nullptr) return DeviceRejection(*kind, *parse);
  return "the target driver rejects the address part: it is not in that driver's syntax";
}

std::vector<AddressPiece> AddressPieces(const std::string& address, int32_t width) {
  const GateAddress decoded = Decode(address, width);
  // With a length fault no field positions are known, so the whole string is one unread piece.
  if (decoded.fault == AddressFault::kLength) {
    return {{address, "rest", "not width + 5 characters"}};
  }
  struct Field {
    std::size_t from;
    std::size_t to;
    const char* field;
    const char* title;
  };
  // A field's span runs from its first column to the farther of its own last column and where its
  // read ended, so a number that ran on covers the columns it read.
  const auto field = [](const AddressField& f, const char* name, const char* title) {
    return Field{static_cast<std::size_t>(f.column),
                 static_cast<std::size_t>(std::max(f.end, f.column + f.digits)), name, title};
  };
  std::vector<Field> fields = {{0, static_cast<std::size_t>(width), "part", "address part"}};
  // The target piece is listed when an address part precedes it or the driver read it; fields
  // after a target or string-length fault are left out.
  if (decoded.target.column > 0 || decoded.target.read) {
    fields.push_back(field(decoded.target, "target", "target number"));
  }
  if (decoded.fault != AddressFault::kTarget) {
    fields.push_back(field(decoded.stringLength, "length", "string length"));
    if (decoded.fault != AddressFault::kStringLength) {
      fields.push_back(field(decoded.elementSize, "size", "element size"));
    }
  }
  std::vector<AddressPiece> pieces;
  std::size_t at = 0;
  for (const Field& piece : fields) {
    // Starting no earlier than at keeps pieces from overlapping when a run-on field reaches into
    // the next; both ends are clamped to the string's size.
    const std::size_t from = std::max(at, std::min(piece.from, address.size()));
    const std::size_t to = std::min(piece.to, address.size());
    // Characters between the previous piece and this field become a "rest" piece, so every
    // character lands in exactly one piece.
    if (from > at) pieces.push_back({address.substr(at, from - at), "rest", ""});
    if (to > from) pieces.push_back({address.substr(from, to - from), piece.field, piece.title});
    at = std::max(at, to);
  }
  // Whatever follows the last field is marked as not read.
  if (at < address.size()) pieces.push_back({address.substr(at), "rest", "not read"});
  return pieces;
}

std::vector<AddressDoubt> AddressDoubts(const std::string& address, int32_t width) {
  std::vector<AddressDoubt> doubts;
  const GateAddress decoded = Decode(address, width);
  // Doubts concern accepted strings only; a refused one is explained by RefusalExplained.
  if (decoded.fault != AddressFault::kNone) return doubts;
  for (std::size_t index = 0; index < 3; ++index) {
    const AddressField& field = FieldAt(decoded, index);
    const std::string held = address.substr(static_cast<std::size_t>(field.column),
                                            static_cast<std::size_t>(field.digits));
    // Plain digits that stayed in their own columns were meant; a blank, sign, letter or run-on is
    // reported with the value the driver took.
    if (Digits(held) && !zelstr::RanOn(field)) continue;
    doubts.push_back({"trailer", FieldRead(address, field, index) + ": it takes " +
                                     kFields[index].name + " " + std::to_string(field.value) +
                                     "; write it as " +
                                     (field.digits == 2 ? "two digits" : "one digit")});
  }
  const std::string part = address.substr(0, decoded.partEnd);
  // An empty part is reported and ends the checks, as there are no characters to scan.
  if (part.empty()) {
    doubts.push_back({"address part", "the address part is empty: the target receives ''"});
    return doubts;
  }
  for (std::size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    // Below 0x20 or DEL counts as a control character; only the first one is reported, at its
    // 1-based column.
    if (c < 0x20 || c == 0x7F) {
      doubts.push_back(
          {"address part", "the address part " + Quote(part) + " holds " +
                               (c == '\t' ? std::string("a tab") : "a control character") +
                               " at column " + std::to_string(i + 1) +
                               ": the target receives it as it stands"});
      break;
    }
  }
  return doubts;
}

}  // namespace zelhost

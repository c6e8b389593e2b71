// JSON text written member by member, in the library's own layout.
#include "zelhost/reports/json_writer.h"

#include <charconv>

namespace zelhost {
namespace {

constexpr std::size_t kIndent = 2;

// A line end and the indent of depth.
void LineAt(std::size_t depth, std::string& out) {
  static constexpr char kLine[] =
      "\n                                                                ";
  const std::size_t blanks = kIndent * depth;
  // kLine is a line end followed by a row of blanks, so an indent that fits is written in one
  // append of its first 1 + blanks characters; at depth 3 that is the line end and 6 blanks. A
  // deeper indent is written as a line end and a separate run of blanks.
  if (blanks < sizeof(kLine) - 1) {
    out.append(kLine, 1 + blanks);
  } else {
    out += '\n';
    out.append(blanks, ' ');
  }
}

// How the library writes text: as it stands (kPlain), with a backslash before each quote mark
// and backslash (kEscaped), or otherwise (kOther: control characters, bytes above ASCII).
enum class TextKind { kPlain, kEscaped, kOther };

TextKind KindOf(std::string_view text) {
  TextKind kind = TextKind::kPlain;
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return TextKind::kOther;  // a char of 0x80 and above is negative
    // A quote mark or backslash only raises the kind to kEscaped; a control character or high byte
    // met later still returns kOther.
    if (c == '"' || c == '\\') kind = TextKind::kEscaped;
  }
  return kind;
}

}  // namespace

void AppendJson(const Json& value, std::size_t depth, std::string& out) {
  // The library's serializer, started at the depth's indent: what dump does from indent 0.
  nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                            Json::error_handler_t::replace);
  writer.dump(value, true, true, kIndent, static_cast<unsigned>(kIndent * depth));
}

// After a key, the value follows its ": " on the same line. The writer's first value gets nothing.
// Inside an object or array, each value but the first gets a comma, and every value gets a line
// break at the container's indent. For example, Object then Key("a") at depth 0 gives "{", then a
// line end, two blanks and "a": .
void JsonWriter::Place() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_ == 0) return;  // the writer's first value: its place is the caller's
  if (!empty_[open_ - 1]) out_ += ',';
  empty_[open_ - 1] = false;
  LineAt(depth_ + open_, out_);
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  // The flag is cleared first so that Place treats the key as a new member. Setting it again
  // afterwards keeps the value's Place from adding a separator.
  afterKey_ = false;
  Place();
  Quoted(key);
  out_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Begin(char opener, char closer) {
  Place();
  out_ += opener;
  if (open_ < kDeepest) {
    // The new container starts out empty, so End writes "{}" or "[]" without a line break, as the
    // library does.
    empty_[open_] = true;
    closers_[open_] = closer;
    ++open_;
  }
  return *this;
}

JsonWriter& JsonWriter::Object() { return Begin('{', '}'); }

JsonWriter& JsonWriter::Array() { return Begin('[', ']'); }

JsonWriter& JsonWriter::End() {
  if (open_ == 0) return *this;
  --open_;
  // After the decrement, open_ is the parent's count, so a closing brace that follows members
  // stands on its own line at the indent of its opening line.
  if (!empty_[open_]) LineAt(depth_ + open_, out_);
  out_ += closers_[open_];
  return *this;
}

JsonWriter& JsonWriter::Put(std::nullptr_t) {
  Place();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Put(bool value) {
  Place();
  out_ += value ? "true" : "false";
  return *this;
}

template <typename Integer>
JsonWriter& JsonWriter::Number(Integer value) {
  Place();
  // 24 characters hold every 64-bit integer, sign included.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), value);
  out_.append(digits, end.ptr);
  return *this;
}

JsonWriter& JsonWriter::Put(int value) { return Number(value); }
JsonWriter& JsonWriter::Put(unsigned value) { return Number(value); }
JsonWriter& JsonWriter::Put(long value) { return Number(value); }
JsonWriter& JsonWriter::Put(unsigned long value) { return Number(value); }
JsonWriter& JsonWriter::Put(long long value) { return Number(value); }
JsonWriter& JsonWriter::Put(unsigned long long value) { return Number(value); }

JsonWriter& JsonWriter::Put(double value) {
  Place();
  // A fraction goes through the library so that it prints with the same digits as dump.
  AppendJson(Json(value), depth_ + open_, out_);
  return *this;
}

void JsonWriter::Quoted(std::string_view text) {
  const TextKind kind = KindOf(text);
  if (kind == TextKind::kOther) {
    // Text with control characters or high bytes goes to the library, which escapes it to ASCII.
    // The depth is 0 because a string never breaks a line.
    AppendJson(Json(std::string(text)), 0, out_);
    return;
  }
  out_ += '"';
  if (kind == TextKind::kPlain) {
    out_.append(text);
  } else {
    for (const char c : text) {
      if (c == '"' || c == '\\') out_ += '\\';
      out_ += c;
    }
  }
  out_ += '"';
}

JsonWriter& JsonWriter::Put(std::string_view text) {
  Place();
  Quoted(text);
  return *this;
}

JsonWriter& JsonWriter::TextOrNull(std::string_view key, std::string_view text) {
  Key(key);
  return text.empty() ? Put(nullptr) : Put(text);
}

// Objects and arrays are written again through this writer, so their nesting counts in open_ and
// they indent at the writer's depth. Each scalar goes to its own Put.
JsonWriter& JsonWriter::Put(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      Object();
      for (const auto& member : value.items()) Member(member.key(), member.value());
      return End();
    case Json::value_t::array:
      Array();
      for (const Json& element : value) Put(element);
      return End();
    case Json::value_t::string:
      return Put(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
      return Put(value.get<long long>());
    case Json::value_t::number_unsigned:
      return Put(value.get<unsigned long long>());
    case Json::value_t::boolean:
      return Put(value.get<bool>());
    case Json::value_t::null:
      return Put(nullptr);
    // Anything else (a fraction or binary) is written by the library at the current indent, after
    // the value is placed here.
    default:  // a fraction, binary
      Place();
      AppendJson(value, depth_ + open_, out_);
      return *this;
  }
}

}  // namespace zelhost

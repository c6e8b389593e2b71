// Writes JSON text member by member, without building the document first: the rows that a
// report has by the hundred thousand (a gate of check, a request of run). The text is the
// library's own (indented by two blanks, "[]" and "{}" when empty, strings escaped to
// ASCII): strings of plain ASCII, integers, and the objects and arrays of a Json value are
// written here, a fraction or a string with other bytes by the library, at the writer's depth.
#ifndef ZELHOST_REPORTS_JSON_WRITER_H
#define ZELHOST_REPORTS_JSON_WRITER_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zelhost {

using Json = nlohmann::ordered_json;

// A Json value as the library prints it, indented by two blanks per level, standing at depth
// levels of a document (its lines after the first moved in by the depth).
void AppendJson(const Json& value, std::size_t depth, std::string& out);

class JsonWriter {
 public:
  // Appends to out; the first value stands at depth levels of a document.
  JsonWriter(std::string& out, std::size_t depth) : out_(out), depth_(depth) {}

  // An object or array as the next value; End closes the innermost one.
  JsonWriter& Object();
  JsonWriter& Array();
  JsonWriter& End();

  // The next member's name, in an object.
  JsonWriter& Key(std::string_view key);

  JsonWriter& Put(std::nullptr_t);
  JsonWriter& Put(bool value);
  JsonWriter& Put(int value);
  JsonWriter& Put(unsigned value);
  JsonWriter& Put(long value);
  JsonWriter& Put(unsigned long value);
  JsonWriter& Put(long long value);
  JsonWriter& Put(unsigned long long value);
  JsonWriter& Put(double value);
  JsonWriter& Put(std::string_view text);
  JsonWriter& Put(const std::string& text) { return Put(std::string_view(text)); }
  JsonWriter& Put(const char* text) { return Put(std::string_view(text)); }
  JsonWriter& Put(const Json& value);

  template <typename Value>
  JsonWriter& Member(std::string_view key, const Value& value) {
    Key(key);
    return Put(value);
  }
  // The member with text, or null where text is empty.
  JsonWriter& TextOrNull(std::string_view key, std::string_view text);

 private:
  static constexpr std::size_t kDeepest = 32;  // deeper than any report nests

  // Before a value: the separator and line break its place asks for.
  void Place();
  JsonWriter& Begin(char opener, char closer);
  // text as a JSON string, without placing it.
  void Quoted(std::string_view text);
  template <typename Integer>
  JsonWriter& Number(Integer value);

  std::string& out_;
  std::size_t depth_;
  std::size_t open_ = 0;       // objects and arrays begun and not ended
  bool empty_[kDeepest] = {};  // whether each open one has no member yet
  char closers_[kDeepest] = {};
  bool afterKey_ = false;  // a member's name was written; its value comes next
};

}  // namespace zelhost

#endif

// The pieces of the --json documents that every command shares.
#include "zelhost/json_output.h"

#include <cstdio>
#include <iostream>

namespace zelhost {

// Each byte becomes two uppercase hex digits, with single spaces between: {0x0A, 0xFF} gives "0A
// FF". Empty input gives "".
std::string HexString(const Bytes& bytes) {
  std::string hex;
  for (const uint8_t byte : bytes) {
    char text[4];
    std::snprintf(text, sizeof(text), "%02X", byte);
    hex += (hex.empty() ? "" : " ") + std::string(text);
  }
  return hex;
}

Json MessagesJson(const std::vector<DriverMessage>& messages) {
  Json list = Json::array();
  for (const DriverMessage& message : messages) {
    list.push_back({{"class", message.messageClass}, {"text", Escape(message.text)}});
  }
  return list;
}

Json WarningsJson(const Warnings& warnings) {
  Json shown = Json::array();
  // Shown warnings are listed in full. The unshown ones appear only as a count per kind, and total
  // is reported separately.
  for (const Warning& warning : warnings.Shown()) {
    shown.push_back({{"kind", warning.kind}, {"where", warning.where}, {"text", warning.text}});
  }
  Json notShown = Json::object();
  for (const auto& [kind, count] : warnings.Unshown()) notShown[kind] = count;
  return {{"shown", shown}, {"notShown", notShown}, {"total", warnings.Total()}};
}

namespace {

std::string Dump(const Json& value) {
  return value.dump(2, ' ', true, Json::error_handler_t::replace);
}

// A value dumped at the given depth of a document indented by two.
std::string Nested(const Json& value, std::size_t depth) {
  std::string text = Dump(value);
  const std::string indent(2 * depth, ' ');
  // Inserts the indent after every newline, and the step skips over the spaces just inserted. At
  // depth 2, every line after the first gains four spaces; the caller places the first line.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
       at += 1 + indent.size()) {
    text.insert(at + 1, indent);
  }
  return text;
}

}  // namespace

void PrintJson(const Json& document) { std::cout << Dump(document) << "\n"; }

StreamedDocument::StreamedDocument(const Json& head, const std::string& key) {
  std::string text = Dump(head);  // "{\n  ...\n}", or "{}"
  // Cuts the closing "\n}" so the head stays open: "{\n  \"a\": 1\n}" becomes "{\n  \"a\": 1". An
  // empty "{}" is cut to "{", and then no comma follows.
  text.resize(text.size() > 2 ? text.size() - 2 : 1);
  std::cout << text << (text.size() > 1 ? ",\n" : "\n") << "  " << Dump(Json(key)) << ": [";
}

void StreamedDocument::Add(const Json& element) {
  // Every element except the first is preceded by a comma. Elements sit at depth 2, inside the
  // array under key.
  std::cout << (empty_ ? "\n    " : ",\n    ") << Nested(element, 2);
  empty_ = false;
}

void StreamedDocument::Finish(const Json& tail) {
  std::cout << (empty_ ? "]" : "\n  ]");
  const std::string text = Dump(tail);
  // A tail of "{}" only closes the document. Otherwise the tail's opening brace is dropped and its
  // members follow a comma, ending with the tail's own closing brace.
  if (text.size() > 2) {
    std::cout << "," << text.substr(1);  // "\n  ...\n}"
  } else {
    std::cout << "\n}";
  }
  std::cout << "\n";
}

}  // namespace zelhost

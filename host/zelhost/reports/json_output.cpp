// The pieces of the --json documents that every command shares.
#include "zelhost/reports/json_output.h"

#include <cstdio>
#include <iostream>

namespace zelhost {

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

Json MoreMessagesJson(const std::vector<MoreMessages>& more) {
  Json list = Json::array();
  for (const MoreMessages& kind : more) {
    list.push_back(
        {{"class", kind.messageClass}, {"kind", Escape(kind.kind)}, {"count", kind.count}});
  }
  return list;
}

Json WarningsJson(const Warnings& warnings) {
  Json shown = Json::array();
  for (const Warning& warning : warnings.Shown()) {
    shown.push_back({{"kind", warning.kind}, {"where", warning.where}, {"text", warning.text}});
  }
  Json notShown = Json::object();
  for (const auto& [kind, count] : warnings.Unshown()) notShown[kind] = count;
  return {{"shown", shown}, {"notShown", notShown}, {"total", warnings.Total()}};
}

namespace {

constexpr int kIndent = 2;

// A value as the library prints it, indented by kIndent, its lines after the first moved in by
// depth levels so that it stands at that depth of a document. Line ends stand only between
// the library's tokens (a string holds its line ends as \n), so the moving touches no text.
std::string Dump(const Json& value, std::size_t depth = 0) {
  std::string text = value.dump(kIndent, ' ', true, Json::error_handler_t::replace);
  const std::string indent(kIndent * depth, ' ');
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
       at += 1 + indent.size()) {
    text.insert(at + 1, indent);
  }
  return text;
}

// Each member of an object as "KEY": VALUE at depth 1, after a line end and the indent.
void PrintMembers(const Json& object, const char* before) {
  const std::string indent(kIndent, ' ');
  for (const auto& member : object.items()) {
    std::cout << before << "\n"
              << indent << Dump(Json(member.key())) << ": " << Dump(member.value(), 1);
    before = ",";
  }
}

}  // namespace

void PrintJson(const Json& document) { std::cout << Dump(document) << "\n"; }

void PrintErrorJson(const std::string& command, const std::string& error) {
  PrintJson(
      {{"command", command}, {"version", ZELSTR_VERSION}, {"error", error}, {"exitStatus", 2}});
}

// The document's members are printed one by one, each by the library, and the array's
// elements as they come: the same text as PrintJson would give for the whole document.
StreamedDocument::StreamedDocument(const Json& head, const std::string& key) {
  std::cout << "{";
  PrintMembers(head, "");
  std::cout << (head.empty() ? "" : ",") << "\n"
            << std::string(kIndent, ' ') << Dump(Json(key)) << ": [";
}

void StreamedDocument::Add(const Json& element) {
  std::cout << (empty_ ? "\n" : ",\n") << std::string(2 * kIndent, ' ') << Dump(element, 2);
  empty_ = false;
}

void StreamedDocument::Finish(const Json& tail) {
  std::cout << (empty_ ? "]" : "\n" + std::string(kIndent, ' ') + "]");
  PrintMembers(tail, ",");
  std::cout << "\n}\n";
}

}  // namespace zelhost

// The pieces of the --json documents that every command shares.
#include "zelhost/reports/json_output.h"

#include <cctype>
#include <iostream>

namespace zelhost {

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

std::string JsonName(const std::string& words) {
  std::string name;
  bool first = true;
  bool start = true;
  for (const char c : words) {
    if (c == ' ') {
      first = false;
      start = true;
      continue;
    }
    const bool upper = !first && start;
    name += static_cast<char>(upper   ? std::toupper(static_cast<unsigned char>(c))
                              : first ? std::tolower(static_cast<unsigned char>(c))
                                      : c);
    start = false;
  }
  return name;
}

void PrintJson(const Json& document) {
  std::string text;
  AppendJson(document, 0, text);
  std::cout << text << "\n";
}

void PrintErrorJson(const std::string& command, const std::string& error) {
  PrintJson(
      {{"command", command}, {"version", ZELSTR_VERSION}, {"error", error}, {"exitStatus", 2}});
}

// The document is written by one writer: the members of head, the array's elements as they
// come, then the members of tail; the same text as PrintJson would give for the whole
// document. What is written goes out in pieces of kFlushAt bytes or more.
StreamedDocument::StreamedDocument(const Json& head, std::string_view key) {
  writer_.Object();
  for (const auto& member : head.items()) writer_.Member(member.key(), member.value());
  writer_.Key(key).Array();
}

JsonWriter& StreamedDocument::Element() {
  constexpr std::size_t kFlushAt = 64 * 1024;
  if (text_.size() >= kFlushAt) Flush();
  return writer_;
}

void StreamedDocument::Finish(const Json& tail) {
  writer_.End();
  for (const auto& member : tail.items()) writer_.Member(member.key(), member.value());
  writer_.End();
  text_ += '\n';
  Flush();
}

void StreamedDocument::Flush() {
  std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace zelhost

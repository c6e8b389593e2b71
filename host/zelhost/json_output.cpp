// The pieces of the --json documents that every command shares.
#include "zelhost/json_output.h"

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

Json WarningsJson(const Warnings& warnings) {
  Json shown = Json::array();
  for (const Warning& warning : warnings.Shown()) {
    shown.push_back({{"kind", warning.kind}, {"where", warning.where}, {"text", warning.text}});
  }
  Json notShown = Json::object();
  for (const auto& [kind, count] : warnings.Unshown()) notShown[kind] = count;
  return {{"shown", shown}, {"notShown", notShown}, {"total", warnings.Total()}};
}

void PrintJson(const Json& document) {
  std::cout << document.dump(2, ' ', true, Json::error_handler_t::replace) << "\n";
}

}  // namespace zelhost

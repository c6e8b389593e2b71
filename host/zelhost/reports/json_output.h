// zelhost's --json output: one document on standard output, built with nlohmann-json. Every
// text in it that came from input or from the driver is escaped as the text output escapes
// it (\xC3), so the document is plain ASCII; bytes are hex ("47 69 74").
#ifndef ZELHOST_REPORTS_JSON_OUTPUT_H
#define ZELHOST_REPORTS_JSON_OUTPUT_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zelhost/analysis/warnings.h"
#include "zelhost/session/host_session.h"

namespace zelhost {

using Json = nlohmann::ordered_json;

// "47 69 74": the bytes as hex, blank-separated.
std::string HexString(const Bytes& bytes);

// [{"class": 8, "text": "..."}, ...]
Json MessagesJson(const std::vector<DriverMessage>& messages);

// [{"class": 32, "kind": "illegal line", "count": 1976}, ...]: the messages beyond the kept ones.
Json MoreMessagesJson(const std::vector<MoreMessages>& more);

// {"shown": [{"kind", "where", "text"}, ...], "notShown": {"kind": count}, "total": n}
Json WarningsJson(const Warnings& warnings);

// Prints the document, indented, and a line end.
void PrintJson(const Json& document);

// The one document of a command that could not run: {"command", "version", "error",
// "exitStatus": 2}.
void PrintErrorJson(const std::string& command, const std::string& error);

// One JSON document on standard output, printed as it is made: the members of head, then an
// array under key whose elements come one by one, then the members of tail. The same text
// PrintJson would give for the whole document, without holding the array.
class StreamedDocument {
 public:
  StreamedDocument(const Json& head, const std::string& key);
  void Add(const Json& element);
  void Finish(const Json& tail);

 private:
  bool empty_ = true;
};

}  // namespace zelhost

#endif

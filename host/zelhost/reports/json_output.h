// zelhost's --json output: one document on standard output, in nlohmann-json's layout, its
// rows written by JsonWriter as they come. Every text in it that came from input or from the
// driver is escaped as the text output escapes it (\xC3), so the document is plain ASCII;
// bytes are hex ("47 69 74").
#ifndef ZELHOST_REPORTS_JSON_OUTPUT_H
#define ZELHOST_REPORTS_JSON_OUTPUT_H

#include <string>
#include <string_view>
#include <vector>

#include "zelhost/analysis/warnings.h"
#include "zelhost/reports/json_writer.h"
#include "zelhost/session/host_session.h"

namespace zelhost {

// [{"class": 8, "text": "..."}, ...]
Json MessagesJson(const std::vector<DriverMessage>& messages);

// [{"class": 32, "kind": "illegal line", "count": 1976}, ...]: the messages beyond the kept ones.
Json MoreMessagesJson(const std::vector<MoreMessages>& more);

// {"shown": [{"kind", "where", "text"}, ...], "notShown": {"kind": count}, "total": n}
Json WarningsJson(const Warnings& warnings);

// Words as a JSON name: "swap code" as "swapCode", "X2 string header" as "x2StringHeader".
std::string JsonName(const std::string& words);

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
  StreamedDocument(const Json& head, std::string_view key);
  // Where the array's next element is written: one value, whole, before the next call.
  JsonWriter& Element();
  void Finish(const Json& tail);

 private:
  void Flush();

  std::string text_;  // written and not yet printed
  JsonWriter writer_{text_, 0};
};

}  // namespace zelhost

#endif

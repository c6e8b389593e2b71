// zelhost's own warnings, kept apart from the driver's messages. Each has a kind; of one kind
// only the first ten are kept, and the rest are counted, so that a large input cannot flood
// the output.
#ifndef ZELHOST_ANALYSIS_WARNINGS_H
#define ZELHOST_ANALYSIS_WARNINGS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zelhost {

struct Warning {
  std::string kind;   // a short name: "set again", "no effect", ...
  std::string where;  // FILE:LINE, or what it is about
  std::string text;
};

class Warnings {
 public:
  static constexpr std::size_t kShownPerKind = 10;

  void Add(const std::string& kind, const std::string& where, const std::string& text);
  const std::vector<Warning>& Shown() const { return shown_; }
  // Kind -> how many of that kind were not kept.
  const std::map<std::string, std::size_t>& Unshown() const { return unshown_; }
  std::size_t Total() const { return total_; }

 private:
  std::vector<Warning> shown_;
  std::map<std::string, std::size_t> perKind_;
  std::map<std::string, std::size_t> unshown_;
  std::size_t total_ = 0;
};

}  // namespace zelhost

#endif

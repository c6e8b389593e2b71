// A line of progress on a terminal's standard error, written over itself as work goes on and
// removed when it ends; nothing at all where standard error is no terminal (a file, a pipe),
// so that what a script keeps never holds it.
#ifndef ZELHOST_REPORTS_PROGRESS_LINE_H
#define ZELHOST_REPORTS_PROGRESS_LINE_H

#include <chrono>
#include <string>

namespace zelhost {

class ProgressLine {
 public:
  // wanted: whether the command shows progress at all (not with --json or --quiet).
  explicit ProgressLine(bool wanted);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Whether it shows anything: where it does not, a caller need not make its text.
  bool Shown() const { return shown_; }
  // Shows text, at most a few times a second.
  void Show(const std::string& text);
  void Clear();

 private:
  bool shown_;
  std::size_t width_ = 0;  // of the line standing there
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace zelhost

#endif

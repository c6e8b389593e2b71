// A progress line on a terminal.
#include "zelhost/reports/progress_line.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
// Windows spelling of the terminal test; it asks whether the stream's file descriptor is a
// console.
#define ZELHOST_IS_TERMINAL(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
// POSIX spelling of the same test, on the descriptor behind the stdio stream.
#define ZELHOST_IS_TERMINAL(stream) (isatty(fileno(stream)) != 0)
#endif

namespace zelhost {
namespace {

// A terminal of 80 columns shows the line whole.
constexpr std::size_t kWidest = 79;

}  // namespace

// shown_ is fixed here: without a terminal on standard error, Show and Clear return at once for
// the object's whole life.
ProgressLine::ProgressLine(bool wanted) : shown_(wanted && ZELHOST_IS_TERMINAL(stderr)) {}

// Clearing on destruction removes a line still standing, so later output starts at column 0.
ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const std::string& text) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first line (width_ 0) is always drawn; a later one within 200 ms of the last draw is
  // dropped, not queued.
  if (width_ > 0 && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  std::string line = text.substr(0, kWidest);
  const std::size_t width = line.size();
  // Spaces cover the tail of a longer line before: 30 columns there and 12 now add 18 spaces.
  if (width < width_) line += std::string(width_ - width, ' ');
  std::cerr << "\r" << line << std::flush;
  width_ = width;
}

void ProgressLine::Clear() {
  if (!shown_ || width_ == 0) return;
  // Spaces blank the line, and the second carriage return puts the cursor back at its start.
  std::cerr << "\r" << std::string(width_, ' ') << "\r" << std::flush;
  width_ = 0;
}

}  // namespace zelhost

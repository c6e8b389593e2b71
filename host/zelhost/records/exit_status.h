// zelhost's exit status, a contract that scripts rely on: 0 all clean, 1 findings (a refused
// gate, a fault, a failed expectation), 2 the command could not run, 130 interrupted.
#ifndef ZELHOST_RECORDS_EXIT_STATUS_H
#define ZELHOST_RECORDS_EXIT_STATUS_H

#include <string>
#include <vector>

namespace zelhost {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kCannotRun = 2;
// Stopped by Ctrl-C or a termination request, with what was done so far (128 + SIGINT, as
// shells report it).
constexpr int kInterrupted = 130;

// An exit status with the reasons for it, as every printer shows it.
struct ExitStatus {
  int status = kClean;
  std::vector<std::string> reasons;  // "2 gates refused", "1 live read failed"; none when clean
};

// "0: clean", "1: findings", "2: could not run".
inline std::string StatusWords(int status) {
  switch (status) {
    case kClean:
      return "0: clean";
    case kFindings:
      return "1: findings";
    case kInterrupted:
      return "130: interrupted";
    default:
      return std::to_string(status) + ": could not run";
  }
}

}  // namespace zelhost

#endif

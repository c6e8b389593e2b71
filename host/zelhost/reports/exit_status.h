// zelhost's exit status, a contract that scripts rely on: 0 all clean, 1 findings (a refused
// gate, a fault, a failed expectation), 2 the command could not run.
#ifndef ZELHOST_REPORTS_EXIT_STATUS_H
#define ZELHOST_REPORTS_EXIT_STATUS_H

namespace zelhost {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kCannotRun = 2;

}  // namespace zelhost

#endif

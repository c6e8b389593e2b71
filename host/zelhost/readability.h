// How much a string reads like what plants store in string gates: upper-case labels, batch
// and lot numbers, dates, serial numbers, mixed text. The swap finder ranks the texts that
// the same bytes give under each element size and swap code by it.
#ifndef ZELHOST_READABILITY_H
#define ZELHOST_READABILITY_H

#include <string>

namespace zelhost {

// Higher reads better. Printable characters count for, control bytes against; characters of
// one class that form runs (letters with letters, digits with digits, separators between
// them) count for, a class change without a separator or a lower-case letter before an
// upper-case one counts against; common letter pairs count for.
int Readability(const std::string& text);

}  // namespace zelhost

#endif

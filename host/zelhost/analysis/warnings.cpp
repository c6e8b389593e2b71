// Keeping warnings, ten of a kind at most.
#include "zelhost/analysis/warnings.h"

namespace zelhost {

void Warnings::Add(const std::string& kind, const std::string& where, const std::string& text) {
  ++total_;
  if (++perKind_[kind] > kShownPerKind) {
    ++unshown_[kind];
    return;
  }
  shown_.push_back({kind, where, text});
}

}  // namespace zelhost

// A log of the last kSize entries of one kind, numbered from the last clear: the stand-in keeps
// its messages and its block calls in one each. The caller holds the stand-in's lock.
#ifndef ORLKIT_RING_LOG_H
#define ORLKIT_RING_LOG_H

#include <cstdint>

namespace orlkit {

template <typename Entry, uint32_t kSize>
class RingLog {
 public:
  // The slot of the next entry, counted as kept; the caller fills it in.
  Entry& Append() { return entries_[count_++ % kSize]; }
  uint32_t Count() const { return count_; }
  // Copies entry index (0 = first since the clear) into out; false, leaving out alone, when
  // it has been overwritten or is not there.
  bool At(uint32_t index, Entry& out) const {
    if (index >= count_ || count_ - index > kSize) return false;
    out = entries_[index % kSize];
    return true;
  }
  void Clear() { count_ = 0; }

 private:
  uint32_t count_ = 0;
  Entry entries_[kSize];
};

}  // namespace orlkit

#endif

// A log of kSize entries of one kind, numbered from the last clear: the stand-in keeps its
// messages and its block calls in one each. A ring keeps the last kSize entries (the calls);
// with Keep::kFirst the log keeps the first kSize and only counts the rest (the messages, so
// that the first of a flood, which say where it began, are never the ones lost). The caller
// holds the stand-in's lock.
#ifndef ORLKIT_RING_LOG_H
#define ORLKIT_RING_LOG_H

#include <cstdint>

namespace orlkit {

enum class Keep { kLast, kFirst };

template <typename Entry, uint32_t kSize, Keep kKeep = Keep::kLast>
class RingLog {
 public:
  // Whether the next entry will be kept (with kFirst, not once kSize are).
  bool Keeps() const { return kKeep == Keep::kLast || count_ < kSize; }
  // The slot of the next entry, counted; the caller fills it in. Only when Keeps().
  Entry& Append() { return entries_[count_++ % kSize]; }
  // Counts an entry that is not kept.
  void CountOnly() { ++count_; }
  // Every entry since the clear, kept or not.
  uint32_t Count() const { return count_; }
  // Copies entry index (0 = first since the clear) into out; false, leaving out alone, when
  // it was not kept, has been overwritten or is not there.
  bool At(uint32_t index, Entry& out) const {
    if (index >= count_) return false;
    if (kKeep == Keep::kLast ? count_ - index > kSize : index >= kSize) return false;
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

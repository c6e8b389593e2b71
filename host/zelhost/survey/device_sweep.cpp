// A survey's reading of a device.
#include "zelhost/survey/device_sweep.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"

namespace zelhost {
namespace {

using Clock = std::chrono::steady_clock;

// The blocks a device may list: every number there is.
constexpr uint32_t kMostBlocks = 65535;

// What a request met.
enum class Answer {
  kDone,
  kRefused,      // no such units: the device refused the request's address
  kAreaRefused,  // the device refuses the area for another reason (a function it lacks)
  kGone,         // the device did not answer, or the sweep was stopped
};

class Sweeper {
 public:
  Sweeper(const OrlKindFacts& kind, const DeviceAccess& access, const SweepSettings& settings,
          SweepResult& result)
      : kind_(kind), access_(access), settings_(settings), result_(result) {}

  bool Start();
  void Range(const SurveyRange& range);
  void Finish() { Close(); }
  void Plan(uint64_t units) { left_ += units; }

 private:
  // The pace, the stop, the retry after a reconnection: one request, classified.
  Answer Read(const OrlPlace& place, uint32_t units, Bytes& bytes, std::string& why);
  void Pace();
  void Told();
  // Units first to last of base's area (and block); with openEnd a block whose end is not
  // known, which ends where the device refuses.
  void ReadUnits(OrlPlace base, uint32_t first, uint32_t last, bool openEnd);
  uint32_t ReadablePrefix(const OrlPlace& base, uint32_t from, uint32_t units);
  // The longest readable end of [from, end), whose first unit is refused: its start (end for
  // none), its bytes in bytes.
  uint32_t ReadableSuffix(const OrlPlace& base, uint32_t from, uint32_t end, Bytes& bytes);
  void Blocks(const SurveyRange& range);
  void Append(const OrlPlace& base, uint32_t at, const Bytes& bytes);
  void Refuse(const OrlPlace& base, uint32_t at, uint32_t units, const std::string& why);
  void Close();
  std::string BlockName(const OrlPlace& base) const {
    return std::string(kind_.areas[base.area].name) + std::to_string(base.block);
  }
  std::string Why(const OrlSimCall& call, uint32_t result) const {
    const std::string explained = CallExplained(call);
    return explained.empty() ? LiveResultMeaning(&kind_, result) : explained;
  }

  const OrlKindFacts& kind_;
  const DeviceAccess& access_;
  const SweepSettings& settings_;
  SweepResult& result_;
  uint32_t most_ = 0;
  bool gone_ = false;
  bool open_ = false;  // result_.runs.back() may still grow
  uint64_t left_ = 0;  // units still to read, as planned
  Clock::time_point next_ = Clock::now();
};

bool Sweeper::Start() {
  OrlSimCall call{};
  most_ = access_.requestUnits(call);
  if (most_ == 0) {
    result_.stopped = Why(call, call.result);
    gone_ = true;
    return false;
  }
  result_.unitsPerRequest = most_;
  return true;
}

void Sweeper::Pace() {
  if (settings_.rate <= 0) return;
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / settings_.rate));
  // Waits in short steps, so that an interrupt is not kept waiting.
  while (Clock::now() < next_ && !(settings_.stop && settings_.stop())) {
    std::this_thread::sleep_for(
        std::min<Clock::duration>(next_ - Clock::now(), std::chrono::milliseconds(100)));
  }
  next_ = std::max(next_, Clock::now()) + interval;
}

void Sweeper::Told() {
  if (!settings_.progress) return;
  const uint64_t most = std::max<uint32_t>(most_, 1);
  settings_.progress(result_.requests, static_cast<std::size_t>((left_ + most - 1) / most));
}

Answer Sweeper::Read(const OrlPlace& place, uint32_t units, Bytes& bytes, std::string& why) {
  if (gone_) return Answer::kGone;
  bytes.assign(static_cast<std::size_t>(units) * kind_.unitBytes, 0);
  for (int attempt = 0;; ++attempt) {
    Pace();
    if (settings_.stop && settings_.stop()) {
      result_.interrupted = true;
      gone_ = true;
      return Answer::kGone;
    }
    OrlSimCall call{};
    const uint32_t result = access_.read(place, units, bytes.data(), call);
    ++result_.requests;
    Told();
    // A connection that broke was opened again: the request is made once more.
    if (result == ORL_RESULT_RECOVERY_ERROR && attempt < 2) {
      ++result_.reconnects;
      continue;
    }
    if (result == ORL_RESULT_DONE) {
      result_.bytesRead += bytes.size();
      return Answer::kDone;
    }
    why = Why(call, result);
    if (result == ORL_RESULT_REJECTED) {
      ++result_.refusedRequests;
      return Answer::kRefused;
    }
    // The device answered, refusing the area for a reason of its own: the rest of the range is
    // refused alike.
    if (result >= ORL_SIM_RESULT_EXCEPTION_BASE || call.failure == ORL_SIM_FAILURE_DENIED) {
      ++result_.refusedRequests;
      return Answer::kAreaRefused;
    }
    result_.stopped = why;
    gone_ = true;
    return Answer::kGone;
  }
}

void Sweeper::Append(const OrlPlace& base, uint32_t at, const Bytes& bytes) {
  if (bytes.empty()) return;
  if (open_) {
    MemoryRun& run = result_.runs.back();
    const uint32_t end =
        run.place.start + static_cast<uint32_t>(run.bytes.size() / kind_.unitBytes);
    if (run.place.area == base.area && run.place.block == base.block && end == at) {
      run.bytes.insert(run.bytes.end(), bytes.begin(), bytes.end());
      return;
    }
    Close();
  }
  OrlPlace place = base;
  place.start = at;
  result_.runs.push_back({place, bytes});
  open_ = true;
}

void Sweeper::Close() {
  if (!open_) return;
  open_ = false;
  if (settings_.closed) settings_.closed(result_.runs.back());
}

void Sweeper::Refuse(const OrlPlace& base, uint32_t at, uint32_t units, const std::string& why) {
  if (units == 0) return;
  Close();
  if (!result_.refused.empty()) {
    RefusedRun& last = result_.refused.back();
    if (last.place.area == base.area && last.place.block == base.block &&
        last.place.start + last.units == at && last.why == why) {
      last.units += units;
      return;
    }
  }
  OrlPlace place = base;
  place.start = at;
  result_.refused.push_back({place, units, why});
}

uint32_t Sweeper::ReadablePrefix(const OrlPlace& base, uint32_t from, uint32_t units) {
  // [from, from + units) is refused; the longest readable start is found by halving, its first
  // unit asked alone first, as a refused start is the common case.
  Bytes best;
  Bytes bytes;
  std::string why;
  uint32_t readable = 0;
  uint32_t refused = units;
  OrlPlace at = base;
  at.start = from;
  for (uint32_t tried = 1; refused - readable > 1 && !gone_;
       tried = readable + (refused - readable) / 2) {
    if (Read(at, tried, bytes, why) == Answer::kDone) {
      readable = tried;
      best.swap(bytes);
    } else {
      refused = tried;
    }
  }
  Append(base, from, best);
  return readable;
}

uint32_t Sweeper::ReadableSuffix(const OrlPlace& base, uint32_t from, uint32_t end, Bytes& best) {
  // Its last unit is asked alone first, as a refused end is the common case.
  best.clear();
  if (end - from <= 1) return end;
  Bytes bytes;
  std::string why;
  OrlPlace at = base;
  at.start = end - 1;
  if (Read(at, 1, bytes, why) != Answer::kDone) return end;
  best.swap(bytes);
  uint32_t readable = end - 1;
  uint32_t refused = from;
  while (readable - refused > 1 && !gone_) {
    const uint32_t tried = refused + (readable - refused) / 2;
    at.start = tried;
    if (Read(at, end - tried, bytes, why) == Answer::kDone) {
      readable = tried;
      best.swap(bytes);
    } else {
      refused = tried;
    }
  }
  return readable;
}

void Sweeper::ReadUnits(OrlPlace base, uint32_t first, uint32_t last, bool openEnd) {
  uint32_t at = first;
  Bytes bytes;
  std::string why;
  while (at <= last && !gone_) {
    const uint32_t units = std::min<uint32_t>(most_, last - at + 1);
    OrlPlace place = base;
    place.start = at;
    const Answer answer = Read(place, units, bytes, why);
    if (answer == Answer::kGone) return;
    left_ -= std::min<uint64_t>(left_, units);
    if (answer == Answer::kDone) {
      Append(base, at, bytes);
      at += units;
      continue;
    }
    if (answer == Answer::kAreaRefused) {
      Refuse(base, at, last - at + 1, why);
      left_ -= std::min<uint64_t>(left_, last - at + 1 - units);
      return;
    }
    const uint32_t end = at + units;
    const uint32_t readable = ReadablePrefix(base, at, units);
    if (gone_) return;
    at += readable;
    if (openEnd) {
      // The block ends where the device refuses.
      if (at == 0) {
        std::string unit = kind_.unitWords;
        if (!unit.empty() && unit.back() == 's') unit.pop_back();
        result_.notes.push_back(BlockName(base) + ": no such block (" + kind_.device +
                                " refuses its first " + unit + ")");
      }
      return;
    }
    if (readable > 0 && readable < most_) {
      // A device that takes fewer units a request than its kind allows refuses larger ones.
      place.start = at;
      const Answer next = Read(place, 1, bytes, why);
      if (next == Answer::kGone) return;
      if (next == Answer::kDone) {
        most_ = readable;
        result_.unitsPerRequest = most_;
        result_.notes.push_back(std::string(kind_.device) + " takes at most " +
                                std::to_string(most_) + " " + kind_.unitWords +
                                " a request: asked for that many from then on");
        Append(base, at, bytes);
        ++at;
        continue;
      }
    }
    Bytes suffix;
    const uint32_t readableFrom = ReadableSuffix(base, at, end, suffix);
    Refuse(base, at, readableFrom - at, kind_.rejected);
    Append(base, readableFrom, suffix);
    at = end;
  }
}

void Sweeper::Blocks(const SurveyRange& range) {
  const OrlArea& area = kind_.areas[range.area];
  OrlPlace base{range.area, 0, 0, 0};
  std::vector<OrlBlock> listed;
  std::string why;
  bool known = false;
  if (kind_.listsBlocks != 0 && !gone_) {
    Pace();
    OrlSimCall call{};
    const uint32_t result = access_.blocks(range.area, listed, call);
    // One request for the list, one for each block's size.
    result_.requests += 1 + listed.size();
    Told();
    known = result == ORL_RESULT_DONE;
    if (!known) {
      why = Why(call, result);
      if (result != ORL_RESULT_REJECTED && result < ORL_SIM_RESULT_EXCEPTION_BASE &&
          call.failure != ORL_SIM_FAILURE_DENIED) {
        result_.stopped = why;
        gone_ = true;
        return;
      }
    }
  }
  if (range.listed) {
    if (!known) {
      result_.notes.push_back(std::string(kind_.device) + " did not list its " + area.words + " (" +
                              why + "): give the blocks to read, as " + area.name + "1-" +
                              area.name + "100");
      return;
    }
  }
  if (known) {
    for (const OrlBlock& block : listed) {
      if (!range.listed && (block.number < range.firstBlock || block.number > range.lastBlock)) {
        continue;
      }
      Plan(block.units);
    }
    bool any = false;
    for (const OrlBlock& block : listed) {
      if (!range.listed && (block.number < range.firstBlock || block.number > range.lastBlock)) {
        continue;
      }
      any = true;
      if (block.units == 0) continue;
      base.block = block.number;
      ReadUnits(base, 0, std::min(block.units, kind_.units) - 1, false);
    }
    if (!any && !range.listed) {
      result_.notes.push_back(RangeText(kind_, range) + ": none of these is among the blocks " +
                              kind_.device + " lists");
    }
    return;
  }
  for (uint32_t block = range.firstBlock; block <= range.lastBlock && !gone_; ++block) {
    base.block = block;
    ReadUnits(base, 0, kind_.units - 1, true);
    if (block == range.lastBlock) break;
  }
}

void Sweeper::Range(const SurveyRange& range) {
  if (gone_) return;
  if (kind_.areas[range.area].numbered != 0) {
    Blocks(range);
    return;
  }
  ReadUnits(OrlPlace{range.area, 0, 0, 0}, range.first, range.last, false);
}

}  // namespace

DeviceAccess LiveAccess(uint32_t target) {
  DeviceAccess access;
  access.requestUnits = [target](OrlSimCall& call) { return OrlLiveRequestUnits(target, &call); };
  access.read = [target](const OrlPlace& place, uint32_t units, uint8_t* bytes, OrlSimCall& call) {
    const OrlKindFacts* kind = KindOfTarget(target);
    const uint32_t size = kind != nullptr ? units * kind->unitBytes : 0;
    return OrlLiveRead(target, &place, units, bytes, size, &call);
  };
  access.blocks = [target](uint32_t area, std::vector<OrlBlock>& blocks, OrlSimCall& call) {
    blocks.assign(kMostBlocks, OrlBlock{});
    uint32_t count = 0;
    const uint32_t result = OrlLiveBlocks(target, area, blocks.data(), kMostBlocks, &count, &call);
    blocks.resize(result == ORL_RESULT_DONE ? std::min(count, kMostBlocks) : 0);
    return result;
  };
  return access;
}

SweepResult Sweep(const OrlKindFacts& kind, const DeviceAccess& access,
                  const std::vector<SurveyRange>& ranges, const SweepSettings& settings) {
  SweepResult result;
  Sweeper sweeper(kind, access, settings, result);
  for (const SurveyRange& range : ranges) {
    if (kind.areas[range.area].numbered == 0) sweeper.Plan(uint64_t{range.last} - range.first + 1);
  }
  if (sweeper.Start()) {
    for (const SurveyRange& range : ranges) sweeper.Range(range);
  }
  sweeper.Finish();
  return result;
}

}  // namespace zelhost

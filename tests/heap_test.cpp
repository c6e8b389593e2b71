// The driver allocates nothing: this binary counts every malloc, calloc, realloc, aligned
// allocation and operator new while one ZelMain call runs, for every function code. The only
// allocations allowed are ColdStart's opening and reading of the INT file by the C library,
// which are compared with the same file operations done by hand.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host_fixture.h"

extern "C" {
// Replaces the C allocation functions and the global operator new and delete in this test binary.
// The replacements forward to glibc's __libc_ entry points and count calls while a flag is set.
// CountDuring zeroes the counters, sets the flag around one piece of work and returns both counts,
// and the tests wrap each driver call in it. Only acquisitions are counted, never frees or
// deletes. The cold-start test compares its count with the same fopen, fread and fclose sequence
// run by hand, so any allocation beyond those file operations shows up as a difference.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Atomics keep counting well defined if another thread allocates at the same time; relaxed
// ordering is enough because only the totals are read, after the work ends.
std::atomic<bool> counting{false};
// allocations counts the C entry points and news counts operator new separately, so C++ allocation
// can be told apart from the C library's.
std::atomic<long> allocations{0};
std::atomic<long> news{0};

void Count(std::atomic<long>& counter) {
  if (counting.load(std::memory_order_relaxed)) counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
// These definitions have C linkage and replace the library's malloc family for the whole process,
// so calls from the driver and from stdio reach them.
void* malloc(size_t size) {
  Count(allocations);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count(allocations);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  Count(allocations);
  return __libc_realloc(pointer, size);
}
// memalign and aligned_alloc both forward to __libc_memalign, so each aligned request is counted
// once.
void* memalign(size_t alignment, size_t size) {
  Count(allocations);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count(allocations);
  return __libc_memalign(alignment, size);
}
// posix_memalign reports failure by its return value, so a null result from __libc_memalign is
// turned into ENOMEM.
int posix_memalign(void** pointer, size_t alignment, size_t size) {
  Count(allocations);
  *pointer = __libc_memalign(alignment, size);
  return *pointer == nullptr ? ENOMEM : 0;
}
// free is not counted, because only allocations made during the work matter.
void free(void* pointer) { __libc_free(pointer); }
}

// The counts go to news, not allocations. Calling __libc_malloc directly bypasses the counting
// malloc above, so nothing is counted twice. A zero size is raised to 1 so a usable pointer comes
// back.
void* operator new(std::size_t size) {
  Count(news);
  if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}
// The array forms route to the scalar forms, so each new[] is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count(news);
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }

namespace {

struct Counted {
  long allocations;
  long news;
};

template <typename Work>
Counted CountDuring(Work work) {
  // The counters are zeroed before the flag is set, so earlier allocations are excluded. The flag
  // is cleared before the loads, so building the result adds nothing.
  allocations = 0;
  news = 0;
  counting = true;
  work();
  counting = false;
  return {allocations.load(), news.load()};
}

class HeapTest : public HostTest {};

// Target 3 with area AB12 lets parse, read and write take their success paths, and target 9 takes
// the failure paths. Every code, including ones beyond the table, must run without allocating.
TEST_F(HeapTest, NoFunctionCodeButColdStartAllocates) {
  ASSERT_EQ(OrlSimInstall(3, 2, 0), 0);
  ASSERT_NE(OrlSimAddArea(3, "AB12", 80), nullptr);
  instance_.gasLength = 8;
  instance_.swapTable[3] = 1;
  GateDefinition gate{};
  gate.addressString = "AB12    03202";
  gate.gateType = ZEL_GATE_TYPE_STRING;
  GateDefinition badGate = gate;
  // This gate differs from the good one only in the digits after the blanks, and the case list
  // expects its parse to be refused.
  badGate.addressString = "AB12    99202";
  char value[ZEL_VALUE_BUFFER_SIZE] = "Github rules";
  GateAccess access{};
  access.addressString = gate.addressString;
  access.targetNumber = 3;
  access.sizeWord = 0x00020014u;
  access.valueBuffer = value;
  GateAccess failing = access;
  failing.targetNumber = 9;  // not installed: a failure with its message
  DriverInfo info{};
  struct Case {
    const char* id;
    uint32_t code;
    void* subject;
  } const cases[] = {
      {"0", ZEL_CODE_EMPTY_0, nullptr},
      {"2", ZEL_CODE_NOTHING_2, nullptr},
      {"parse", ZEL_CODE_SINGLE_PARSE, &gate},
      {"parse refused", ZEL_CODE_SINGLE_PARSE, &badGate},
      {"4", ZEL_CODE_BLOCK_PARSE, nullptr},
      {"write", ZEL_CODE_SINGLE_WRITE, &access},
      {"read", ZEL_CODE_SINGLE_READ, &access},
      {"failed read", ZEL_CODE_SINGLE_READ, &failing},
      {"failed write", ZEL_CODE_SINGLE_WRITE, &failing},
      {"6", ZEL_CODE_BLOCK_READ, nullptr},
      {"8", ZEL_CODE_EMPTY_8, nullptr},
      {"9", ZEL_CODE_EMPTY_9, nullptr},
      {"10", ZEL_CODE_BLOCK_WRITE, nullptr},
      {"11", ZEL_CODE_NOTHING_11, nullptr},
      {"12", ZEL_CODE_NOTHING_12, nullptr},
      {"13", ZEL_CODE_NOTHING_13, nullptr},
      {"info", ZEL_CODE_GET_ZEL_INFO, &info},
      {"15", ZEL_CODE_NOTHING_15, nullptr},
      {"16", ZEL_CODE_EMPTY_16, nullptr},
      {"17", ZEL_HANDLER_SLOTS, nullptr},
      {"all bits", 0xFFFFFFFFu, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // -1 marks a result that was never assigned; the EXPECT_NE below fails if the call did not
    // store one.
    int32_t result = -1;
    const Counted counted = CountDuring([&] { result = Call(c.code, c.subject); });
    EXPECT_NE(result, -1);
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.news, 0);
  }
}

// The C library's part of a cold start: the three names tried, the one that exists read in
// chunks to its end, then closed.
Counted FileOperationsByHand() {
  // Every name that opens is read to its end in 4096-byte chunks. With one file present this
  // covers the failed opens before it, one open, its reads and one close; with no file, only the
  // three failed opens.
  return CountDuring([] {
    for (const char* name : {"ZELSTR02.INT", "ZELSTR2.INT", "ZELSTR.INT"}) {
      std::FILE* file = std::fopen(name, "rb");
      if (file == nullptr) continue;
      char chunk[4096];
      while (std::fread(chunk, 1, sizeof(chunk), file) > 0) {
      }
      std::fclose(file);
    }
  });
}

TEST_F(HeapTest, ColdStartAllocatesOnlyForTheFileReading) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "with ZELSTR.INT" : "without an INT file");
    // StartCase resets the simulator, the instance and the folder, so the file written in the
    // previous pass is gone.
    StartCase();
    if (present) WriteFile("ZELSTR.INT", "* plant\r\nGASLENGTH=12\r\n3 = 1\r\nbad line\r\n");
    const Counted byHand = FileOperationsByHand();
    const Counted coldStart = CountDuring([&] { EXPECT_EQ(ColdStart(), ZEL_RESULT_DONE); });
    // A positive count from the hand-run version proves the replaced functions see stdio's
    // allocations; without it, two equal zero counts would prove nothing.
    EXPECT_GT(byHand.allocations, 0) << "the count sees the C library's allocations";
    EXPECT_EQ(coldStart.news, 0);
    // This is an equality, not a bound: the cold start must make exactly as many allocations as
    // the file operations alone.
    EXPECT_EQ(coldStart.allocations, byHand.allocations);
    // The value is 12 from the file's GASLENGTH line, or 8 when no file is read.
    EXPECT_EQ(instance_.gasLength, present ? 12 : 8);
  }
}

}  // namespace

// Several instances in one process at once, as several driver entries in one host list: each
// thread has its own instance record, own number, INT file, target and gates, and repeatedly
// cold-starts, parses, writes and reads back, while other threads ask for the driver
// information and send the refused and no-operation codes. Every result and value is checked.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "driver_request.h"
#include "host_fixture.h"

namespace {

constexpr int kInstances = 8;
constexpr int kRounds = 60;

class ConcurrencyTest : public HostTest {};

int32_t CallZelMain(DriverInstance* instance, uint32_t code, int32_t ownNumber, void* subject) {
  return zelstr_test::CallDriver(DriverEntry(), code, instance, ownNumber, subject);
}

// One instance's life: returns the number of failed checks.
int RunInstance(int index) {
  const int32_t ownNumber = 2 + index;
  const uint8_t target = static_cast<uint8_t>(index + 1);
  const int32_t width = 4 + index;  // each instance reads its own file
  int failures = 0;
  DriverInstance instance{};
  char address[64];
  std::snprintf(address, sizeof(address), "%-*s%02u%02u%u", static_cast<int>(width), "MEM",
                unsigned{target}, 16u, 4u);
  for (int round = 0; round < kRounds; ++round) {
    failures += CallZelMain(&instance, ZEL_CODE_COLD_START, ownNumber, nullptr) != ZEL_RESULT_DONE;
    failures += instance.gasLength != width;
    failures += instance.swapTable[target] != (index % 4);
    failures += instance.gateCount != 0;

    GateDefinition gate{};
    gate.addressString = address;
    gate.gateType = ZEL_GATE_TYPE_STRING;
    failures += CallZelMain(&instance, ZEL_CODE_SINGLE_PARSE, ownNumber, &gate) != ZEL_RESULT_DONE;
    failures += gate.targetNumber != target || gate.sizeWord != 0x00040010u;

    char value[ZEL_VALUE_BUFFER_SIZE] = {};
    std::snprintf(value, sizeof(value), "inst %d round %d", index, round);
    const std::string written = value;
    GateAccess access{};
    access.addressString = address;
    access.targetNumber = gate.targetNumber;
    access.sizeWord = gate.sizeWord;
    access.valueBuffer = value;
    failures +=
        CallZelMain(&instance, ZEL_CODE_SINGLE_WRITE, ownNumber, &access) != ZEL_RESULT_DONE;
    failures += written != value;

    char readBack[ZEL_VALUE_BUFFER_SIZE];
    std::memset(readBack, 'x', sizeof(readBack));
    access.valueBuffer = readBack;
    failures += CallZelMain(&instance, ZEL_CODE_SINGLE_READ, ownNumber, &access) != ZEL_RESULT_DONE;
    failures += written != readBack;
  }
  return failures;
}

// The codes that touch no instance, from threads of their own.
int RunBystander(const std::atomic<bool>& stop) {
  int failures = 0;
  const std::string name = "String gates communication drv";
  do {
    DriverInfo info{};
    failures += CallZelMain(nullptr, ZEL_CODE_GET_ZEL_INFO, 0, &info) != ZEL_RESULT_DONE;
    failures += info.word0 != 70 || info.instanceSize != 24 || name != info.nameBlock;
    for (uint32_t code : {ZEL_CODE_BLOCK_PARSE, ZEL_CODE_BLOCK_READ, ZEL_CODE_BLOCK_WRITE}) {
      failures += CallZelMain(nullptr, code, 0, nullptr) != ZEL_RESULT_FAILED;
    }
    for (uint32_t code : {ZEL_CODE_NOTHING_2, ZEL_CODE_NOTHING_11, ZEL_CODE_NOTHING_12,
                          ZEL_CODE_NOTHING_13, ZEL_CODE_NOTHING_15}) {
      failures += CallZelMain(nullptr, code, 0, nullptr) != ZEL_RESULT_DONE;
    }
    for (uint32_t code :
         {uint32_t{ZEL_CODE_EMPTY_0}, uint32_t{ZEL_CODE_EMPTY_8}, uint32_t{ZEL_CODE_EMPTY_9},
          uint32_t{ZEL_CODE_EMPTY_16}, ZEL_HANDLER_SLOTS, 0xFFFFFFFFu}) {
      failures += CallZelMain(nullptr, code, 0, nullptr) != ZEL_RESULT_NO_HANDLER;
    }
  } while (!stop.load());
  return failures;
}

// The oldest entry that a log of count entries still keeps: the next to be overwritten.
uint32_t Oldest(uint32_t count) {
  return count > ORL_SIM_LOG_ENTRIES ? count - ORL_SIM_LOG_ENTRIES : 0;
}

// Reads the stand-in's logs while the instances call, at the entries that the next calls
// overwrite: every record it copies out must be whole. A copy taken after the log's lock is
// released would race with the writers.
int RunLogReader(const std::atomic<bool>& stop) {
  int failures = 0;
  do {
    const uint32_t calls = OrlSimCallCount();
    OrlSimCall call;
    if (calls > 0 && OrlSimCallAt(Oldest(calls), &call) != 0) {
      failures += call.kind < ORL_SIM_PARSE || call.kind > ORL_SIM_WRITE;
      failures += std::memchr(call.address, '\0', sizeof(call.address)) == nullptr;
    }
    const uint32_t messages = OrlSimMessageCount();
    OrlSimMessage message;
    if (messages > 0 && OrlSimMessageAt(Oldest(messages), &message) != 0) {
      failures += message.messageClass != ZEL_CLASS_INFO && message.messageClass != ZEL_CLASS_FAULT;
      failures += std::strncmp(message.text, "ZELSTR> ", 8) != 0;
    }
    // Switching copy-only mode (here: keeping it off) while block calls read it.
    OrlSimSetCopyOnly(0, nullptr, 1);
  } while (!stop.load());
  return failures;
}

TEST_F(ConcurrencyTest, InstancesRunSideBySide) {
  for (int index = 0; index < kInstances; ++index) {
    const uint8_t target = static_cast<uint8_t>(index + 1);
    char name[16];
    std::snprintf(name, sizeof(name), "ZELSTR%02d.INT", 2 + index);
    WriteFile(name, "GASLENGTH=" + std::to_string(4 + index) + "\r\n" + std::to_string(target) +
                        " = " + std::to_string(index % 4) + "\r\n");
    ASSERT_EQ(OrlSimInstall(target, 4, 0), 0);
    ASSERT_NE(OrlSimAddArea(target, "MEM", 16), nullptr);
  }
  constexpr int kBystanders = 3;
  std::vector<int> failures(kInstances + kBystanders, 0);
  std::atomic<bool> stop{false};
  std::vector<std::thread> bystanders;
  for (int i = 0; i < 2; ++i) {
    bystanders.emplace_back([&, i] { failures[kInstances + i] = RunBystander(stop); });
  }
  bystanders.emplace_back([&] { failures[kInstances + 2] = RunLogReader(stop); });
  std::vector<std::thread> instances;
  for (int i = 0; i < kInstances; ++i) {
    instances.emplace_back([&, i] { failures[i] = RunInstance(i); });
  }
  for (std::thread& thread : instances) thread.join();
  stop = true;
  for (std::thread& thread : bystanders) thread.join();
  for (int i = 0; i < kInstances + kBystanders; ++i) EXPECT_EQ(failures[i], 0) << "thread " << i;
}

}  // namespace

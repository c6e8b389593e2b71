// The host side shared by every test binary.
#include "host_fixture.h"

#include <atomic>
#include <chrono>
#include <fstream>

#include "driver_request.h"

// Implements the HostTest fixture. SetUp resets the simulated host, turns its echo off and moves
// the process into a fresh temporary folder named from a clock count and a serial number.
// StartCase clears that folder, the simulator and the driver instance between cases within one
// test, and TearDown restores the previous folder and deletes the temporary one. Call and
// ColdStart send requests through the driver entry with the fixture's instance. Messages,
// MessagesAfterStamp and Calls copy the simulator's logs into vectors for comparison.
void PrintTo(const HostMessage& message, std::ostream* out) {
  *out << "[" << message.messageClass << "] " << message.text;
}

bool IsBuildStamp(const HostMessage& message) {
  // "ZELSTR> version compiled on Oct 16 2003 at time 12:32:30", a blank before a one-digit day.
  const std::string prefix = "ZELSTR> version compiled on ";
  const std::string& text = message.text;
  // The stamp after the prefix must be exactly 28 characters: month 3, blank 1, day 2, blank 1,
  // four digits, " at time " 9 and hh:mm:ss 8, so 3 + 1 + 2 + 1 + 4 + 9 + 8 = 28.
  if (message.messageClass != ZEL_CLASS_INFO || text.rfind(prefix, 0) != 0 ||
      text.size() != prefix.size() + 28) {
    return false;
  }
  const std::string stamp = text.substr(prefix.size());
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const auto digit = [&](std::size_t at) { return stamp[at] >= '0' && stamp[at] <= '9'; };
  // Searching the joined names can match across two of them, as "anF" does at offset 1; requiring
  // an offset divisible by 3 accepts only whole month names.
  const std::size_t month = months.find(stamp.substr(0, 3));
  return month != std::string::npos && month % 3 == 0 && stamp[3] == ' ' &&
         (stamp[4] == ' ' || digit(4)) && digit(5) && stamp[6] == ' ' && digit(7) && digit(8) &&
         digit(9) && digit(10) && stamp.compare(11, 9, " at time ") == 0 && digit(20) &&
         digit(21) && stamp[22] == ':' && digit(23) && digit(24) && stamp[25] == ':' && digit(26) &&
         digit(27);
}

void HostTest::SetUp() {
  OrlSimReset();
  OrlSimSetEcho(0);
  // The serial separates folders made within one clock tick, and the clock count separates runs of
  // the binary.
  static std::atomic<unsigned> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  previous_ = std::filesystem::current_path();
  directory_ = std::filesystem::temp_directory_path() /
               ("zelstr-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(directory_);
  // Making the temporary folder the working folder lets the driver find files by relative name,
  // such as the INT file written by WriteFile.
  std::filesystem::current_path(directory_);
}

void HostTest::StartCase() {
  OrlSimReset();
  OrlSimSetEcho(0);
  instance_ = DriverInstance{};
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    // Only the contents are removed; the folder itself stays as the working folder.
    std::filesystem::remove_all(entry.path());
  }
}

void HostTest::TearDown() {
  // The working folder is moved back first, because the temporary one is about to be removed.
  std::filesystem::current_path(previous_);
  // The error-code overload keeps a failed removal from throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

int32_t HostTest::Call(uint32_t code, void* subject, int32_t ownNumber) {
  return zelstr_test::CallDriver(DriverEntry(), code, &instance_, ownNumber, subject);
}

int32_t HostTest::ColdStart(int32_t ownNumber) {
  return Call(ZEL_CODE_COLD_START, nullptr, ownNumber);
}

void HostTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream file(directory_ / name, std::ios::binary);
  file << bytes;
}

std::vector<HostMessage> HostTest::Messages() const {
  std::vector<HostMessage> messages;
  for (uint32_t i = 0; i < OrlSimMessageCount(); ++i) {
    OrlSimMessage message;
    // An entry the simulator no longer holds becomes a placeholder with class -1, so the position
    // stays counted and any comparison shows the loss.
    if (OrlSimMessageAt(i, &message) != 0) {
      messages.push_back({message.messageClass, message.text});
    } else {
      messages.push_back({-1, "(overwritten)"});
    }
  }
  return messages;
}

std::vector<HostMessage> HostTest::MessagesAfterStamp() const {
  std::vector<HostMessage> messages = Messages();
  EXPECT_FALSE(messages.empty());
  if (messages.empty()) return messages;
  // The first message must be the build stamp; it is then dropped so tests can compare the rest
  // exactly.
  EXPECT_TRUE(IsBuildStamp(messages.front())) << messages.front().text;
  messages.erase(messages.begin());
  return messages;
}

std::vector<OrlSimCall> HostTest::Calls() const {
  std::vector<OrlSimCall> calls;
  for (uint32_t i = 0; i < OrlSimCallCount(); ++i) {
    OrlSimCall call;
    EXPECT_NE(OrlSimCallAt(i, &call), 0) << "call " << i << " overwritten";
    calls.push_back(call);
  }
  return calls;
}

void HostTest::ClearLogs() {
  OrlSimClearMessages();
  OrlSimClearCalls();
}

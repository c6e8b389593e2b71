// zelhost survey against the project's own devices: a Modbus server (pymodbus) and an S7
// controller (snap7's server), each started by its CTest fixture with texts of every layout
// among numbers, floats, dates held as numbers, zeros and refused registers, at places that
// these tests do not pass to the survey. Each server notes every write request it is sent: a
// survey must send none. The same program runs natively and, as a Windows program, under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>

#include "live_support.h"
#include "loopback.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using live::HostPath;
using live::Outcome;
using live::Quoted;
using live::ReadWhole;
using live::Shell;

std::string Zelhost(const std::string& arguments) {
  return HostPath(ZELSTR_ZELHOST) + " --library " + HostPath(ZELSTR_DRIVER_LIBRARY) + " " +
         arguments;
}

// The JSON document among a command's output (its standard error may stand beside it).
Json DocumentOf(const Outcome& run) {
  const std::size_t first = run.output.find('{');
  const std::size_t last = run.output.rfind('}');
  if (first == std::string::npos || last == std::string::npos) return Json();
  return Json::parse(run.output.substr(first, last - first + 1), nullptr, false);
}

// What a server says it holds: "ADDRESS<TAB>TEXT" a line.
std::set<std::pair<std::string, std::string>> TextsOf(const fs::path& state) {
  std::set<std::pair<std::string, std::string>> texts;
  std::ifstream in(state / "texts");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) texts.insert({line.substr(0, tab), line.substr(tab + 1)});
  }
  return texts;
}

// One survey's folder, and the device that a fixture started.
class SurveyTest : public ::testing::Test {
 protected:
  SurveyTest(const char* variable, std::string scheme, std::string rest)
      : state_(live::StateFolder(variable)), scheme_(std::move(scheme)), rest_(std::move(rest)) {}

  void SetUp() override {
    if (state_.empty()) GTEST_SKIP() << "no server state folder: run this through ctest";
    if (fs::exists(state_ / "skip")) GTEST_SKIP() << ReadWhole(state_ / "skip");
    folder_ = fs::temp_directory_path() /
              ("zelstr-survey-" + std::to_string(live::ProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  std::string Url(uint32_t port) const {
    return scheme_ + "127.0.0.1:" + std::to_string(port) + rest_;
  }
  std::string Url() const { return Url(Port()); }
  uint32_t Port() const { return static_cast<uint32_t>(std::stoul(ReadWhole(state_ / "port"))); }
  std::string Targets(std::initializer_list<uint32_t> numbers, const std::string& url) const {
    std::string targets;
    for (const uint32_t number : numbers) {
      targets += " --target " + Quoted(std::to_string(number) + "=" + url);
    }
    return targets;
  }

  Outcome Survey(const std::string& arguments) const {
    return Shell(Zelhost("survey --dir " + Quoted(folder_.string()) + " --rate 2000 " + arguments));
  }

  // check --live over the files the survey wrote.
  Outcome CheckLive(const std::string& targets) const {
    return Shell(Zelhost("check --live --dir " + Quoted(folder_.string()) + " --gates " +
                         Quoted((folder_ / "gates.txt").string()) + targets));
  }

  // Every text found, as (at, text), each with a gate that read it through the driver.
  static std::set<std::pair<std::string, std::string>> Proven(const Json& document) {
    std::set<std::pair<std::string, std::string>> texts;
    for (const Json& text : document["texts"]) {
      const bool proven = text["gate"].is_object() && text["gate"]["proof"].is_object() &&
                          text["gate"]["proof"]["proven"].get<bool>();
      if (proven) texts.insert({text["at"].get<std::string>(), text["text"].get<std::string>()});
    }
    return texts;
  }

  void ExpectNoWrite() const {
    EXPECT_FALSE(fs::exists(state_ / "writes")) << ReadWhole(state_ / "writes");
  }

  fs::path state_;
  std::string scheme_;
  std::string rest_;
  fs::path folder_;
};

class ModbusSurveyTest : public SurveyTest {
 protected:
  ModbusSurveyTest() : SurveyTest("ZELSTR_MODBUS_SURVEY_STATE", "modbus-tcp://", "/1") {}
};

class S7SurveyTest : public SurveyTest {
 protected:
  S7SurveyTest() : SurveyTest("ZELSTR_S7_SURVEY_STATE", "s7://", "") {}
};

// ---- Modbus ------------------------------------------------------------------------------------

TEST_F(ModbusSurveyTest, EveryTextIsWrittenAsAProvenGateAndNothingElse) {
  const fs::path page = folder_.string() + ".html";
  const Outcome run = Survey(Targets({3, 6}, Url()) + " --json --report " + Quoted(page.string()));
  ASSERT_EQ(run.status, 0) << run.output;
  const Json document = DocumentOf(run);
  ASSERT_TRUE(document.is_object()) << run.output;
  EXPECT_EQ(Proven(document), TextsOf(state_));
  EXPECT_EQ(document["texts"].size(), TextsOf(state_).size());
  const Json& device = document["devices"][0];
  std::vector<std::string> refused;
  for (const Json& range : device["refused"]) refused.push_back(range["units"]);
  EXPECT_EQ(refused, (std::vector<std::string>{"HR2000-2099", "HR4000-9999", "IR500-9999"}));
  EXPECT_EQ(device["stopped"], nullptr);
  ExpectNoWrite();
  // Two target numbers for the device, a code each: the most texts under the first.
  const std::string intFile = ReadWhole(folder_ / "ZELSTR.INT");
  EXPECT_NE(intFile.find("\n3 = 2\n"), std::string::npos) << intFile;
  EXPECT_NE(intFile.find("\n6 = 3\n"), std::string::npos) << intFile;
  const Outcome check = CheckLive(Targets({3, 6}, Url()));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("0 live reads failed, 0 changes proposed"), std::string::npos)
      << check.output;
  // The page pictures the device's memory beside the texts, each with its gate and proof.
  const std::string html = ReadWhole(page);
  fs::remove(page);
  EXPECT_NE(html.find("<svg class=\"memory\""), std::string::npos);
  EXPECT_NE(html.find("<title>HR2080-2099: refused</title>"), std::string::npos);
  for (const auto& [at, text] : TextsOf(state_)) {
    EXPECT_NE(html.find("<tr><td><code>" + at + "</code></td><td><code>&quot;" + text),
              std::string::npos)
        << at;
  }
  EXPECT_EQ(html.find("<tbody class=\"failed\""), std::string::npos);  // every gate proven
}

TEST_F(ModbusSurveyTest, TextsThatNoTargetNumberGivenServesAreCommentLinesAndAFinding) {
  const Outcome run = Survey(Targets({3}, Url()));
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string gates = ReadWhole(folder_ / "gates.txt");
  EXPECT_NE(gates.find("# \"Pallet 0815\" at HR512 (2-byte elements, swap code 1)\n#   needs "
                       "swap code 1 or 3, which no target number given for " +
                       Url() + " has: give --target 1=" + Url() +
                       " as well and survey again, or add the INT line '1 = 3' and the gate "
                       "\"HR512   01122\""),
            std::string::npos)
      << gates;
  EXPECT_NE(run.output.find("2 texts need another target number"), std::string::npos) << run.output;
  // The gates written read what they should all the same.
  const Outcome check = CheckLive(Targets({3}, Url()));
  EXPECT_EQ(check.status, 0) << check.output;
  ExpectNoWrite();
}

TEST_F(ModbusSurveyTest, FilesThereAlreadyAreReplacedOnlyWithForce) {
  ASSERT_EQ(Survey(Targets({3}, Url()) + " HR0-99").status, 0);
  const std::string before = ReadWhole(folder_ / "gates.txt");
  const Outcome again = Survey(Targets({3}, Url()) + " HR700-799");
  EXPECT_EQ(again.status, 2) << again.output;
  EXPECT_NE(again.output.find("is there already: give --force to replace it"), std::string::npos)
      << again.output;
  EXPECT_EQ(ReadWhole(folder_ / "gates.txt"), before);
  const Outcome forced = Survey(Targets({3}, Url()) + " --force HR700-799");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_NE(ReadWhole(folder_ / "gates.txt"), before);
  // Nothing written aside is left behind.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "gates.txt" || name == "ZELSTR.INT") << name;
  }
}

TEST_F(ModbusSurveyTest, ADroppedConnectionIsOpenedAgainAndTheSurveyGoesOn) {
  loopback::Relay relay(Port());
  // Midway: once five of the sweep's some forty requests have gone through.
  std::thread dropper([&relay] {
    if (relay.Carried(5, 60000)) relay.Drop(loopback::Relay::Close::kReset);
  });
  const Outcome run =
      Shell(Zelhost("survey --dir " + Quoted(folder_.string()) + " --rate 100 --json" +
                    Targets({3, 6}, Url(relay.Port())) + " HR0-3999"));
  dropper.join();
  ASSERT_EQ(run.status, 0) << run.output;
  const Json document = DocumentOf(run);
  EXPECT_GE(document["devices"][0]["reconnects"].get<int>(), 1) << run.output;
  std::set<std::pair<std::string, std::string>> expected;
  for (const auto& text : TextsOf(state_)) {
    if (text.first.rfind("HR", 0) == 0) expected.insert(text);
  }
  EXPECT_EQ(Proven(document), expected);
}

TEST_F(ModbusSurveyTest, ADeviceThatDoesNotAnswerCostsOneTimeout) {
  loopback::SilentListener silent;
  const auto started = std::chrono::steady_clock::now();
  const Outcome run = Survey(Targets({3}, Url(silent.Port())) + " --timeout 300");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("stopped answering: connected to 127.0.0.1:" +
                            std::to_string(silent.Port()) + ", but no answer within 300 ms"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("no text found: nothing is written"), std::string::npos) << run.output;
  EXPECT_LT(seconds, 5.0);
  EXPECT_FALSE(fs::exists(folder_ / "gates.txt"));
}

#ifndef _WIN32
// Ctrl-C stops the reading: what was read is shown, the JSON document is whole and says so,
// nothing is written, and the exit status is 130.
TEST_F(ModbusSurveyTest, AnInterruptStopsTheReadingAndWritesNothing) {
  const fs::path out = folder_.string() + ".json";
  const std::string command =
      "exec " + Zelhost("survey --json --rate 20 --dir " + Quoted(folder_.string()) +
                        Targets({3}, Url()) + " > " + Quoted(out.string()) + " 2>/dev/null");
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const Json document = Json::parse(ReadWhole(out), nullptr, false);
  fs::remove(out);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  ASSERT_TRUE(document.is_object());
  EXPECT_EQ(document["interrupted"], true);
  EXPECT_EQ(document["exitStatus"], 130);
  EXPECT_GT(document["devices"][0]["requests"].get<int>(), 0);
  EXPECT_EQ(document["files"]["written"], false);
  EXPECT_FALSE(fs::exists(folder_ / "gates.txt"));
}
#endif

// ---- S7 ----------------------------------------------------------------------------------------

TEST_F(S7SurveyTest, EveryTextOfTheListedBlocksIsWrittenAsAProvenGate) {
  const Outcome run = Survey(Targets({4, 5}, Url()) + " --json");
  ASSERT_EQ(run.status, 0) << run.output;
  const Json document = DocumentOf(run);
  ASSERT_TRUE(document.is_object()) << run.output;
  EXPECT_EQ(Proven(document), TextsOf(state_));
  EXPECT_EQ(document["texts"].size(), TextsOf(state_).size());
  ExpectNoWrite();
  // The STRING whose unused characters hold old text gets its used length, and says so; the
  // one longer than a gate is cut to 80.
  std::string warnings;
  for (const Json& warning : document["warnings"]) warnings += warning["words"].get<std::string>();
  EXPECT_NE(warnings.find("\"Mixer 2 ready\" at DB1.DBB202"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("longer than 80 characters"), std::string::npos) << warnings;
  const std::string gates = ReadWhole(folder_ / "gates.txt");
  EXPECT_NE(gates.find("DB1.DBB20204131"), std::string::npos) << gates;
  EXPECT_NE(gates.find("DB1.DBB62 04401"), std::string::npos) << gates;  // STRING[40]
  const Outcome check = CheckLive(Targets({4, 5}, Url()));
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(S7SurveyTest, RangesReadOtherAreasAsWell) {
  const Outcome run = Survey(Targets({4, 5}, Url()) + " --json DB1-DB4 MB0-255");
  ASSERT_EQ(run.status, 0) << run.output;
  auto expected = TextsOf(state_);
  expected.insert({"MB10", "MARKER-TEXT"});
  EXPECT_EQ(Proven(DocumentOf(run)), expected);
  ExpectNoWrite();
}

}  // namespace

int main(int argc, char** argv) {
  loopback::StartSockets();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

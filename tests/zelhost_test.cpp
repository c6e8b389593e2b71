// zelhost's own pieces: it runs only with the stand-in host library of its own release.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/orlkit_kinds.h"
#include "orlkit/orlkit_sim.h"
#include "zelhost/analysis/byte_map.h"
#include "zelhost/analysis/bytes_moved.h"
#include "zelhost/analysis/readings.h"
#include "zelhost/commands/commands.h"
#include "zelhost/commands/options.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/reports/check_printer.h"
#include "zelhost/reports/check_sink.h"
#include "zelhost/reports/json_output.h"
#include "zelhost/reports/markup.h"
#include "zelhost/reports/run_printer.h"
#include "zelhost/reports/run_sink.h"
#include "zelhost/scenario/scenario_lexer.h"
#include "zelhost/session/driver_loader.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/scratch_directory.h"
#include "zelhost/text/hex_dump.h"
#include "zelhost/text/text_format.h"
#include "zelstr_rules.h"

namespace {

TEST(StandInCheck, AcceptsOnlyTheStandInOfTheSameRelease) {
  struct Case {
    const char* id;
    const char* identity;
    bool accepted;
  } const cases[] = {
      {"ours", "zelstr stand-in ORLKIT 1.2.3", true},
      {"an older release", "zelstr stand-in ORLKIT 1.2.2", false},
      {"a longer version", "zelstr stand-in ORLKIT 1.2.30", false},
      {"another library", "ORLKIT 5.1", false},
      {"no identity", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(zelhost::StandInProblem(c.identity, "1.2.3").empty(), c.accepted);
  }
}

TEST(StandInCheck, TheLinkedStandInIsOfThisRelease) {
  EXPECT_EQ(zelhost::StandInProblem(OrlSimStandIn(), ZELSTR_VERSION), "");
}

}  // namespace

namespace {

// The scenario lexer: one line in, words (text, quoted) or an error with its column out.
TEST(ScenarioLexer, SplitsLinesIntoWords) {
  struct Case {
    const char* id;
    std::string line;
    std::vector<std::pair<std::string, bool>> words;
    std::string error;  // the start of the message, empty when the line lexes
    std::size_t column;
  } const cases[] = {
      {"empty", "", {}, "", 0},
      {"blanks of every kind only", " \t\v\f\r", {}, "", 0},
      {"comment", "  # target 3", {}, "", 0},
      {"hash inside a line is a word", "echo #1", {{"echo", false}, {"#1", false}}, "", 0},
      {"words between any blanks",
       "area\v3\f\"D M\"\t10\r",
       {{"area", false}, {"3", false}, {"D M", true}, {"10", false}},
       "",
       0},
      {"escapes",
       R"(text "a\\b\"c\td\r\n\x41")",
       {{"text", false}, {"a\\b\"c\td\r\nA", true}},
       "",
       0},
      {"empty quoted word", "name \"\"", {{"name", false}, {"", true}}, "", 0},
      {"unknown escape", R"(echo "a\qb")", {}, "unknown escape \\q (escapes: ", 8},
      {"short hex escape", R"(echo "\x4")", {}, "\\x takes two hex digits", 7},
      {"no closing quote", "echo \"abc", {}, "the quoted string has no closing quote", 6},
      {"text after the closing quote", "echo \"a\"b", {}, "a blank must follow", 9},
      {"quote inside a word", "echo ab\"c\"", {}, "a quote inside a word", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const zelhost::LexedLine lexed = zelhost::LexScenarioLine(c.line);
    EXPECT_EQ(lexed.error.rfind(c.error, 0), 0u) << lexed.error;
    if (!c.error.empty()) {
      EXPECT_EQ(lexed.errorColumn, c.column);
      EXPECT_TRUE(lexed.words.empty());
      continue;
    }
    EXPECT_TRUE(lexed.error.empty());
    ASSERT_EQ(lexed.words.size(), c.words.size());
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(lexed.words[i].text, c.words[i].first);
      EXPECT_EQ(lexed.words[i].quoted, c.words[i].second);
    }
  }
}

TEST(ZelhostInput, WholeNumbersSayWhatIsWrong) {
  struct Case {
    const char* text;
    bool read;
    long long value;
    const char* why;
  } const cases[] = {
      {"2", true, 2, ""},
      {"-2147483648", true, INT32_MIN, ""},
      {"+7", true, 7, ""},
      {"100000000000", false, 0, "'100000000000' is out of range (-2147483648 to 2147483647)"},
      {"99999999999999999999999", false, 0, "is out of range"},
      {"12x", false, 0, "'12x' is not a whole number (-2147483648 to 2147483647)"},
      {"", false, 0, "'' is not a whole number"},
      {"-", false, 0, "is not a whole number"},
      {" 3", false, 0, "is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long long value = 0;
    std::string why;
    EXPECT_EQ(orlkit::ReadWholeNumber(c.text, INT32_MIN, INT32_MAX, value, why), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST(ZelhostInput, PlainFileNamesOnly) {
  for (const char* name : {"ZELSTR.INT", "zelstr07.int", "a b.int", ".hidden"}) {
    EXPECT_TRUE(zelhost::IsPlainFileName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "../ZELSTR.INT", "dir/ZELSTR.INT", "dir\\x.int",
                           "C:ZELSTR.INT", "a\tb", "a\nb"}) {
    EXPECT_FALSE(zelhost::IsPlainFileName(name)) << name;
  }
}

// A path is shown as it was given (a Windows path keeps its single backslashes); every other
// escape is the same as for text.
TEST(ZelhostOutput, PathsKeepTheirBackslashes) {
  struct Case {
    const char* given;
    const char* asPath;
    const char* asText;
  } const cases[] = {
      {"examples\\gates.txt", "examples\\gates.txt", "examples\\\\gates.txt"},
      {"C:\\plant\\ZELSTR.INT", "C:\\plant\\ZELSTR.INT", "C:\\\\plant\\\\ZELSTR.INT"},
      {"a\tb\r\n", "a\\tb\\r\\n", "a\\tb\\r\\n"},
      {"\x01\xEF.txt", "\\x01\\xEF.txt", "\\x01\\xEF.txt"},
      {"plain/path.txt", "plain/path.txt", "plain/path.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zelhost::EscapePath(c.given), c.asPath);
    EXPECT_EQ(zelhost::QuotePath(c.given), std::string("'") + c.asPath + "'");
    EXPECT_EQ(zelhost::Escape(c.given), c.asText);
  }
}

// A quoted text shows its own quote mark escaped, so that the quotes still mark where it ends.
TEST(ZelhostOutput, QuotesEscapeTheirMark) {
  struct Case {
    const char* given;
    char mark;
    const char* shown;
  } const cases[] = {
      {"a\"b", '"', "\"a\\\"b\""}, {"a\"b", '\'', "'a\"b'"},      {"it's", '\'', "'it\\'s'"},
      {"it's", '"', "\"it's\""},   {"\\\"", '"', "\"\\\\\\\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(zelhost::Quote(c.given, c.mark), c.shown) << c.given;
  EXPECT_EQ(zelhost::QuotePath("it's\\x"), "'it\\'s\\x'");
}

// A document printed as it is made reads exactly as the library prints it whole, whatever its
// members hold: nested values, texts with line ends and quotes, no head, no elements.
TEST(ZelhostOutput, StreamedJsonIsTheWholeDocument) {
  using zelhost::Json;
  struct Case {
    const char* id;
    Json head;
    std::vector<Json> elements;
    Json tail;
  } const cases[] = {
      {"nested",
       {{"command", "check"}, {"list", {1, 2, {{"a", "x\ny"}}}}},
       {{{"from", "a\"b"}, {"live", {{"text", "}],{"}}}}, Json::array(), Json::object()},
       {{"summary", {{"gates", 2}}}, {"exitStatus", 0}}},
      {"no head, no elements, no tail", Json::object(), {}, Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testing::internal::CaptureStdout();
    {
      zelhost::StreamedDocument streamed(c.head, "gates");
      for (const Json& element : c.elements) streamed.Element().Put(element);
      streamed.Finish(c.tail);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    Json whole = c.head;
    whole["gates"] = Json(c.elements);
    for (const auto& member : c.tail.items()) whole[member.key()] = member.value();
    testing::internal::CaptureStdout();
    zelhost::PrintJson(whole);
    EXPECT_EQ(printed, testing::internal::GetCapturedStdout());
  }
}

// A document written piece by piece reads exactly as the library prints it, at any depth:
// texts the writer escapes itself (quotes, backslashes) and those it leaves to the library
// (line ends, control bytes, UTF-8, bytes that are no UTF-8), every kind of number, empty and
// nested objects and arrays.
TEST(ZelhostOutput, WrittenJsonIsTheLibrarys) {
  using zelhost::Json;
  const Json cases[] = {
      {{"from", "gates.txt:12"},
       {"quotes", "say \"hi\" \\ there"},
       {"quotesAtTheEdges", "\"\\\"x\\"},
       {"controls", "a\tb\nc\x01\x1f\x7f"},
       {"utf8",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC"},
       {"notUtf8", "\xC3(\xFF"},
       {"numbers", {0, -1, 42, 4294967295u, 18446744073709551615ull, -9223372036854775807ll - 1}},
       {"fractions", {0.1, 3.0, -2.5e-7, 1e300}},
       {"truths", {true, false, nullptr}},
       {"empty", {{"object", Json::object()}, {"array", Json::array()}, {"text", ""}}},
       {"nested", {{{"a", {{"b", {1, {{"c", Json::array()}}}}}}}}}},
      Json::array(),
      Json::object(),
      "alone",
      7,
  };
  for (const Json& value : cases) {
    for (const std::size_t depth : {0u, 2u}) {
      SCOPED_TRACE(value.dump(-1, ' ', true, Json::error_handler_t::replace) + " at depth " +
                   std::to_string(depth));
      std::string written;
      zelhost::JsonWriter writer(written, depth);
      writer.Put(value);
      std::string whole;
      zelhost::AppendJson(value, depth, whole);
      EXPECT_EQ(written, whole);
    }
  }
}

// Live targets: the URLs of --target and of scenarios, each read by its kind in the stand-in,
// and what the target is then called. Where this build has Modbus support, the target is
// attached and a parse (which asks no device) shows the stand-in's description of it.
TEST(LiveTargets, EachKindReadsItsUrl) {
  struct Case {
    const char* url;
    const char* device;  // nullptr: refused, and why holds this
    uint32_t unit;
  } const cases[] = {
      {"modbus-tcp://plc7", "plc7:502", 1},
      {"modbus-tcp://192.0.2.10:1502", "192.0.2.10:1502", 1},
      {"modbus-tcp://192.0.2.10/17", "192.0.2.10:502", 17},
      {"modbus-tcp://localhost:5020/0", "localhost:5020", 0},
      {"modbus-tcp://[::1]:5020/255", "[::1]:5020", 255},
      {"modbus-tcp://[fe80::1]", "[fe80::1]:502", 1},
      {"modbus-tcp://", nullptr, 0},
      {"modbus-tcp://:502", nullptr, 0},
      {"modbus-tcp://plc:", nullptr, 0},
      {"modbus-tcp://plc:0", nullptr, 0},
      {"modbus-tcp://plc:65536", nullptr, 0},
      {"modbus-tcp://plc/256", nullptr, 0},
      {"modbus-tcp://plc/x", nullptr, 0},
      {"modbus-tcp://[::1", nullptr, 0},
      {"modbus-tcp://pl c", nullptr, 0},
      {"plc:502", nullptr, 0},
      // modbus-rtu:DEVICE with Modbus's own default framing (unit 1, 19200 baud, 8E1) unless set.
      {"modbus-rtu:/dev/ttyUSB0", "unit 1 on /dev/ttyUSB0 (19200 baud, 8E1)", 1},
      {"modbus-rtu:COM5?unit=7&baud=9600&parity=N&data=7&stop=2", "unit 7 on COM5 (9600 baud, 7N2)",
       7},
      {"modbus-rtu:COM12?parity=O", "unit 1 on COM12 (19200 baud, 8O1)", 1},
      {"modbus-rtu:", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?unit=0", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?unit=248", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?parity=e", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?data=9", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?stop=3", nullptr, 0},
      {"modbus-rtu:/dev/ttyS0?speed=9600", nullptr, 0},
      {"modbus-rtu:?unit=2", nullptr, 0},
      // s7://HOST[:PORT][?rack=R&slot=S]: port 102, rack 0, slot 1 unless set.
      {"s7://192.0.2.10", "192.0.2.10:102 (rack 0, slot 1)", 0},
      {"s7://plc.example:1102?slot=2&rack=1", "plc.example:1102 (rack 1, slot 2)", 0},
      {"s7://", nullptr, 0},
      {"s7://plc?slot=32", nullptr, 0},
      {"s7://plc?rack=", nullptr, 0},
  };
  OrlSimReset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    char why[ORL_SIM_WHY_SIZE] = "";
    ASSERT_EQ(OrlLiveCheck(c.url, why, sizeof(why)), c.device != nullptr ? 0 : -1) << why;
    if (c.device == nullptr) {
      EXPECT_NE(why[0], '\0');
      continue;
    }
    if (OrlLiveAttach(3, c.url, 500, why, sizeof(why)) == -2) continue;  // no Modbus support
    OrlSimClearCalls();
    const bool s7 = std::string(c.url).rfind("s7://", 0) == 0;
    EXPECT_EQ(OrlParseBlock(ORL_MODE_DEFAULT, 3, s7 ? "DB1.DBB0" : "HR0", 1), ORL_RESULT_DONE);
    OrlSimCall call{};
    ASSERT_EQ(OrlSimCallAt(0, &call), 1);
    EXPECT_STREQ(call.served.device, c.device);
    EXPECT_EQ(call.served.unit, c.unit);
    EXPECT_EQ(call.served.timeoutMs, 500u);
  }
  OrlSimReset();
}

// A setting a line cannot take, or one given twice, is refused with what is allowed.
TEST(LiveTargets, SerialSettingsSayWhatIsAllowed) {
  struct Case {
    const char* url;
    const char* why;
  } const cases[] = {
      {"modbus-rtu:COM5?baud=12345",
       "the baud rate in 'modbus-rtu:COM5?baud=12345' is one of 300, 600, 1200, 2400, 4800, "
       "9600, 19200, 38400, 57600, 115200, 230400, 460800 and 921600, not '12345'"},
      {"modbus-rtu:COM5?unit=1&unit=2",
       "'modbus-rtu:COM5?unit=1&unit=2': 'unit' is given twice; give each setting once"},
      {"modbus-rtu:COM5?speed=9600",
       "'modbus-rtu:COM5?speed=9600': unknown setting 'speed' (unit, baud, parity, data and "
       "stop are known)"},
      {"tcp://plc",
       "'tcp://plc' is not a target URL: modbus-tcp://HOST[:PORT][/UNIT] or "
       "modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&stop=1|2] or "
       "s7://HOST[:PORT][?rack=R&slot=S]"},
      {"s7://[::1]:102", "'s7://[::1]:102': S7 controllers are reached over IPv4 only"},
      {"s7://plc?rack=8", "the rack in 's7://plc?rack=8': '8' is out of range (0 to 7)"},
      {"s7://plc?slot=1&slot=2",
       "'s7://plc?slot=1&slot=2': 'slot' is given twice; give each "
       "setting once"},
      {"s7://plc?unit=1", "'s7://plc?unit=1': unknown setting 'unit' (rack and slot are known)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    char why[ORL_SIM_WHY_SIZE] = "";
    EXPECT_EQ(OrlLiveCheck(c.url, why, sizeof(why)), -1);
    EXPECT_STREQ(why, c.why);
  }
}

TEST(LiveTargets, OptionsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    std::size_t targets;
    const char* why;
  } const cases[] = {
      {{"--target", "3=modbus-tcp://plc"}, 1, ""},
      {{"--timeout", "250"}, 0, ""},
      {{"--quiet"}, 0, ""},
      {{"--target"}, 0, "--target needs a value"},
      {{"--target", "modbus-tcp://plc"}, 0, "--target takes N=URL (modbus-tcp://"},
      {{"--target", "16=modbus-tcp://plc"}, 0, "out of range (0 to 15)"},
      {{"--target", "3=tcp://plc"}, 0, "is not a target URL: modbus-tcp://"},
      {{"--target", "3=modbus-rtu:COM5?parity=X"}, 0, "parity in"},
      {{"--timeout", "0"}, 0, "--timeout takes milliseconds"},
  };
  struct Settings : zelhost::CommonSettings {};
  const zelhost::OptionTable<Settings> table = {zelhost::TargetRow<Settings>(),
                                                zelhost::TimeoutRow<Settings>(),
                                                zelhost::QuietRow<Settings>("")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    Settings settings;
    std::string why;
    EXPECT_EQ(zelhost::ReadArguments(c.arguments, table, settings, why), c.why[0] == '\0');
    EXPECT_EQ(settings.live.targets.size(), c.targets);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// Settings that record what the options and operands gave them, in order.
struct RecordedSettings : zelhost::CommonSettings {
  std::string read;  // "name=value" and "operand" in order
  void Record(const std::string& text) { read += (read.empty() ? "" : " ") + text; }
  void TakeOperand(const std::string& operand) { Record(operand); }
};

// One table per command: options in any position, in the order given, operands among them
// ("-" is one); an unknown option is named as such, whatever it looks like.
TEST(Options, TakenInAnyPositionAndUnknownOnesNamed) {
  using Settings = RecordedSettings;
  const zelhost::OptionTable<Settings> table = {
      {{"--dir", "DIR", "where", false},
       [](Settings& settings, const std::string& value, std::string&) {
         settings.Record("--dir=" + value);
         return true;
       }},
      {{"--quiet", nullptr, "less", false},
       [](Settings& settings, const std::string&, std::string&) {
         settings.Record("--quiet=");
         return true;
       }},
      {{"--live", "URL", "a device\nits URL", true},
       [](Settings& settings, const std::string& value, std::string&) {
         settings.Record("--live=" + value);
         return true;
       }},
  };
  struct Case {
    std::vector<std::string> arguments;
    const char* read;  // "name=value" and "operand" in order, or the error
  } const cases[] = {
      {{"a", "--quiet", "--dir", "x", "b"}, "a --quiet= --dir=x b"},
      {{"--live", "u", "HR10", "4", "--live", "v"}, "--live=u HR10 4 --live=v"},
      {{"-", "--dir", "-5"}, "- --dir=-5"},
      {{"-q", "41"}, "unknown option '-q'"},
      {{"41", "--verbose"}, "unknown option '--verbose'"},
      {{"--dir"}, "--dir needs a value (DIR)"},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::string why;
    const bool read = zelhost::ReadArguments(c.arguments, table, settings, why);
    EXPECT_EQ(read ? settings.read : why, c.read);
  }
  EXPECT_EQ(zelhost::UsageLine("cmd", zelhost::TextsOf(table), "FILE"),
            "usage: zelhost cmd [--dir DIR] [--quiet] [--live URL]... FILE");
  EXPECT_EQ(zelhost::OptionsHelp(zelhost::TextsOf(table)),
            "  --dir DIR          where\n"
            "  --quiet            less\n"
            "  --live URL         a device\n"
            "                     its URL\n");
}

// One rule of doubt, on the margin as zelhost shows it: a margin shown as 3.0 is never "under
// 3.0", and the ranking's doubt and the words agree.
TEST(Readings, OneRuleOfDoubt) {
  struct Case {
    double best;
    double next;
    bool doubt;
  } const cases[] = {
      {0, -2.94, true}, {0, -2.96, false}, {0, -3.0, false}, {-10, -12.949, true}, {5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    EXPECT_EQ(zelhost::NearTie(c.best, c.next), c.doubt);
    const zelhost::Ranking ranking =
        zelhost::Rank({{"a", c.best, {{2, 1}}}, {"b", c.next, {{2, 0}}}});
    EXPECT_EQ(ranking.doubt, c.doubt);
    EXPECT_EQ(ranking.readings[0].text, "a");
    // What the words show decides: a doubt is never shown as 3.0 apart.
    EXPECT_EQ(zelhost::RoundedScore(ranking.margin) < zelhost::kDoubtMargin, c.doubt);
  }
}

TEST(HexDump, ReadsPlainHexAndCommonDumps) {
  const zelhost::Bytes git = {0x69, 0x47, 0x68, 0x74};
  struct Case {
    const char* id;
    std::string text;
    bool read;
    zelhost::Bytes bytes;
    std::size_t line;
    std::size_t column;
  } const cases[] = {
      {"blank separated", "69 47 68 74", true, git, 0, 0},
      {"run together", "69476874", true, git, 0, 0},
      {"0x and commas", "0x69,0x47, 0x68,0x74", true, git, 0, 0},
      {"hexdump -C",
       "00000000  69 47 68 74                                       |iGht|\n00000004\n", true, git,
       0, 0},
      {"xxd", "00000000: 6947 6874                                iGht\n", true, git, 0, 0},
      {"xxd with hex-like text",
       "00000000: 6163 6166                                acaf\n",
       true,
       {0x61, 0x63, 0x61, 0x66},
       0,
       0},
      {"od -An -tx1", " 69 47 68 74\n", true, git, 0, 0},
      {"zelhost row", "  target 69 47 68 74  |iGht|", true, git, 0, 0},
      {"CR LF lines", "69 47\r\n68 74\r\n", true, git, 0, 0},
      {"not hex", "69 4G", false, {}, 1, 4},
      {"odd digits on line 2", "69 47\n687", false, {}, 2, 1},
      {"od's octal offsets", "0000000 043551 072150\n", false, {}, 1, 1},
      {"hexdump's repeat mark", "00000000  00 00\n*\n", false, {}, 2, 1},
      {"nothing", "  \n", false, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    zelhost::Bytes bytes;
    zelhost::DumpError error{};
    ASSERT_EQ(zelhost::ReadHexDump(c.text, bytes, error), c.read) << error.what;
    if (c.read) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_EQ(error.line, c.line) << error.what;
      EXPECT_EQ(error.column, c.column) << error.what;
    }
  }
}

}  // namespace

// The report's picture draws each byte where the driver's own exchanges put it, NULs and the
// point where an exchange stops included: followed on positions, the exchanges give the
// driver's result on random buffers of every element size and swap code, both ways.
TEST(ReportPicture, FollowsTheDriversExchanges) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 2000; ++round) {
    char data[ZEL_VALUE_BUFFER_SIZE] = {};
    for (uint32_t i = 0; i < ZEL_MAX_STRING_LENGTH; ++i) {
      // Mostly letters, with a NUL now and then, so that the exchanges stop anywhere.
      data[i] = random() % 23 == 0 ? '\0' : static_cast<char>('A' + random() % 26);
    }
    for (const uint32_t size : {1u, 2u, 4u}) {
      for (unsigned code = 0; code < 4; ++code) {
        for (const bool toHost : {true, false}) {
          char driver[ZEL_VALUE_BUFFER_SIZE];
          std::copy(data, data + sizeof(data), driver);
          const zelstr::Exchanges exchanges = zelstr::ExchangesFor(size, code);
          if (toHost) {
            zelstr::ToHostOrder(exchanges, driver);
          } else {
            zelstr::ToTargetOrder(exchanges, driver);
          }
          uint8_t from[ZEL_MAX_STRING_LENGTH];
          zelhost::ExchangedFrom(reinterpret_cast<const uint8_t*>(data), size, code, toHost, from);
          for (uint32_t k = 0; k < ZEL_MAX_STRING_LENGTH; ++k) {
            ASSERT_EQ(driver[k], data[from[k]])
                << "round " << round << ", size " << size << ", code " << code
                << (toHost ? ", to the host" : ", to the target") << ", byte " << k;
          }
        }
      }
    }
  }
}

// Text from outside is shown, never taken for markup, and the page stays valid UTF-8.
TEST(ReportText, EscapesMarkupAndShowsWhatIsNotUtf8) {
  struct Case {
    std::string text;
    std::string html;
  } const cases[] = {
      {"<script>a&b</script>", "&lt;script&gt;a&amp;b&lt;/script&gt;"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xFF", "<span class=\"raw\">\\xFF</span>"},
      {"\xC3(", "<span class=\"raw\">\\xC3</span>("},  // cut short
      {"\xC0\xAF", "<span class=\"raw\">\\xC0</span><span class=\"raw\">\\xAF</span>"},  // overlong
      {"\xED\xA0\x80",
       "<span class=\"raw\">\\xED</span><span class=\"raw\">\\xA0</span>"
       "<span class=\"raw\">\\x80</span>"},  // a surrogate
      {std::string("a\0b\n", 4),
       "a<span class=\"raw\">\\x00</span>b<span class=\"raw\">\\n</span>"},
      {"\t\r", "<span class=\"raw\">\\t</span><span class=\"raw\">\\r</span>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zelhost::HtmlText(c.text).Text(), c.html);
  }
}

// Every kind of target is a full row, and each address it writes reads back as the same place:
// the tool can ask any kind what it asks of the others.
TEST(TargetKinds, EveryKindIsAFullRowAndItsAddressesReadBack) {
  uint32_t kinds = 0;
  for (uint32_t index = 0; const OrlKindFacts* kind = OrlKindAt(index); ++index) {
    SCOPED_TRACE(kind->name);
    ++kinds;
    EXPECT_EQ(OrlKindOf(kind->kind), kind);
    ASSERT_NE(kind->readAddress, nullptr);
    ASSERT_NE(kind->writeAddress, nullptr);
    ASSERT_GT(kind->formCount, 0u);
    for (const char* words : {kind->name, kind->urlForm, kind->family, kind->devices, kind->device,
                              kind->doc, kind->rejected, kind->addressNoun, kind->unitWords}) {
      EXPECT_NE(words, nullptr);
    }
    if (kind->scheme != nullptr) {
      EXPECT_EQ(OrlKindOfUrl((std::string(kind->scheme) + "x").c_str()), kind);
      EXPECT_GT(kind->areaCount, 0u);
    }
    for (uint32_t area = 0; area < kind->areaCount; ++area) {
      for (uint32_t form = 0; form < kind->formCount; ++form) {
        const OrlPlace place{area, kind->areas[area].numbered != 0 ? 7u : 0u, 10, form};
        char text[64];
        ASSERT_NE(kind->writeAddress(&place, text, sizeof(text)), 0u);
        OrlPlace read{};
        ASSERT_EQ(kind->readAddress(text, &read), 1) << text;
        EXPECT_EQ(read.area, place.area) << text;
        EXPECT_EQ(read.block, place.block) << text;
        EXPECT_EQ(read.start, place.start) << text;
        EXPECT_EQ(read.form, place.form) << text;
      }
    }
  }
  EXPECT_EQ(kinds, 4u);
  EXPECT_EQ(OrlKindOfUrl("ftp://host"), nullptr);
}

namespace {

std::string ReadPage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The page shows the swap code of every target that the INT file can set, 16 and 17 too, as
// the text and the JSON do.
TEST(Pages, TheCheckPageShowsEverySwapCode) {
  const zelhost::ScratchDirectory folder;
  const std::filesystem::path page = folder.Path() / "check.html";
  zelhost::CheckSink sink;
  sink.Add(zelhost::CheckPagePrinter(page, "driver"));
  zelhost::ColdStartRecord start;
  start.instance.gasLength = 8;
  start.instance.swapTable[15] = 1;
  start.instance.swapTable[16] = 2;
  start.instance.swapTable[17] = 3;
  sink.ColdStart(start);
  sink.Listings({});
  std::string why;
  ASSERT_TRUE(sink.Finish(zelhost::Warnings(), zelhost::CheckSummary(), why)) << why;
  EXPECT_NE(ReadPage(page).find("15=1 16=2 17=3</code>"), std::string::npos);
}

// A scenario whose reading failed says so on its page, as it does on standard error.
TEST(Pages, TheRunPageShowsAFailedReading) {
  const zelhost::ScratchDirectory folder;
  const std::filesystem::path page = folder.Path() / "run.html";
  zelhost::RunSink sink("plant.zel");
  sink.Add(zelhost::RunPagePrinter(page, "driver", "plant.zel"));
  sink.Line(1, "coldstart");
  sink.ReadingFailed(1);
  std::string why;
  EXPECT_EQ(sink.Finish(why), 2) << why;
  const std::string text = ReadPage(page);
  EXPECT_NE(text.find("reading the scenario failed after line 1: the run stopped here"),
            std::string::npos);
  EXPECT_NE(text.find("2: could not run (reading the scenario failed after line 1)"),
            std::string::npos);
}

// A read that filled part of a gate says what the rest holds, and where the exchanges went on
// past the bytes filled (no NUL among them), that they moved those bytes too.
TEST(BytesMoved, APartFilledReadSaysWhatTheExchangesDidToTheRest) {
  using zelhost::Bytes;
  EXPECT_FALSE(zelhost::ExchangedPast(Bytes{'A', 'B', 'C', 'D'}, 2, 0));  // no exchange
  EXPECT_FALSE(zelhost::ExchangedPast(Bytes{'A', 0, 'C', 'D'}, 2, 1));    // a NUL stopped them
  EXPECT_TRUE(zelhost::ExchangedPast(Bytes{'A', 'B', 'C', 'D'}, 2, 1));
  EXPECT_EQ(zelhost::PartlyMoved(false, 4, 8, false),
            "the target filled 4 of the 8 bytes; the other 4 are what the host's buffer held "
            "before");
  EXPECT_EQ(zelhost::PartlyMoved(false, 4, 8, true),
            "the target filled 4 of the 8 bytes; the other 4 are what the host's buffer held "
            "before, moved by the exchanges as the bytes before them");
  EXPECT_EQ(zelhost::PartlyMoved(true, 4, 8, true),
            "the target took 4 of the 8 bytes; the other 4 never reached it");
  EXPECT_EQ(zelhost::PartlyMoved(false, 8, 8, true), "");
}

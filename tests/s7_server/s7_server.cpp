// An S7 controller for the live-target tests: snap7's server on a loopback port, its data
// blocks, markers, inputs and outputs preloaded with texts the way controllers keep them.
//
//   zelstr_s7_server start STATE_DIR [survey]
//                                      serves in the background on a free port and writes
//                                      STATE_DIR/port and STATE_DIR/pid once it listens, or
//                                      says why it did not start. With survey it serves the
//                                      controller that a survey is tried on instead, writes the
//                                      texts it holds to STATE_DIR/texts, and each write request
//                                      it is sent to STATE_DIR/writes
//   zelstr_s7_server stop STATE_DIR    stops that server by its process id and removes
//                                      STATE_DIR
//   zelstr_s7_server serve             serves in the foreground until interrupted
//
// It runs on Linux only: the Windows test programs reach it over loopback from under Wine.
#include <fcntl.h>
#include <signal.h>
#include <snap7.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A block of memory as the controller keeps it.
struct Block {
  int area;         // srvArea*
  uint16_t number;  // a data block's number; 0 for the other areas
  std::vector<uint8_t> bytes;
};

void Put(Block& block, std::size_t at, const std::vector<uint8_t>& bytes) {
  std::memcpy(block.bytes.data() + at, bytes.data(), bytes.size());
}

std::vector<uint8_t> Chars(const std::string& text) { return {text.begin(), text.end()}; }

// An S7 STRING[maximum]: the maximum length, the used length, then the characters.
std::vector<uint8_t> S7String(uint8_t maximum, const std::string& text) {
  std::string header{static_cast<char>(maximum), static_cast<char>(text.size())};
  return Chars(header + text);
}

// Two characters per word, the bytes of each word exchanged.
std::vector<uint8_t> WordsSwapped(const std::string& text) {
  std::vector<uint8_t> out = Chars(text);
  if (out.size() % 2 != 0) out.push_back(0);
  for (std::size_t i = 0; i < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

// Four characters per double word, its two words exchanged.
std::vector<uint8_t> HalvesSwapped(const std::string& text) {
  std::vector<uint8_t> out = Chars(text);
  while (out.size() % 4 != 0) out.push_back(0);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    std::swap(out[i], out[i + 2]);
    std::swap(out[i + 1], out[i + 3]);
  }
  return out;
}

// What the tests read; they name the same addresses and texts. DB9 is for writes, zero but for
// a STRING at byte 100; there is no DB99.
std::vector<Block> Blocks() {
  std::vector<Block> blocks = {
      {srvAreaDB, 1, std::vector<uint8_t>(64)},  {srvAreaDB, 2, std::vector<uint8_t>(40)},
      {srvAreaDB, 3, std::vector<uint8_t>(32)},  {srvAreaDB, 4, std::vector<uint8_t>(32)},
      {srvAreaDB, 6, std::vector<uint8_t>(96)},  {srvAreaDB, 9, std::vector<uint8_t>(128)},
      {srvAreaDB, 10, std::vector<uint8_t>(96)}, {srvAreaMK, 0, std::vector<uint8_t>(256)},
      {srvAreaPE, 0, std::vector<uint8_t>(64)},  {srvAreaPA, 0, std::vector<uint8_t>(64)},
  };
  Put(blocks[0], 0, S7String(20, "BATCH-0042"));         // DB1.DBB0: STRING[20]
  Put(blocks[0], 22, S7String(30, "RECIPE WHEAT 7"));    // DB1.DBB22: STRING[30]
  Put(blocks[1], 0, Chars("PALLET12"));                  // DB2.DBB0: CHAR[8]
  Put(blocks[2], 0, WordsSwapped("LOT-2027"));           // DB3.DBW0
  Put(blocks[3], 0, HalvesSwapped("LOT-2027-06-30AB"));  // DB4.DBD0
  Put(blocks[4], 0,
      Chars("END-OF-TABLE-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-9876543210-abcdefghijklmnopqrs"));
  Put(blocks[5], 100, S7String(16, "OLD-TEXT"));  // DB9.DBB100: STRING[16], overwritten
  // Texts that gates miss: after leading zeros, bytes exchanged in words, longer than a gate,
  // and floats (no text).
  Put(blocks[6], 10, Chars("BATCH-0077"));                               // DB10.DBB10
  Put(blocks[6], 30, WordsSwapped("Line 3 Start!"));                     // DB10.DBW30
  Put(blocks[6], 50, Chars("Best before 2027-06-30"));                   // DB10.DBB50
  Put(blocks[6], 80, {0x40, 0x48, 0xF5, 0xC3, 0x42, 0xC8, 0x00, 0x00});  // DB10.DBD80: floats
  Put(blocks[7], 10, Chars("MARKER-TEXT"));                              // MB10
  Put(blocks[8], 0, Chars("INPUT-01"));                                  // IB0
  Put(blocks[9], 0, Chars("OUTPUT-1"));                                  // QB0
  return blocks;
}

// A number as a controller keeps it: high byte first.
std::vector<uint8_t> BigEndian(uint32_t value, int bytes) {
  std::vector<uint8_t> out;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<uint8_t>(value >> shift));
  }
  return out;
}

std::vector<uint8_t> Reals(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (const float value : values) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const std::vector<uint8_t> word = BigEndian(bits, 4);
    out.insert(out.end(), word.begin(), word.end());
  }
  return out;
}

// The controller a survey is tried on: data blocks of texts in every layout among INTs, REALs,
// dates held as numbers and zeros; a STRING whose unused characters hold old text, one longer
// than a gate, and one text that needs another swap code. The tests do not pass these places
// to the survey: they compare what it finds with SurveyTexts().
constexpr char kLongText[] =
    "Cleaning: rinse the mixer with warm water, drain it, then dry the blades well before the "
    "next batch";

std::vector<Block> SurveyBlocks() {
  std::vector<Block> blocks = {
      {srvAreaDB, 1, std::vector<uint8_t>(300)}, {srvAreaDB, 2, std::vector<uint8_t>(1000)},
      {srvAreaDB, 3, std::vector<uint8_t>(64)},  {srvAreaDB, 6, std::vector<uint8_t>(200)},
      {srvAreaMK, 0, std::vector<uint8_t>(256)},
  };
  Block& db1 = blocks[0];
  for (uint32_t i = 0; i < 10; ++i) Put(db1, 2 * i, BigEndian(i * 37 + 3, 2));  // INTs
  Put(db1, 20, Reals({21.5F, 1013.25F, -3.75F, 0.001F, 12.34F, 3.3F, 100.0F, 65.5F}));
  Put(db1, 60, S7String(40, "Recipe Wheat bread 7"));  // DB1.DBB62: STRING[40]
  Put(db1, 110, Chars("PALLET-0815     "));            // DB1.DBB110: CHAR[16], blank padded
  Put(db1, 130, BigEndian(20270630, 4));               // a date held as a DINT
  Put(db1, 134, {0x20, 0x27, 0x06, 0x30});             // and as BCD
  // DB1.DBB202: STRING[20] "Mixer 2 ready", over the old "Mixer 2 running long".
  Put(db1, 200, S7String(20, "Mixer 2 running long"));
  Put(db1, 201, {13});
  Put(db1, 202, Chars("Mixer 2 ready"));
  Block& db2 = blocks[1];
  for (uint32_t i = 0; i < 40; ++i) Put(db2, 4 * i, Reals({static_cast<float>(i) * 1.25F}));
  Put(db2, 500, WordsSwapped("Line 3 Start"));             // DB2.DBW500, bytes exchanged
  Put(db2, 700, S7String(120, kLongText));                 // DB2.DBB702: STRING[120]
  Put(blocks[2], 8, HalvesSwapped("Batch 2027-06-30 A"));  // DB3.DBD8: needs another code
  Put(blocks[4], 10, Chars("MARKER-TEXT"));                // MB10: read only when asked
  return blocks;
}

// Each text of SurveyBlocks() as a gate reads it: where its first character lies, and the text.
std::string SurveyTexts() {
  return "DB1.DBB62\tRecipe Wheat bread 7\n"
         "DB1.DBB110\tPALLET-0815\n"
         "DB1.DBB202\tMixer 2 ready\n"
         "DB2.DBB500\tLine 3 Start\n"
         "DB2.DBB702\t" +
         std::string(kLongText).substr(0, 80) +
         "\n"
         "DB3.DBB8\tBatch 2027-06-30 A\n";
}

volatile sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

// Notes each write request in the file that usrPtr names.
void S7API NoteWrite(void* usrPtr, PSrvEvent event, int) {
  if (event->EvtCode != evcDataWrite) return;
  std::ofstream(*static_cast<const fs::path*>(usrPtr), std::ios::app)
      << "write to area " << event->EvtParam1 << " block " << event->EvtParam2 << " at "
      << event->EvtParam3 << ", " << event->EvtParam4 << " bytes\n";
}

// Serves the blocks until SIGTERM or SIGINT; ready is called with the port once the server
// listens. With a writes file, the survey's controller, each write request noted there.
template <typename Ready>
int Serve(Ready ready, const fs::path& writes = {}) {
  std::vector<Block> blocks = writes.empty() ? Blocks() : SurveyBlocks();
  S7Object server = Srv_Create();
  // Quiet: no events kept, but the writes to a survey's controller.
  Srv_SetMask(server, mkEvent, writes.empty() ? 0 : evcDataWrite);
  Srv_SetMask(server, mkLog, 0);
  if (!writes.empty()) Srv_SetEventsCallback(server, NoteWrite, const_cast<fs::path*>(&writes));
  for (Block& block : blocks) {
    Srv_RegisterArea(server, block.area, block.number, block.bytes.data(),
                     static_cast<int>(block.bytes.size()));
  }
  uint16_t port = 0;
  int last = 0;
  for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
    uint16_t tried = static_cast<uint16_t>(20000 + (getpid() * 7 + attempt * 131) % 40000);
    Srv_SetParam(server, p_u16_LocalPort, &tried);
    last = Srv_StartTo(server, "127.0.0.1");
    if (last == 0) port = tried;
  }
  if (port == 0) {
    char why[256] = "";
    Srv_ErrorText(last, why, sizeof(why));
    std::fprintf(stderr,
                 "zelstr_s7_server: no free port to listen on (50 ports tried; the last: %s)\n",
                 why);
    Srv_Destroy(&server);
    return 1;
  }
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  ready(port);
  while (stopping == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Srv_Stop(server);
  Srv_Destroy(&server);
  return 0;
}

void WriteFile(const fs::path& path, const std::string& text) {
  const fs::path partial = path.string() + ".partial";
  std::ofstream(partial) << text << '\n';
  fs::rename(partial, path);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

// The machine's load, for a message: "load average 9.03 8.10 6.02".
std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return in ? "load average " + one + " " + five + " " + fifteen : "load unknown";
}

// Starts the server in the background and waits for it to listen. Whatever keeps it from
// starting is said: its own words (its standard error goes to STATE_DIR/server.log), how it
// ended, how long it was waited for and how loaded the machine was.
int Start(const fs::path& state, bool survey) {
  constexpr int kWaitSeconds = 60;
  fs::remove_all(state);
  fs::create_directories(state);
  const fs::path log = state / "server.log";
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "zelstr_s7_server: cannot start a process: %s\n", std::strerror(errno));
    return 1;
  }
  if (child == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    const int said = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(said >= 0 ? said : null, STDERR_FILENO);
    close(null);
    if (said >= 0) close(said);
    if (survey) WriteFile(state / "texts", SurveyTexts());
    const fs::path writes = survey ? fs::absolute(state / "writes") : fs::path();
    _exit(Serve(
        [&](uint16_t port) {
          WriteFile(state / "pid", std::to_string(getpid()));
          WriteFile(state / "port", std::to_string(port));
        },
        writes));
  }
  const auto started = std::chrono::steady_clock::now();
  std::string ended;
  while (std::chrono::steady_clock::now() - started < std::chrono::seconds(kWaitSeconds)) {
    if (fs::exists(state / "port")) {
      std::printf("S7 server %d listens on 127.0.0.1:%s\n", static_cast<int>(child),
                  ReadFile(state / "port").c_str());
      return 0;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = WIFEXITED(status)     ? "it exited with status " + std::to_string(WEXITSTATUS(status))
              : WIFSIGNALED(status) ? "it was ended by signal " + std::to_string(WTERMSIG(status))
                                    : "it ended";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended.empty()) {
    ended = "it wrote no port within " + std::to_string(kWaitSeconds) + " s, and was killed";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::ifstream said(log);
  const std::string words((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "zelstr_s7_server: the server did not start: %s (%s); it said: %s\n",
               ended.c_str(), Load().c_str(), words.empty() ? "nothing" : words.c_str());
  return 1;
}

// Whether process pid is gone (or a zombie nobody has reaped yet).
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

int StopServer(const fs::path& state) {
  const std::string pidText = ReadFile(state / "pid");
  if (pidText.empty()) {
    fs::remove_all(state);
    return 0;
  }
  const pid_t pid = static_cast<pid_t>(std::stol(pidText));
  kill(pid, SIGTERM);
  for (int waited = 0; waited < 500 && !Gone(pid); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!Gone(pid)) kill(pid, SIGKILL);
  fs::remove_all(state);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "start" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "survey"))) {
    return Start(argv[2], argc == 4);
  }
  if (command == "stop" && argc == 3) return StopServer(argv[2]);
  if (command == "serve" && argc == 2) {
    return Serve([](uint16_t port) { std::printf("listening on 127.0.0.1:%u\n", port); });
  }
  std::fprintf(stderr,
               "usage: zelstr_s7_server start STATE_DIR [survey] | stop STATE_DIR | serve\n");
  return 2;
}

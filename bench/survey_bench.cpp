// What a survey costs, beside what a plain Modbus client pays for the same registers, in one
// run. The benchmark starts a plain libmodbus server on loopback (a child process of its own,
// stopped by its process id at the end) whose whole table of holding registers (65,536, 128
// KiB) holds floats and counts with kTexts texts among them, in four layouts, and counts the
// requests it answers. It times
//   Survey/Floor/Zelhost    this program run again as a bare libmodbus client that reads the
//                           table in requests of 125 registers, then each text's registers
//                           once: the sweep and the reads that prove the texts, at the cost of
//                           the wire;
//   Survey/Zelhost          zelhost survey HR0-65535 of the same server, which finds the texts,
//                           writes the files and reads each gate through the driver;
//   Finder/Table128KiB      the text finder over the table's 128 KiB, in this process;
//   Finder/Floor/...        one pass that reads the same bytes.
// and counts the requests each run made (SurveyRequests/...). CPU time (user and system) is
// what the aims judge (aims.h); requests are judged by their count. With --serve PORT it only
// serves the table, until it is ended.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "aims.h"
#include "timed_runs.h"
#include "zelhost/analysis/text_finder.h"
#include "zelhost/survey/device_texts.h"

namespace {

constexpr int kRegisters = 65536;
constexpr int kPerRequest = 125;
constexpr int kTexts = 32;

// ---- The table: floats and counts, and texts in four layouts -------------------------------

struct Placed {
  int first;  // its first register
  int registers;
};

std::vector<uint16_t> Table(std::vector<Placed>& texts) {
  std::vector<uint16_t> table(kRegisters);
  uint32_t seed = 12345;
  for (int i = 0; i < kRegisters; i += 2) {
    seed = seed * 1103515245u + 12345u;
    const float value = static_cast<float>(seed % 200000) / 100.0F - 1000.0F;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    table[i] = static_cast<uint16_t>(i % 64 == 0 ? i : bits >> 16);  // a count now and then
    table[i + 1] = static_cast<uint16_t>(bits);
  }
  const char* const labels[] = {"BATCH-0042 LINE 3", "Pallet 0815 wheat", "Recipe: rye bread 750g",
                                "ALARM DOOR OPEN"};
  for (int t = 0; t < kTexts; ++t) {
    const int first = 1000 + t * (kRegisters - 2000) / kTexts;
    const std::string label = labels[t % 4];
    std::vector<uint16_t> words;
    if (t % 4 == 3) {  // one character per register, high byte
      for (const char c : label) words.push_back(static_cast<uint16_t>(c << 8));
    } else {
      std::string padded = label;
      while (padded.size() % 4 != 0) padded += '\0';
      for (std::size_t i = 0; i < padded.size(); i += 2) {
        const auto high = static_cast<uint8_t>(padded[i]);
        const auto low = static_cast<uint8_t>(padded[i + 1]);
        words.push_back(t % 4 == 1 ? static_cast<uint16_t>(low << 8 | high)  // low byte first
                                   : static_cast<uint16_t>(high << 8 | low));
      }
      if (t % 4 == 2) {  // 32-bit values, halves swapped
        for (std::size_t i = 0; i + 1 < words.size(); i += 2) std::swap(words[i], words[i + 1]);
      }
    }
    words.push_back(0);
    for (std::size_t i = 0; i < words.size(); ++i) table[first + static_cast<int>(i)] = words[i];
    texts.push_back({first, static_cast<int>(words.size())});
  }
  return table;
}

std::vector<Placed> placed;
const std::vector<uint16_t> table = Table(placed);

// ---- The server ---------------------------------------------------------------------------

// The requests the server answered, shared with it.
std::atomic<long>* answered = nullptr;

// Serves each client in a process of its own (a survey's target numbers for one device are
// connections of their own), all in one process group, until they are ended.
[[noreturn]] void Serve(int port) {
  setpgid(0, 0);
  signal(SIGCHLD, SIG_IGN);
  modbus_t* context = modbus_new_tcp("127.0.0.1", port);
  modbus_mapping_t* mapping = modbus_mapping_new(0, 0, kRegisters, 0);
  std::memcpy(mapping->tab_registers, table.data(), table.size() * sizeof(uint16_t));
  int listener = modbus_tcp_listen(context, 8);
  for (;;) {
    const int client = modbus_tcp_accept(context, &listener);
    if (client < 0) continue;
    if (fork() == 0) {
      close(listener);
      uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
      for (;;) {
        const int length = modbus_receive(context, query);
        if (length == -1) break;
        if (length > 0) {
          modbus_reply(context, query, length, mapping);
          answered->fetch_add(1);
        }
      }
      _exit(0);
    }
    close(client);
  }
}

int port = 0;
pid_t server = -1;

void StartServer() {
  answered = static_cast<std::atomic<long>*>(mmap(nullptr, sizeof(std::atomic<long>),
                                                  PROT_READ | PROT_WRITE,
                                                  MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (answered) std::atomic<long>(0);
  port = zelstr_bench::FreePort();
  server = fork();
  if (server == 0) {
    zelstr_bench::PinTo(true);
    Serve(port);
  }
  zelstr_bench::PinTo(false);
  for (int attempt = 0; attempt < 200; ++attempt) {
    modbus_t* probe = modbus_new_tcp("127.0.0.1", port);
    const bool connected = modbus_connect(probe) == 0;
    modbus_close(probe);
    modbus_free(probe);
    if (connected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StopServer() {
  if (server <= 0) return;
  kill(-server, SIGTERM);
  waitpid(server, nullptr, 0);
}

// ---- The bare client, as a program of its own (this one, with --bare-sweep PORT) ------------

int BareSweep(int serverPort) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", serverPort);
  if (modbus_connect(context) != 0) return 1;
  std::vector<uint16_t> registers(kPerRequest);
  int status = 0;
  for (int first = 0; first < kRegisters && status == 0; first += kPerRequest) {
    const int count = std::min(kPerRequest, kRegisters - first);
    if (modbus_read_registers(context, first, count, registers.data()) != count) status = 1;
  }
  for (const Placed& text : placed) {
    if (modbus_read_registers(context, text.first, text.registers, registers.data()) !=
        text.registers) {
      status = 1;
    }
  }
  modbus_close(context);
  modbus_free(context);
  return status;
}

// ---- The benchmarks -----------------------------------------------------------------------

std::string self;
const char* zelhostProgram = ZELSTR_ZELHOST;
std::map<std::string, double> requests;  // the requests of each run, and of its floor
double gatesProved = 0;                  // the gates the survey wrote, and proved

void Timed(benchmark::State& state, const std::string& name,
           const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    const long before = answered->load();
    const zelstr_bench::Usage usage = zelstr_bench::RunTimed(arguments);
    if (usage.exitStatus != 0) {
      state.SkipWithError(("exit status " + std::to_string(usage.exitStatus)).c_str());
      break;
    }
    requests[name] = static_cast<double>(answered->load() - before);
    state.SetIterationTime(usage.wallSeconds);
    zelstr_bench::CountUsage(state, usage, 1);
  }
}

void Floor(benchmark::State& state) {
  Timed(state, "SurveyRequests/Floor/Zelhost", {self, "--bare-sweep", std::to_string(port)});
}

// The gates a survey wrote into folder: its gate list's lines that are no comments.
double GatesWritten(const std::filesystem::path& folder) {
  std::ifstream list(folder / "gates.txt");
  double gates = 0;
  for (std::string line; std::getline(list, line);) gates += !line.empty() && line[0] != '#';
  return gates;
}

void Zelhost(benchmark::State& state) {
  const std::string url = "modbus-tcp://127.0.0.1:" + std::to_string(port);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelstr-survey-bench-" + std::to_string(getpid()));
  Timed(state, "SurveyRequests/Zelhost",
        {zelhostProgram, "survey", "--target", "3=" + url, "--target", "4=" + url, "--dir",
         folder.string(), "--force", "--rate", "100000", "--quiet", "HR0-65535"});
  gatesProved = GatesWritten(folder);
  std::filesystem::remove_all(folder);
}

zelhost::Bytes TableBytes() {
  zelhost::Bytes bytes;
  for (const uint16_t word : table) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  return bytes;
}

void FinderFloor(benchmark::State& state) {
  const zelhost::Bytes bytes = TableBytes();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const uint8_t byte : bytes) sum += byte >= 0x20 && byte <= 0x7E;
    benchmark::DoNotOptimize(sum);
  }
}

void Finder(benchmark::State& state) {
  const zelhost::Bytes bytes = TableBytes();
  const OrlKindFacts& kind = *OrlKindOfUrl("modbus-tcp://table");
  std::size_t found = 0;
  for (auto _ : state) {
    found = zelhost::FindTexts(bytes, zelhost::SettingsFor(kind)).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["texts"] = static_cast<double>(found);
}

// Requests beside their floor, judged by the aims; returns the aims missed.
int PrintTable(const zelstr_bench::TimedReporter& reporter) {
  reporter.PrintTimes("per run", "ms", 1e6);
  const std::map<std::string, double>& cpu = reporter.Cpu();
  const auto finder = cpu.find("Finder/Table128KiB");
  if (finder != cpu.end()) {
    std::printf("\nthe text finder: %.1f ms of CPU per MiB analysed\n", finder->second * 8 / 1e6);
  }
  int missed = zelstr_bench::PrintRatios(cpu, zelstr_bench::Measure::kCpuTime);
  // The survey's floor: the bare sweep's requests, and one request for each gate it proved
  // (the bare client reads each text placed once).
  const auto bare = requests.find("SurveyRequests/Floor/Zelhost");
  if (bare != requests.end() && requests.count("SurveyRequests/Zelhost") != 0) {
    bare->second += gatesProved - static_cast<double>(placed.size());
    missed += zelstr_bench::PrintRatios(requests, zelstr_bench::Measure::kRequests);
  }
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bare-sweep") == 0) return BareSweep(std::atoi(argv[2]));
  // The table alone, served until the program is ended: to look at what a survey makes of it.
  if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
    static std::atomic<long> count{0};
    answered = &count;
    Serve(std::atoi(argv[2]));
  }
  if (argc == 2 && std::strcmp(argv[1], "--aims") == 0) {
    zelstr_bench::PrintAims();
    return 0;
  }
  if (const char* other = std::getenv("ZELSTR_BENCH_ZELHOST")) zelhostProgram = other;
  self = std::filesystem::canonical("/proc/self/exe").string();
  StartServer();
  std::vector<std::string> defaults = {"--benchmark_repetitions=5",
                                       "--benchmark_enable_random_interleaving=true"};
  std::vector<char*> arguments = zelstr_bench::WithDefaults(argc, argv, defaults);
  argv = arguments.data();
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("Survey/Floor/Zelhost", Floor))
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("Survey/Zelhost", Zelhost))
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("Finder/Floor/Table128KiB", FinderFloor))
      ->Unit(benchmark::kMillisecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("Finder/Table128KiB", Finder))
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    StopServer();
    return 1;
  }
  zelstr_bench::TimedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = PrintTable(reporter);
  benchmark::Shutdown();
  StopServer();
  std::printf("%d aims missed\n", missed);
  if (reporter.Failed() > 0) std::printf("%d benchmark runs failed\n", reporter.Failed());
  return reporter.Failed() > 0 ? 1 : 0;
}

// What one live read costs, beside what a plain Modbus client pays for the same registers, in
// one run. The benchmark starts a plain libmodbus server on loopback (a child process of its
// own, stopped by its process id at the end) holding an 80-byte text in holding registers 100
// to 139, and reads those 40 registers
//   LiveRead/Floor/*      with a bare libmodbus client: the floor, what the wire costs;
//   LiveRead/Stand-in     with the stand-in host library's live target through the driver's
//                         SingleRead, as the host reads a gate;
//   LiveRead/ZelhostLine  with one 'read' line of a scenario that zelhost run --quiet runs: the
//                         difference between a scenario of 10,001 reads and one of 1, per read.
// and, where the build has snap7, the same 80 bytes from snap7's server (a second child process)
// in data block 6 from byte 0
//   S7Read/Floor/BareClient  with a bare snap7 client;
//   S7Read/Stand-in          with the stand-in's S7 target through SingleRead of a gate on
//                            DB6.DBB0, which puts an S7 read beside a Modbus TCP one.
// CPU time (user and system) is what the aims judge (aims.h); wall time is shown beside it.
// The program's own threads are measured by their CPU clock, zelhost by its rusage.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#ifdef ZELSTR_WITH_S7
#include <snap7.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "driver_request.h"
#include "orlkit/orlkit_sim.h"
#include "timed_runs.h"

namespace {

constexpr int kFirstRegister = 100;
constexpr int kRegisters = 40;  // 80 bytes: the largest string gate
constexpr char kGate[] = "HR100   03802";
constexpr uint32_t kTarget = 3;
constexpr int kScenarioReads = 10001;
// What the registers hold, high byte first.
constexpr char kText[2 * kRegisters + 1] =
    "LIVE-READ-BENCHMARK-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijklmnopqrstuv";

// ---- The server ---------------------------------------------------------------------------

// Serves one client after another until it is killed.
[[noreturn]] void Serve(int port) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", port);
  modbus_mapping_t* mapping = modbus_mapping_new(0, 0, kFirstRegister + kRegisters, 0);
  for (int i = 0; i < kRegisters; ++i) {
    mapping->tab_registers[kFirstRegister + i] =
        static_cast<uint16_t>(kText[2 * i] << 8 | kText[2 * i + 1]);
  }
  int listener = modbus_tcp_listen(context, 4);
  for (;;) {
    const int client = modbus_tcp_accept(context, &listener);
    if (client < 0) continue;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
      const int length = modbus_receive(context, query);
      if (length == -1) break;
      if (length > 0) modbus_reply(context, query, length, mapping);
    }
    close(client);
  }
}

struct Server {
  int port = 0;
  pid_t pid = -1;
};

Server StartServer() {
  Server server;
  server.port = zelstr_bench::FreePort();
  server.pid = fork();
  if (server.pid == 0) {
    zelstr_bench::PinTo(true);
    Serve(server.port);
  }
  zelstr_bench::PinTo(false);
  // Ready once a client can connect.
  for (int attempt = 0; attempt < 200; ++attempt) {
    modbus_t* probe = modbus_new_tcp("127.0.0.1", server.port);
    const bool connected = modbus_connect(probe) == 0;
    modbus_close(probe);
    modbus_free(probe);
    if (connected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return server;
}

void StopServer(const Server& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
}

Server server;

// The zelhost timed: this build's, or another's named by ZELSTR_BENCH_ZELHOST (an earlier
// version, to compare).
const char* zelhost = ZELSTR_ZELHOST;

std::string Url() { return "modbus-tcp://127.0.0.1:" + std::to_string(server.port) + "/1"; }

// ---- The three readers ---------------------------------------------------------------------

// Sets the user_ns counter: the thread's user CPU time per iteration since begin.
void CountUserTime(benchmark::State& state, double begin) {
  state.counters["user_ns"] =
      benchmark::Counter(zelstr_bench::ThreadUserNs() - begin, benchmark::Counter::kAvgIterations);
}

void BareClient(benchmark::State& state) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", server.port);
  if (modbus_connect(context) != 0) state.SkipWithError("no connection to the server");
  uint16_t registers[kRegisters];
  const double user = zelstr_bench::ThreadUserNs();
  for (auto _ : state) {
    if (modbus_read_registers(context, kFirstRegister, kRegisters, registers) != kRegisters) {
      state.SkipWithError("a read failed");
      break;
    }
    benchmark::DoNotOptimize(registers);
  }
  CountUserTime(state, user);
  modbus_close(context);
  modbus_free(context);
}

// SingleRead of gate, whose target kTarget the device at url serves.
void ReadThroughDriver(benchmark::State& state, const std::string& url, const char* address) {
  OrlSimReset();
  OrlSimSetEcho(0);
  char why[ORL_SIM_WHY_SIZE];
  if (OrlLiveAttach(kTarget, url.c_str(), 1000, why, sizeof(why)) != 0) {
    state.SkipWithError(why);
    return;
  }
  DriverInstance instance{};
  zelstr_test::CallDriver(&ZelMain, ZEL_CODE_COLD_START, &instance);
  GateDefinition gate{};
  gate.addressString = address;
  gate.gateType = ZEL_GATE_TYPE_STRING;
  if (zelstr_test::CallDriver(&ZelMain, ZEL_CODE_SINGLE_PARSE, &instance, 2, &gate) != 0) {
    state.SkipWithError("SingleParse refused the gate");
    return;
  }
  char value[ZEL_VALUE_BUFFER_SIZE] = {};
  GateAccess access{};
  access.addressString = address;
  access.targetNumber = gate.targetNumber;
  access.sizeWord = gate.sizeWord;
  access.valueBuffer = value;
  const DriverRequest request =
      zelstr_test::MakeRequest(ZEL_CODE_SINGLE_READ, &instance, 2, &access);
  const double user = zelstr_bench::ThreadUserNs();
  for (auto _ : state) {
    if (ZelMain(&request) != ZEL_RESULT_DONE) {
      state.SkipWithError("a read failed");
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  CountUserTime(state, user);
  if (std::strcmp(value, kText) != 0) state.SkipWithError("the reads gave another text");
  OrlSimReset();
}

void StandIn(benchmark::State& state) { ReadThroughDriver(state, Url(), kGate); }

#ifdef ZELSTR_WITH_S7
// ---- The S7 readers: snap7's server, a bare snap7 client and the stand-in's S7 target --------

constexpr int kBlock = 6;
constexpr char kS7Gate[] = "DB6.DBB003801";  // width 8: 80 one-byte elements from DB6.DBB0

Server s7Server;

// Serves data block 6 until it is killed.
[[noreturn]] void ServeS7(uint16_t port) {
  static uint8_t block[2 * kRegisters];
  std::memcpy(block, kText, sizeof(block));
  S7Object s7 = Srv_Create();
  Srv_SetMask(s7, mkEvent, 0);
  Srv_SetMask(s7, mkLog, 0);
  Srv_RegisterArea(s7, srvAreaDB, kBlock, block, sizeof(block));
  Srv_SetParam(s7, p_u16_LocalPort, &port);
  if (Srv_StartTo(s7, "127.0.0.1") != 0) _exit(1);
  for (;;) pause();
}

Server StartS7Server() {
  Server started;
  started.port = zelstr_bench::FreePort();
  started.pid = fork();
  if (started.pid == 0) {
    zelstr_bench::PinTo(true);
    ServeS7(static_cast<uint16_t>(started.port));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return started;
}

std::string S7Url() { return "s7://127.0.0.1:" + std::to_string(s7Server.port); }

void S7BareClient(benchmark::State& state) {
  S7Object client = Cli_Create();
  uint16_t port = static_cast<uint16_t>(s7Server.port);
  Cli_SetParam(client, p_u16_RemotePort, &port);
  if (Cli_ConnectTo(client, "127.0.0.1", 0, 1) != 0) state.SkipWithError("no connection");
  uint8_t bytes[2 * kRegisters];
  const double user = zelstr_bench::ThreadUserNs();
  for (auto _ : state) {
    if (Cli_DBRead(client, kBlock, 0, sizeof(bytes), bytes) != 0) {
      state.SkipWithError("a read failed");
      break;
    }
    benchmark::DoNotOptimize(bytes);
  }
  CountUserTime(state, user);
  Cli_Disconnect(client);
  Cli_Destroy(&client);
}

void S7StandIn(benchmark::State& state) { ReadThroughDriver(state, S7Url(), kS7Gate); }
#endif

// Runs zelhost run --quiet on a scenario of reads 'read' lines, the gate's target attached by
// --target.
zelstr_bench::Usage RunScenario(const std::filesystem::path& folder, int reads) {
  const std::filesystem::path scenario = folder / ("reads" + std::to_string(reads) + ".zel");
  {
    std::ofstream out(scenario);
    out << "coldstart\ngate g \"" << kGate << "\"\n";
    for (int i = 0; i < reads; ++i) out << "read g\n";
  }
  return zelstr_bench::RunTimed({zelhost, "run", "--quiet", "--target",
                                 std::to_string(kTarget) + "=" + Url(), scenario.string()});
}

void ZelhostLine(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelstr-live-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    const zelstr_bench::Usage one = RunScenario(folder, 1);
    const zelstr_bench::Usage many = RunScenario(folder, kScenarioReads);
    if (one.exitStatus != 0 || many.exitStatus != 0) {
      state.SkipWithError("zelhost run did not exit 0");
      break;
    }
    const double reads = kScenarioReads - 1;
    state.SetIterationTime((many.wallSeconds - one.wallSeconds) / reads);
    zelstr_bench::CountUsage(
        state,
        {0, many.cpuSeconds - one.cpuSeconds, many.userSeconds - one.userSeconds,
         many.wallSeconds - one.wallSeconds},
        reads);
  }
  std::filesystem::remove_all(folder);
}

// ---- The table ----------------------------------------------------------------------------

// CPU, user and wall time per read, and each reader's CPU time judged beside the bare
// client's by the aims; returns the aims missed.
int PrintTable(const zelstr_bench::TimedReporter& reporter) {
  reporter.PrintTimes("per read", "us", 1e3);
  const std::map<std::string, double>& cpu = reporter.Cpu();
  std::map<std::string, double> judged;
  for (const std::string group : {"LiveRead/", "S7Read/"}) {
    const auto floor = cpu.find(group + "Floor/BareClient");
    if (floor == cpu.end()) continue;
    for (const auto& [name, ns] : cpu) {
      if (name == floor->first || name.rfind(group, 0) != 0) continue;
      const std::string reader = name.substr(group.size());
      judged[group + reader] = ns;
      judged[group + "Floor/" + reader] = floor->second;
    }
  }
  if (judged.empty()) return 1;
  return zelstr_bench::PrintRatios(judged, zelstr_bench::Measure::kCpuTime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--aims") == 0) {
    zelstr_bench::PrintAims();
    return 0;
  }
  if (const char* other = std::getenv("ZELSTR_BENCH_ZELHOST")) zelhost = other;
  server = StartServer();
#ifdef ZELSTR_WITH_S7
  s7Server = StartS7Server();
#endif
  // Fifteen repetitions of each reader, the least judged. The load of the machine drifts: the
  // repetitions take turns in a random order, so that a drift falls on every reader alike.
  std::vector<std::string> defaults = {"--benchmark_repetitions=15", "--benchmark_min_time=0.2",
                                       "--benchmark_enable_random_interleaving=true"};
  std::vector<char*> arguments = zelstr_bench::WithDefaults(argc, argv, defaults);
  argv = arguments.data();
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("LiveRead/Floor/BareClient", BareClient))
      ->Unit(benchmark::kMicrosecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("LiveRead/Stand-in", StandIn))
      ->Unit(benchmark::kMicrosecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("LiveRead/ZelhostLine", ZelhostLine))
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
#ifdef ZELSTR_WITH_S7
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("S7Read/Floor/BareClient", S7BareClient))
      ->Unit(benchmark::kMicrosecond);
  zelstr_bench::WithLeast(benchmark::RegisterBenchmark("S7Read/Stand-in", S7StandIn))
      ->Unit(benchmark::kMicrosecond);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    StopServer(server);
#ifdef ZELSTR_WITH_S7
    StopServer(s7Server);
#endif
    return 1;
  }
  zelstr_bench::TimedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = PrintTable(reporter);
  benchmark::Shutdown();
  StopServer(server);
#ifdef ZELSTR_WITH_S7
  StopServer(s7Server);
#endif
  std::printf("%d aims missed\n", missed);
  // Times wander with the machine's load: a missed aim is shown, not an error; a reader that
  // failed is one.
  if (reporter.Failed() > 0) std::printf("%d benchmark runs failed\n", reporter.Failed());
  return reporter.Failed() > 0 ? 1 : 0;
}

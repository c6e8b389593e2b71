// Running a scenario: each step that the scenario language reads (scenario_language.h) is
// done against the loaded driver and the stand-in's targets, and what it did goes to the
// report as one record.
#ifndef ZELHOST_SCENARIO_SCENARIO_RUN_H
#define ZELHOST_SCENARIO_SCENARIO_RUN_H

#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "zelhost/reports/run_sink.h"
#include "zelhost/scenario/scenario_language.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/scratch_directory.h"

namespace zelhost {

class ScenarioRun {
 public:
  // base is the folder that the scenario's paths are relative to; liveTimeoutMs bounds the
  // live targets that the scenario names.
  ScenarioRun(ZelMainFunction zelMain, std::filesystem::path base, uint32_t liveTimeoutMs,
              RunSink& report);

  // Runs every line up to the end or the first that cannot run.
  void Run(std::istream& input);

 private:
  void Do(const Step& step);
  void Target(const Step& step);
  void Area(const Step& step);
  void Memory(const Step& step);
  void Show(const Step& step);
  void Inject(const Step& step);
  void IntFile(const Step& step);
  void Directory(const Step& step);
  void ColdStart(const Step& step);
  void Gate(const Step& step);
  void Write(const Step& step);
  void Read(const Step& step);
  void Info(const Step& step);
  void Call(const Step& step);
  void Expect(const Step& step);

  // What a transfer moved of its string, and for a page the map of its exchanges.
  void Moved(RequestRecord& record) const;
  // A request and what it did, reported and kept for the expectations that may follow.
  void Report(RequestRecord record, HostGate* gate);
  void SettlePending();
  // The tool's warnings about a gate that SingleParse accepted.
  void WarnAboutGate(const Step& step, const DecodedGate& gate, int32_t width);
  void WarnBeforeWrite(const Step& step);
  uint8_t* AreaOf(uint32_t target, const std::string& name, uint32_t& size) const;
  HostGate& GateNamed(const std::string& name);
  [[noreturn]] void Fail(const std::string& why) const;

  HostSession session_;
  std::filesystem::path base_;
  uint32_t liveTimeoutMs_;
  RunSink& report_;
  // Made when the scenario writes its first INT file, or cold-starts before it names a folder
  // (an empty one, so that no INT file is found).
  std::optional<ScratchDirectory> scratch_;
  std::filesystem::path intDirectory_;
  std::size_t line_ = 0;
  bool coldStarted_ = false;
  // The last request, for expect.
  std::optional<CallOutcome> last_;
  std::map<std::string, DecodedGate> decoded_;  // the accepted gates, by name
  std::set<uint32_t> injected_;                 // targets with an injection since the clear
  std::string lastRequest_;
  HostGate* lastGate_ = nullptr;
  // A refusal or fault of the last request that no expect has checked yet.
  std::string pending_;
  std::size_t pendingLine_ = 0;
};

}  // namespace zelhost

#endif

// What zelhost survey computes, for its printers (text, JSON, HTML) to show: each device with
// what was read of it and what it refused, the texts found, the gates and swap codes planned,
// the files written and the proof of each gate through the driver, and the summary with the
// exit status and its reasons. The printers read these and nothing else.
#ifndef ZELHOST_RECORDS_SURVEY_RECORDS_H
#define ZELHOST_RECORDS_SURVEY_RECORDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "zelhost/records/device_record.h"
#include "zelhost/records/exit_status.h"
#include "zelhost/survey/device_sweep.h"
#include "zelhost/survey/gate_plan.h"
#include "zelhost/survey/survey_proof.h"

namespace zelhost {

struct SurveyedDevice {
  SurveyDevice device;              // its kind, URL and target numbers
  DeviceRecord record;              // as the stand-in describes it (its first target number)
  std::vector<std::string> ranges;  // as read: "HR0-9999", "DB (listed)"
  SweepResult sweep;
  double seconds = 0;  // the sweep's time, the waits of the pace included
};

// A warning about a text: "\"OLD...\" at DB9.DBB102: ...". Not a finding.
struct TextWarning {
  std::size_t text = 0;
  std::string words;
};

struct SurveyRecord {
  std::string folder;
  int32_t ownNumber = 2;
  double rate = 0;
  uint32_t timeoutMs = 0;
  std::vector<SurveyedDevice> devices;
  std::vector<SurveyText> texts;
  std::vector<TextWarning> warnings;
  GatePlan plan;
  // The files: their paths once written; else why they were not ("" when nothing was found).
  bool written = false;
  std::string gateList;
  std::string intFile;
  std::string notWritten;
  bool proved = false;  // the proof ran
  SurveyProof proof;
  std::vector<std::string> findings;  // each in words; they make the exit status 1
  double seconds = 0;
  bool interrupted = false;
  ExitStatus exit;
};

}  // namespace zelhost

#endif

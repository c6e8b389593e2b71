// The printers of zelhost survey: text (findings and warnings even with --quiet), one JSON
// document (docs/json.md) and the HTML page (--report), each given the whole record once the
// survey ends (records/survey_records.h), which holds all that any of them shows. SurveySink
// hands it to each.
#ifndef ZELHOST_REPORTS_SURVEY_PRINTER_H
#define ZELHOST_REPORTS_SURVEY_PRINTER_H

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zelhost/records/survey_records.h"

namespace zelhost {

class SurveyPrinter {
 public:
  virtual ~SurveyPrinter() = default;
  // The whole survey; false with why when the output cannot be written.
  virtual bool Finish(const SurveyRecord& record, std::string& why) = 0;
};

std::unique_ptr<SurveyPrinter> SurveyTextPrinter(bool quiet);
std::unique_ptr<SurveyPrinter> SurveyJsonPrinter();
// driver: what GetZelInfo says of the loaded driver.
std::unique_ptr<SurveyPrinter> SurveyPagePrinter(std::filesystem::path path, std::string driver);

// Every printer given the record; the exit status, or 2 with why when a printer could not
// write its output.
class SurveySink {
 public:
  void Add(std::unique_ptr<SurveyPrinter> printer) { printers_.push_back(std::move(printer)); }
  int Finish(const SurveyRecord& record, std::string& why);

 private:
  std::vector<std::unique_ptr<SurveyPrinter>> printers_;
};

}  // namespace zelhost

#endif

// Where zelhost survey puts its record.
#include "zelhost/reports/survey_printer.h"

namespace zelhost {

int SurveySink::Finish(const SurveyRecord& record, std::string& why) {
  for (const std::unique_ptr<SurveyPrinter>& printer : printers_) {
    std::string said;
    if (!printer->Finish(record, said) && why.empty()) why = said;
  }
  return why.empty() ? record.exit.status : kCannotRun;
}

}  // namespace zelhost

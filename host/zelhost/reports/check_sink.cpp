// Handing zelhost check's records to its printers.
#include "zelhost/reports/check_sink.h"

#include <iostream>

#include "zelhost/reports/check_printer.h"

namespace zelhost {

// The constructor and destructor are defined here, where CheckPrinter is a complete type, because
// destroying the unique_ptr vector needs it and the header only declares the class.
CheckSink::CheckSink() = default;

CheckSink::~CheckSink() = default;

// The sink takes ownership of the printer. Records reach the printers in the order they were
// added.
void CheckSink::Add(std::unique_ptr<CheckPrinter> printer) {
  printers_.push_back(std::move(printer));
}

void CheckSink::ColdStart(const ColdStartRecord& start) {
  for (const auto& printer : printers_) printer->ColdStart(start);
}

void CheckSink::GatesBegin(bool any) {
  for (const auto& printer : printers_) printer->GatesBegin(any);
}

void CheckSink::Gate(const GateRecord& gate) {
  for (const auto& printer : printers_) printer->Gate(gate);
}

void CheckSink::Listings(const CheckListings& listings) {
  for (const auto& printer : printers_) printer->Listings(listings);
}

// Every printer gets Finish even after one has failed. why keeps only the first failure: if A
// succeeds, B fails with "x" and C fails with "y", the result is false with why "x".
bool CheckSink::Finish(const Warnings& warnings, const CheckSummary& summary, std::string& why) {
  bool written = true;
  for (const auto& printer : printers_) {
    std::string failed;
    if (!printer->Finish(warnings, summary, failed) && written) {
      written = false;
      why = failed;
    }
  }
  return written;
}

// The error is written to standard error once, here. The printers are told afterwards, so none of
// them needs to write it again.
int CheckSink::Abort(const std::string& why) {
  std::cout.flush();
  std::cerr << "zelhost check: " << why << "\n";
  for (const auto& printer : printers_) printer->Abort(why);
  return kCannotRun;
}

}  // namespace zelhost

// The pieces that zelhost's two HTML pages (check and run) both show, as markup: text in code,
// a quoted text, the driver's messages, an address string with its fields marked, the swap
// codes of every target, and the exit status with its reasons.
#ifndef ZELHOST_REPORTS_PAGE_PARTS_H
#define ZELHOST_REPORTS_PAGE_PARTS_H

#include <string>
#include <vector>

#include "zelhost/analysis/gate_explained.h"
#include "zelhost/records/exit_status.h"
#include "zelhost/reports/markup.h"
#include "zelhost/session/host_session.h"

namespace zelhost {

// <code>text</code>
Markup Code(const std::string& text);
// <code>"text"</code>
Markup Quoted(const std::string& text);
// The messages as a list, each with its class; nothing when there is none.
Markup MessagesMarkup(const std::vector<DriverMessage>& messages);
// The address string with its fields marked as the driver reads them (each a span of its
// field's class, titled).
Markup AddressMarkup(const std::vector<AddressPiece>& pieces);
// "0=0 1=3 ... 17=0": the swap code of every target number the INT file can set.
std::string SwapCodes(const DriverInstance& instance);
// "1: findings (2 gates refused, 1 live read failed)", green when clean, red otherwise.
Markup ExitStatusMarkup(const ExitStatus& exit);
// The pieces with separator between them.
Markup Joined(const std::vector<Markup>& pieces, const Markup& separator);

}  // namespace zelhost

#endif

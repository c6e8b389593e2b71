// The HTML report's frame: styles, script, and writing the file.
#include "zelhost/reports/html_page.h"

#include <ctime>
#include <fstream>

#include "zelhost/reports/markup.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// The page's single stylesheet. Its class names (address parts, byte and memory diagrams,
// narrowing buttons) are the ones the report markup uses, and print rules hide the buttons and
// keep row groups together.
constexpr char kStyle[] = R"(
body{font:14px/1.4 system-ui,-apple-system,"Segoe UI",Arial,sans-serif;color:#1b1b1b;
background:#fff;margin:24px;max-width:1200px}
h1{font-size:22px;margin:0 0 12px}h2{font-size:17px;margin:24px 0 8px}
dl.facts{display:grid;grid-template-columns:max-content auto;gap:2px 16px;margin:0}
dl.facts dt{color:#555}dl.facts dd{margin:0}
table{border-collapse:collapse;width:100%;table-layout:fixed}
th,td{border-bottom:1px solid #ddd;padding:4px 6px;text-align:left;vertical-align:top;
overflow-wrap:anywhere}
th{background:#f3f3f3}
tbody{break-inside:avoid;page-break-inside:avoid}
tr.detail td{border-bottom:2px solid #bbb;padding-bottom:10px}
code,.address{font-family:Consolas,"DejaVu Sans Mono",monospace}
code{white-space:pre-wrap;overflow-wrap:anywhere}.address{white-space:pre}
.address span{border-radius:2px;padding:0 1px}
.address .part{background:#dbeafe}.address .target{background:#fde68a}
.address .length{background:#bbf7d0}.address .size{background:#fbcfe8}
.address .rest{background:#e5e7eb}
.raw{color:#a00;font-family:Consolas,"DejaVu Sans Mono",monospace}
.bad{color:#a00;font-weight:600}.good{color:#065f46;font-weight:600}
.warn{color:#8a4b00}
ul.messages,ul.warnings{margin:4px 0;padding-left:18px}
svg.bytes{display:block;margin:6px 0;max-width:100%;height:auto}
svg.bytes rect{stroke:#555;stroke-width:1}
svg.bytes .target rect{fill:#eef2ff}svg.bytes .host rect{fill:#ecfdf5}
svg.bytes .unfilled rect{fill:#fff;stroke-dasharray:3 2;stroke:#a00}
svg.bytes text{font:12px Consolas,"DejaVu Sans Mono",monospace;fill:#1b1b1b}
svg.bytes .label{font:12px system-ui,Arial,sans-serif;fill:#555}
svg.bytes line{stroke-width:1.5}svg.bytes line.kept{stroke:#888}
svg.bytes line.moved{stroke:#c2410c}svg.bytes polygon.kept{fill:#888}
svg.bytes polygon.moved{fill:#c2410c}
h3{font-size:15px;margin:16px 0 6px}
svg.memory{display:block;margin:6px 0;max-width:100%;height:auto}
svg.memory .text{fill:#2563eb}svg.memory .value{fill:#f59e0b}svg.memory .zero{fill:#e5e7eb}
svg.memory .refused{fill:#dc2626}
svg.memory .label{font:10px Consolas,"DejaVu Sans Mono",monospace;fill:#555}
.narrow{margin:8px 0}.narrow button{margin-right:6px}
.narrow button[aria-pressed=true]{font-weight:700}
@media print{body{margin:0;max-width:none}.narrow{display:none}
@page{size:auto;margin:12mm}h2{break-after:avoid}}
)";

// Adds buttons above each table of class "narrowable" that narrow it to the row groups of a
// class, as its data-narrow attribute lists them ("refused:refused;warned:with warnings");
// without the script every table is whole.
constexpr char kScript[] = R"(
document.querySelectorAll('table.narrowable').forEach(function(t){
var kinds=[['','all']].concat((t.getAttribute('data-narrow')||'').split(';')
.filter(Boolean).map(function(p){return p.split(':');}));
var bar=document.createElement('div');bar.className='narrow';
kinds.forEach(function(k){var b=document.createElement('button');b.type='button';
b.textContent=k[1];b.setAttribute('aria-pressed',k[0]===''?'true':'false');
b.addEventListener('click',function(){bar.querySelectorAll('button').forEach(function(o){
o.setAttribute('aria-pressed','false');});b.setAttribute('aria-pressed','true');
t.querySelectorAll('tbody').forEach(function(g){g.hidden=k[0]!==''&&
!g.classList.contains(k[0]);});});bar.appendChild(b);});t.parentNode.insertBefore(bar,t);});
)";

}  // namespace

// The title is escaped once here and stored as markup.
HtmlPage::HtmlPage(const std::string& title) : title_(HtmlText(title)) {}

// Blocks are appended as given, one per line; Add does no escaping of its own.
void HtmlPage::Add(const Markup& block) {
  body_ += block.Text();
  body_ += '\n';
}

void HtmlPage::Facts(const std::vector<std::pair<std::string, Markup>>& facts) {
  Add("<dl class=\"facts\">");
  for (const auto& [name, value] : facts) {
    // The name is escaped as text, while the value is already markup and goes in unchanged.
    Add(Markup("<dt>") + HtmlText(name) + "</dt><dd>" + value + "</dd>");
  }
  Add("</dl>");
}

// The script is placed after the body, so every table already exists in the document when it runs.
std::string HtmlPage::Finish() const {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         title_.Text() + "</title>\n<style>" + kStyle + "</style>\n</head><body>\n" + body_ +
         "<script>" + kScript + "</script>\n</body></html>\n";
}

bool WritePage(const std::filesystem::path& path, const std::string& text, std::string& why) {
  // Binary mode writes the text byte for byte with no newline translation. Truncation replaces any
  // earlier report.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The stream is checked after close, so a failed open, write or final flush all count as
  // failure.
  out.close();
  if (out) return true;
  std::error_code ignored;
  // A partly written file is removed. The error_code overload keeps a failed removal from
  // throwing.
  std::filesystem::remove(path, ignored);
  why =
      "cannot write the report " + QuotePath(path.string()) + " (no such folder, or not writable)";
  return false;
}

std::string ReportTime() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  // Both are the reentrant UTC conversions; the Windows one takes its arguments in the opposite
  // order.
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  // The pattern yields 20 characters ("YYYY-MM-DD HH:MM UTC"), which fits the 32-byte buffer.
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

}  // namespace zelhost

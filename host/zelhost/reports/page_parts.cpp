// Markup that both pages show.
#include "zelhost/reports/page_parts.h"

#include "zelhost/reports/driver_messages.h"

namespace zelhost {

Markup Code(const std::string& text) { return Markup("<code>") + HtmlText(text) + "</code>"; }

Markup Quoted(const std::string& text) {
  // The quote marks are written as entities around the escaped text.
  return Markup("<code>&quot;") + HtmlText(text) + "&quot;</code>";
}

Markup MessagesMarkup(const std::vector<DriverMessage>& messages) {
  // No messages give empty markup, so no empty list appears on the page.
  if (messages.empty()) return Markup();
  Markup out = "<ul class=\"messages\">";
  for (const DriverMessage& message : messages) {
    out += Markup("<li>") + Code(ShowMessage(message.messageClass, message.text)) + "</li>";
  }
  return out + "</ul>";
}

Markup AddressMarkup(const std::vector<AddressPiece>& pieces) {
  Markup out = "<span class=\"address\">";
  for (const AddressPiece& piece : pieces) {
    // The field becomes the span's class and the title its attribute. HtmlText turns quote marks
    // into entities, so the attribute stays closed.
    out += Markup("<span class=\"") + HtmlText(piece.field) + "\" title=\"" +
           HtmlText(piece.title) + "\">" + HtmlText(piece.text) + "</span>";
  }
  return out + "</span>";
}

std::string SwapCodes(const DriverInstance& instance) {
  std::string codes;
  // The result reads "0=a 1=b …", with one pair per swap entry, spaces between them and no leading
  // blank.
  for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
    codes += (target == 0 ? "" : " ") + std::to_string(target) + "=" +
             std::to_string(instance.swapTable[target]);
  }
  return codes;
}

Markup ExitStatusMarkup(const ExitStatus& exit) {
  std::string words = StatusWords(exit.status);
  for (std::size_t i = 0; i < exit.reasons.size(); ++i) {
    // Reasons follow in parentheses, separated by commas: "words (a, b)". With no reasons, the
    // words stand alone.
    words += (i == 0 ? " (" : ", ") + exit.reasons[i] + (i + 1 == exit.reasons.size() ? ")" : "");
  }
  // Only kClean gets the class "good"; every other status gets "bad".
  return Markup("<span class=\"") + (exit.status == kClean ? Markup("good") : Markup("bad")) +
         "\">" + HtmlText(words) + "</span>";
}

// The separator goes only between pieces; an empty list gives empty markup.
Markup Joined(const std::vector<Markup>& pieces, const Markup& separator) {
  Markup out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

}  // namespace zelhost

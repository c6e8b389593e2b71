// What zelhost knows of a kind of target, asked of the kind's row in the stand-in
// (orlkit_kinds.h): zelhost never tells kinds apart itself. The kind that serves a target or
// that a URL names; addresses read and written as places; the address forms that move an
// element size; and the help texts that list every kind that a URL names.
#ifndef ZELHOST_SESSION_TARGET_KINDS_H
#define ZELHOST_SESSION_TARGET_KINDS_H

#include <cstdint>
#include <optional>
#include <string>

#include "orlkit/orlkit_kinds.h"

namespace zelhost {

// The kind that serves target now, or that url names; null for none.
const OrlKindFacts* KindOfTarget(uint32_t target);
const OrlKindFacts* KindOfUrl(const std::string& url);
// The kind that served a call (its record's served.kind); null for none.
const OrlKindFacts* KindServing(const OrlSimCall& call);

// address as a place of kind; none when it is no address of the kind.
std::optional<OrlPlace> PlaceOf(const OrlKindFacts& kind, const std::string& address);
// place written as the kind's address; "" when the kind has no such address.
std::string AddressOf(const OrlKindFacts& kind, const OrlPlace& place);
const OrlForm& FormOf(const OrlKindFacts& kind, const OrlPlace& place);

// The kind's form that moves elements of bytes: of whole units where byteOfUnit is -1, else
// one byte of each unit (0 the high byte, 1 the low one); none when it has no such form.
std::optional<uint32_t> FormMoving(const OrlKindFacts& kind, uint32_t bytes, int32_t byteOfUnit);

// Whether count elements from place fit: at most maxBytes bytes, and within the area.
bool BlockFits(const OrlKindFacts& kind, const OrlPlace& place, uint32_t count, uint32_t maxBytes);

// text broken into lines of at most width characters at its blanks (a word longer than width
// stands alone), joined by "\n" and indent.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent = "");

// Every kind that a URL names, for help, kinds of one document together: "URL (defaults) or URL
// (defaults) for FAMILY (DOC), or ...".
std::string UrlsHelp();
// "COUNT UNITS at ADDRESS on DEVICES (ADDRESS FORMS; DOC), or ...".
std::string LiveBlocksHelp();
// "DEVICES (DOC) or DEVICES (DOC)".
std::string DevicesHelp();
// " | LEAD URL | LEAD URL": lead and each kind's URL in short, after a bar.
std::string UrlSyntaxes(const std::string& lead);

}  // namespace zelhost

#endif

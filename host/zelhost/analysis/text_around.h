// Where the text that a gate should read really lies: the device's memory around the gate (a
// unit before it, its own bytes and up to 80 bytes after, as far as the device has them) read
// as it lies, its texts found (text_finder.h), and the one the gate should read named with its
// relation to the gate: on it, in another layout, starting a byte or a unit off, starting later
// (the gate's own bytes are empty), or running past its end. For that text it names the gate
// that reads it whole, checked by the driver's own grammar before anything is read through it.
#ifndef ZELHOST_ANALYSIS_TEXT_AROUND_H
#define ZELHOST_ANALYSIS_TEXT_AROUND_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/analysis/text_finder.h"

namespace zelhost {

// A gate on a device, as the finding around it needs it.
struct GateOnDevice {
  const OrlKindFacts* kind;
  uint32_t target;
  std::string address;  // the gate address string
  std::string part;     // its address part
  int32_t width;        // the instance's GASLENGTH
  uint32_t length;      // string length
  uint32_t size;        // element size
  unsigned swapCode;    // its target's
};

enum class TextRelation {
  kNone,         // no text around the gate
  kOnGate,       // the gate reads it as it is
  kOtherLayout,  // it starts where the gate does, read in another layout
  kRunsPast,     // it starts where the gate does and goes on past the gate's end
  kStartOff,     // it starts a byte or a unit before or after the gate
  kStartsLater,  // the gate's bytes hold nothing at their start; it starts later
};

struct TextAround {
  bool read = false;  // the memory around the gate was read
  std::string why;    // why it was not
  std::string from;   // the first address read ("HR95")
  std::size_t bytesRead = 0;
  std::vector<FoundText> texts;  // every text in what was read
  TextRelation relation = TextRelation::kNone;
  std::optional<FoundText> text;  // the one the gate should read
  long offset = 0;                // its first byte against the gate's (header not counted)
  std::string at;                 // its address, in the form that reads it ("HR100")
  // The gate address string that reads it whole with swapCode; "" when no address of the kind
  // fits GASLENGTH or the driver's grammar refuses it (noGate says why).
  std::string gate;
  unsigned swapCode = 0;
  std::string noGate;
};

// Reads the memory around gate and finds the text it should read. gateText is what the gate
// read through the driver: a text that starts later is looked for only where it is no text.
TextAround FindTextAround(const GateOnDevice& gate, const std::string& gateText);

// The relation in words, for a warning: "starts 10 bytes later, at HR100", "starts one register
// before the gate, at HR700", "goes on past the gate's 10 characters: 22 in all".
std::string RelationWords(const TextAround& around, const GateOnDevice& gate);

}  // namespace zelhost

#endif

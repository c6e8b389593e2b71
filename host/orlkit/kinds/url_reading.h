// The pieces that the kinds' URLs share: HOST[:PORT] with an IPv6 address in brackets, and
// settings as KEY=VALUE&KEY=VALUE. Each kind reads its own URL with them and says what is
// wrong in words that quote the URL.
#ifndef ORLKIT_URL_READING_H
#define ORLKIT_URL_READING_H

#include <cstdint>
#include <string>
#include <vector>

namespace orlkit {

// Reads HOST[:PORT] (an IPv6 address as [ADDRESS] or [ADDRESS]:PORT) of url; port keeps its
// default when none is given. False with why.
bool ReadHostAndPort(const std::string& url, const std::string& text, std::string& host,
                     uint32_t& port, std::string& why);

struct Setting {
  std::string key;
  std::string value;
};

// Splits the settings of url (KEY=VALUE joined by &) into settings, in the order given; each
// key must be one of keys and given once. False with why ("unknown setting 'speed' (unit,
// baud, parity, data and stop are known)", "'unit' is given twice").
bool ReadSettings(const std::string& url, const std::string& query,
                  const std::vector<std::string>& keys, std::vector<Setting>& settings,
                  std::string& why);

// "a, b and c"
std::string Listed(const std::vector<std::string>& items);

}  // namespace orlkit

#endif

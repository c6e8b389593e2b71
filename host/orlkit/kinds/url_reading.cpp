// Reading the parts of a target's URL.
#include "orlkit/kinds/url_reading.h"

#include <algorithm>

#include "orlkit/grammar/plain_text.h"

namespace orlkit {

bool ReadHostAndPort(const std::string& url, const std::string& text, std::string& host,
                     uint32_t& port, std::string& why) {
  std::string portText;
  bool portGiven = false;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] != ':')) {
      why = "an IPv6 address in " + QuoteText(url) + " is written [ADDRESS] or [ADDRESS]:PORT";
      return false;
    }
    host = text.substr(1, close - 1);
    portGiven = close + 1 < text.size();
    if (portGiven) portText = text.substr(close + 2);
  } else {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    portGiven = colon != std::string::npos;
    if (portGiven) portText = text.substr(colon + 1);
  }
  if (host.empty()) {
    why = QuoteText(url) + " names no host";
    return false;
  }
  for (const char c : host) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '@' || c == '?' || c == '#') {
      why = QuoteText(url) + " has a character a host name cannot hold";
      return false;
    }
  }
  if (!portGiven) return true;
  long long number = 0;
  if (!ReadWholeNumber(portText.empty() ? ":" : portText, 1, 65535, number, why)) {
    why = "the port in " + QuoteText(url) + ": " + why;
    return false;
  }
  port = static_cast<uint32_t>(number);
  return true;
}

std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

bool ReadSettings(const std::string& url, const std::string& query,
                  const std::vector<std::string>& keys, std::vector<Setting>& settings,
                  std::string& why) {
  settings.clear();
  std::string rest = query;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string pair = rest.substr(0, amp);
    rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    const std::size_t equals = pair.find('=');
    Setting setting{pair.substr(0, equals),
                    equals == std::string::npos ? "" : pair.substr(equals + 1)};
    if (std::find(keys.begin(), keys.end(), setting.key) == keys.end()) {
      why = QuoteText(url) + ": unknown setting " + QuoteText(setting.key) + " (" + Listed(keys) +
            " are known)";
      return false;
    }
    for (const Setting& earlier : settings) {
      if (earlier.key == setting.key) {
        why = QuoteText(url) + ": " + QuoteText(setting.key) +
              " is given twice; give each setting once";
        return false;
      }
    }
    settings.push_back(setting);
  }
  return true;
}

}  // namespace orlkit

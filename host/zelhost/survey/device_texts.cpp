// The texts in what a survey read.
#include "zelhost/survey/device_texts.h"

#include <algorithm>

#include "zelhost/session/target_kinds.h"

namespace zelhost {

FinderSettings SettingsFor(const OrlKindFacts& kind) {
  FinderSettings settings;
  settings.unitBytes = kind.unitBytes;
  settings.characterPerUnit = kind.unitBytes == 2 && FormMoving(kind, 1, 0).has_value();
  settings.headers = kind.stringHeader != nullptr;
  settings.wholeMemory = true;
  settings.textAlignment = std::max(kind.textAlignment, kind.unitBytes);
  return settings;
}

std::vector<SurveyText> TextsOfRun(const OrlKindFacts& kind, std::size_t device,
                                   const MemoryRun& run) {
  std::vector<SurveyText> texts;
  for (FoundText& found : FindTexts(run.bytes, SettingsFor(kind))) {
    // A gate starts at a unit: a text that starts inside one is no gate's.
    if (found.start % kind.unitBytes != 0) continue;
    SurveyText text;
    text.device = device;
    text.at = run.place;
    text.at.start += static_cast<uint32_t>(found.start / kind.unitBytes);
    text.room = run.bytes.size() - found.start;
    text.found = std::move(found);
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace zelhost

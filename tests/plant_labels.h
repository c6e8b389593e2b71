// Plant labels for the plausibility test.
#ifndef ZELSTR_TESTS_PLANT_LABELS_H
#define ZELSTR_TESTS_PLANT_LABELS_H

#include <cstddef>

namespace zelstr_test {

extern const char* const kPlantLabels[];
extern const std::size_t kPlantLabelCount;

}  // namespace zelstr_test

#endif

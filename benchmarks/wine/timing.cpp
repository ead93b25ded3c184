/*
 * Finds a median by partly ordering its own copy of the samples.
 */
#include "timing.h"

#include <algorithm>

double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
    double upper = samples[middle];
    if (samples.size() % 2 == 1) return upper;
    // nth_element leaves nothing larger before the middle, so the largest there is the other
    // middle value: 1, 2, 4, 9 gives 3.
    double lower = *std::max_element(samples.begin(), samples.begin() + middle);
    return (lower + upper) / 2;
}

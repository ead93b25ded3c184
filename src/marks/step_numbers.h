#pragma once

// Step markers show their place among the markers that exist, in document
// order, so deleting one renumbers those after it and undoing that gives the
// numbers back without any number being stored.

#include <span>
#include <vector>

// For each object its step number (1, 2, 3 ...), or 0 for an object that is no
// step marker.
template <typename Object, typename IsStepMarker>
std::vector<int> stepNumbers(std::span<const Object> objects, IsStepMarker isStepMarker) {
    std::vector<int> numbers;
    numbers.reserve(objects.size());
    int markersSoFar = 0;
    for (const Object& object : objects)
        numbers.push_back(isStepMarker(object) ? ++markersSoFar : 0);
    return numbers;
}

#pragma once

// Wall-clock timing with the performance counter, and the statistics the
// benchmark reports.

#include <windows.h>

#include <vector>

class Stopwatch {
  public:
    Stopwatch() { ::QueryPerformanceCounter(&start_); }
    double elapsedMicroseconds() const {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return 1e6 * static_cast<double>(now.QuadPart - start_.QuadPart) /
               static_cast<double>(frequency.QuadPart);
    }

  private:
    LARGE_INTEGER start_;
};

// The median of `samples`; 0 for none.
double median(std::vector<double> samples);

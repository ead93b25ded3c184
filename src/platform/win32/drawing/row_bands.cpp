/*
 * Cuts a number of rows into one to four adjoining bands and runs the callback on them at once,
 * the first on the calling thread. The threads hold bare pointers into a local vector of jobs, so
 * forEachRowBand waits for all of them before it reads the results and returns. The callback must
 * therefore bear being called from several threads at the same time.
 */
#include "platform/win32/drawing/row_bands.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

constexpr int kMostBands = 4;
// Fewer rows are not worth a thread.
constexpr int kLeastRowsPerBand = 256;

struct BandJob {
    const std::function<bool(RowBand)>* work = nullptr;
    RowBand band;
    bool done = false;
};

DWORD WINAPI runBand(void* parameter) {
    auto* job = static_cast<BandJob*>(parameter);
    job->done = (*job->work)(job->band);
    return 0;
}

int bandCount(int height) {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    int processors = static_cast<int>(std::max<DWORD>(1, system.dwNumberOfProcessors));
    // With 8 processors, 1000 rows give 1000 / 256 = 3 bands; fewer than 512 rows stay in one.
    return std::clamp(std::min(processors, height / kLeastRowsPerBand), 1, kMostBands);
}

}  // namespace

bool forEachRowBand(int height, const std::function<bool(RowBand)>& work) {
    const int bands = bandCount(height);
    std::vector<BandJob> jobs(static_cast<std::size_t>(bands));
    // Each band ends where the next begins, so no row is lost to rounding: 1000 rows in 3 bands
    // are 0-333, 333-666 and 666-1000.
    for (int i = 0; i < bands; ++i)
        jobs[i] = {&work, {height * i / bands, height * (i + 1) / bands}};
    std::vector<unique_kernel_handle> threads;
    for (std::size_t i = 1; i < jobs.size(); ++i) {
        unique_kernel_handle thread(::CreateThread(nullptr, 0, runBand, &jobs[i], 0, nullptr));
        // Without a thread of its own the band is worked on here.
        if (thread)
            threads.push_back(std::move(thread));
        else
            runBand(&jobs[i]);
    }
    runBand(&jobs[0]);
    for (const unique_kernel_handle& thread : threads)
        ::WaitForSingleObject(thread.get(), INFINITE);
    return std::all_of(jobs.begin(), jobs.end(), [](const BandJob& job) { return job.done; });
}

}  // namespace win32

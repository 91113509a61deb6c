#include "spl/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace spl {

int threadCount(int requested)
{
    if (requested > 0)
        return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void forEachRow(int rows, int threads, const std::function<void(int row)>& work)
{
    const int count = std::min(threadCount(threads), rows);
    if (count <= 1) {
        for (int row = 1; row <= rows; ++row)
            work(row);
        return;
    }
    // Rows differ in cost (near-field rows, a curved array's rows), so each thread takes the next free row.
    std::atomic<int> next{1};
    auto drain = [&] {
        for (int row = next++; row <= rows; row = next++)
            work(row);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(count - 1));
    try {
        for (int t = 1; t < count; ++t)
            helpers.emplace_back(drain);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one share the rows.
    }
    drain();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace spl

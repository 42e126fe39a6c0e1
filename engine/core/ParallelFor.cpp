#include "engine/core/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine {

void ParallelFor(size_t count, size_t perThread, const std::function<void(size_t)>& fn) {
    // Beyond eight the machine is shared with the renderer's and the sound device's threads.
    const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const size_t threads = std::max<size_t>(1, std::min(cores, count / std::max<size_t>(1, perThread)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) fn(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

}  // namespace engine

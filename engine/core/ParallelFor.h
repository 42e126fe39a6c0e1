#pragma once
// Runs fn(i) for every i in [0, count) on a few threads, the caller's among them, and returns when
// all are done. For batches of independent pieces of work (navigation tiles, glyph bitmaps) whose
// results do not depend on which thread made them. A thread is started only for every
// `perThread` items, so a small batch stays on the calling thread.
#include <cstddef>
#include <functional>

namespace engine {

void ParallelFor(size_t count, size_t perThread, const std::function<void(size_t)>& fn);

}  // namespace engine

// Finds the copies that make the new file out of the original: pieces of the
// new file that occur in the original, chosen for what they save in patch
// bytes. The new file is searched in segments at once on every
// processor; each segment is searched on its own, so the result does not
// depend on how many there are.
#pragma once

#include <stdint.h>

#include <atomic>
#include <vector>

#include "operation_planner.h"

// How far the search has come, for a progress line.
struct SearchProgress {
    std::atomic<int64_t> searched{0};  // bytes of the new file
    std::atomic<bool> indexing{false};
};

// No limit on the memory of the index: it takes a byte per byte of the
// original.
const int64_t unlimitedMemory = INT64_MAX;

// The copies in the order of their targets, not overlapping. `original` and
// `changed` have 8 readable bytes after their ends. The index of the
// original takes at most `memoryLimit` bytes (less finds fewer matches
// anywhere in the original).
std::vector<Copy> findCopies(Bytes original, Bytes changed, unsigned threads, int64_t memoryLimit = unlimitedMemory,
                             SearchProgress* progress = nullptr);

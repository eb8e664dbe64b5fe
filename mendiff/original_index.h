// Finds matches of new bytes anywhere in the original: a hash table of the
// runs of `gramLength` bytes that begin at every `stride`-th position of the
// original, four positions to a bucket of 16 bytes, so that one memory read
// tells where a run may occur. Each entry carries a few bits of its run's
// hash, which turn most runs that are not there away without a read of the
// original. Built on first use, since many pairs never need it, at once on
// every processor; the table is the same however many build it.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>

#include "large_memory.h"
#include "operation_planner.h"

struct OriginalMatch {
    int64_t source;
    int64_t length;  // 0: nothing of at least gramLength bytes
};

class OriginalIndex {
public:
    static constexpr int gramLength = 12;
    // A match of gramLength + stride - 1 bytes or more has a sampled
    // position among its first `stride`.
    static constexpr int stride = 4;
    // Matches are measured up to this many bytes; the caller extends them.
    static constexpr int64_t measuredLength = 4096;
    // How far on the runs that a further search looks up begin, at most.
    static constexpr int64_t furthestSkip = 2048;
    static constexpr int furthestSkips = 10;  // 4, 8, ... furthestSkip
    static_assert(stride << (furthestSkips - 1) == furthestSkip, "one skip a power of two");

    // The table's size for `original`: one byte per byte of the original,
    // or `memoryLimit` bytes if that is less (a smaller table forgets more
    // positions; it finds fewer matches, never wrong ones).
    static int64_t tableBytes(int64_t originalSize, int64_t memoryLimit);

    // `building`, if given, is true while the index is being built (for a
    // progress line).
    OriginalIndex(Bytes original, unsigned threads, int64_t memoryLimit, std::atomic<bool>* building = nullptr);

    // Asks for the memory that `find(text, ...)` will read first, once the
    // index is built.
    void prefetch(const uint8_t* text) const;

    // The best match of `text` (`available` bytes, at least gramLength) that
    // begins at a sampled position of the original the table holds for it,
    // measured up to measuredLength: the longest, less what the way to its
    // source from `near` costs. `further`: where the original holds the run
    // at `text`, also the matches that the runs further on lead to.
    OriginalMatch find(const uint8_t* text, int64_t available, int64_t near, bool further = false);

private:
    void build();
    void insert(int64_t first, int64_t end);
    const uint32_t* bucket(uint64_t hash) const;
    int candidates(const uint8_t* text, int64_t skip, int64_t* sources) const;
    int verify(const uint8_t* text, int64_t skip, const int64_t* sources, int count, int64_t available, int64_t near,
               OriginalMatch& best) const;

    Bytes original_;
    unsigned threads_;
    int64_t memoryLimit_;
    std::once_flag built_;
    std::atomic<bool>* building_;
    std::atomic<bool> ready_{false};
    LargeMemory tableMemory_;
    uint32_t* table_ = nullptr;
    uint64_t buckets_ = 0;
    int64_t sampled_ = 0;
    int tagBits_ = 0;
};

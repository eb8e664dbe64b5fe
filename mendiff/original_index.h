// Finds long matches of new bytes anywhere in the original: suffix arrays of
// the original, made by libdivsufsort in pieces at once on every
// processor, with a filter in front that tells in one memory read whether a
// run of `gramLength` bytes occurs in the original at one of the positions it
// samples. Built on first use, since many pairs never need it.
#pragma once

#include <stdint.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "large_memory.h"
#include "operation_planner.h"

struct OriginalMatch {
    int64_t source;
    int64_t length;  // 0: nothing of at least gramLength bytes
};

class OriginalIndex {
public:
    static constexpr int gramLength = 12;
    // Matches are measured up to this many bytes; the caller extends them.
    static constexpr int64_t measuredLength = 4096;

    // `building`, if given, is true while the index is being built (for a
    // progress line).
    OriginalIndex(Bytes original, unsigned threads, std::atomic<bool>* building = nullptr);
    ~OriginalIndex();

    // False when the `gramLength` bytes at `text` occur at none of the
    // positions of the original that the filter samples; true when they may.
    // In an original of up to 16 MiB it samples every position; in a larger
    // one every fourth, so that a match of `gramLength` + 3 bytes or more has
    // one in its first four bytes.
    bool mayOccur(const uint8_t* text);

    // Asks for the filter's memory that `mayOccur(text)` will read, once the
    // index is built.
    void prefetch(const uint8_t* text) const;

    // The longest match of `text` (`available` bytes, at least gramLength)
    // in the original, measured up to measuredLength; among matches about as
    // good, the one whose source is nearest to `near`.
    OriginalMatch find(const uint8_t* text, int64_t available, int64_t near);

private:
    struct Piece;
    void build();
    void buildPiece(Piece& piece);

    Bytes original_;
    unsigned threads_;
    std::once_flag built_;
    std::atomic<bool>* building_;
    std::atomic<bool> ready_{false};
    std::vector<Piece> pieces_;
    LargeMemory suffixMemory_;
    LargeMemory filterMemory_;
    uint64_t* filter_ = nullptr;
    uint64_t filterPairs_ = 0;
    int64_t filterStride_ = 1;
};

// One segment of the new file searched for its copies: near the last copy
// first (near_search.cpp), anywhere in the original where that fails
// (segment_search.cpp). match_search.cpp runs the segments and joins them.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "byte_compare.h"
#include "match_search.h"
#include "original_index.h"
#include "patch_format.h"
#include "window_keys.h"

// A copy the search may take, and what it saves.
struct Candidate {
    int64_t target = 0;
    int64_t source = 0;
    int64_t length = 0;
    int64_t gain = 0;  // patch bytes saved against writing the bytes as data

    bool found() const { return gain > 0; }
};

class SegmentSearch {
public:
    // Shortest match that the search looks at: a copy of fewer bytes never saves
    // any, one of four only where nothing else changes.
    static constexpr int64_t keyLength = 4;

    // Searches the new bytes `start` to `end` and appends their copies to
    // `copies`; the last may run into the next segment.
    SegmentSearch(Bytes original, Bytes changed, OriginalIndex& index, int64_t start, int64_t end,
                  std::vector<Copy>& copies, SearchProgress* progress)
        : original_(original),
          changed_(changed),
          index_(index),
          start_(start),
          end_(end),
          copies_(copies),
          progress_(progress),
          position_(start),
          literalStart_(start),
          diagonal_(0),
          breakSource_(start),
          reported_(start),
          windowKeys_(original.data, std::max<int64_t>(0, original.size - keyLength + 1)) {}

    void run();

private:
    // After a copy ends, the search looks for the original again within this
    // many bytes of the new file, and this far on either side of where the copy
    // would have gone on; where that finds no copy of `wideBelow` bytes, eight
    // times as far, within `wideReach` bytes of the new file (further on, a
    // copy that far off mostly lost to a copy from anywhere, and the search
    // took half the time). A segment's first search, with no copy before it,
    // looks far wider.
    static constexpr int64_t resumeReach = 64;
    static_assert(resumeReach < WindowKeys::steps, "each new position tried is a step of the window");
    static constexpr int64_t resumeSpread = 64;
    static constexpr int64_t wideBelow = 32;
    static constexpr int64_t wideReach = 32;
    static constexpr int64_t firstSpread = 64 << 10;
    // Where the stretch holds a new position's four bytes in more places than
    // this, only the first of them are measured, and the two that need no hop.
    static constexpr int nearCandidates = 8;
    // Once a candidate is found, this many further bytes are tried for a
    // better: near the last copy 4 (8 made the patches 0.02 % smaller in all
    // and took a fifth more time), anywhere 16.
    static constexpr int64_t resumeLookahead = 4;
    static constexpr int64_t scanLookahead = 16;
    // How far ahead of the scan the index's memory is asked for.
    static constexpr int64_t prefetchAhead = 16;
    // A copy found nearby that is shorter than this is measured against the best
    // match anywhere in the original.
    static constexpr int64_t longEnough = 64;
    // A copy from elsewhere that saves more than the one near is weighed by
    // where each leads: it and this many copies near it after.
    static constexpr int aheadSteps = 4;
    // How far a segment's last copy may run into the next segment.
    static constexpr int64_t segmentSpill = 64 << 10;
    // Matches are measured up to this length when they are compared.
    static constexpr int64_t measured = OriginalIndex::measuredLength;

    // Patch bytes saved by a copy of `length` from `source` to `target`
    // against writing the same bytes as data: the copy costs its EQL and the
    // way to its source, and data after it needs a mode switch; data in its
    // place would need one only where no data comes before.
    int64_t gain(int64_t target, int64_t source, int64_t length) const {
        const int64_t literal = target - literalStart_;
        const bool toTheEnd = target + length == changed_.size;
        const int64_t cost = positioningCost(literal, source - position_) +
                             (2 + lengthNumberSize(static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)))) +
                             (toTheEnd ? 0 : 2);
        return std::min(length, measured) + (literal == 0 ? 2 : 0) - cost;
    }

    int64_t matchLength(int64_t target, int64_t source, int64_t limit) const {
        limit = std::min({limit, changed_.size - target, original_.size - source});
        return commonPrefix(changed_.data + target, original_.data + source, limit);
    }

    // A candidate that begins after the best one ends is no rival: it can
    // follow it.
    static bool better(const Candidate& c, const Candidate& best) {
        return c.gain > best.gain && (!best.found() || c.target < best.target + best.length);
    }

    static void consider(Candidate& best, const Candidate& other) {
        if (better(other, best))
            best = other;
    }

    Candidate candidate(int64_t target, int64_t source, int64_t length) const {
        Candidate c;
        c.target = target;
        c.source = source;
        c.length = length;
        c.gain = gain(target, source, length);
        return c;
    }

    // The length of the match at `target` from `source`, when it is long
    // enough to look at: keyLength bytes, or all the new bytes that are left.
    int64_t usableMatch(int64_t target, int64_t source) const {
        if (source < 0 || source >= original_.size)
            return 0;
        const int64_t length = matchLength(target, source, measured);
        return length >= keyLength || (length > 0 && target + length == changed_.size) ? length : 0;
    }

    Candidate tryAt(int64_t target, int64_t source) const {
        const int64_t length = usableMatch(target, source);
        return length > 0 ? candidate(target, source, length) : Candidate();
    }

    // The near search (near_search.cpp).
    Candidate resume(int64_t at, int64_t spread);
    Candidate resumeWithin(int64_t at, int64_t spread, int64_t reach);
    template <class Consider>
    void keyedCandidates(int64_t target, int step, uint32_t key, int64_t low, int64_t keyed, int64_t expected,
                         Consider& consider);

    Candidate anywhere(int64_t target, bool further = false);
    Candidate anywhereFrom(int64_t target);
    Candidate nearOrFar(const Candidate& near, int64_t at);
    Candidate scan(int64_t from);
    Candidate candidatesAt(int64_t target);
    int64_t take(Candidate c);
    Candidate grown(Candidate c) const;
    void follow(const Candidate& c);
    int64_t stepCost(const Candidate& c) const;
    struct Path {
        int64_t end;
        int64_t cost;
    };
    // A copy found near the last one from `at`, with the search standing at
    // `position` and `diagonal`.
    struct ForeseenStep {
        int64_t at;
        int64_t position;
        int64_t diagonal;
        Candidate next;
    };
    struct Foreseen {
        ForeseenStep step[aheadSteps];
        int count = 0;
    };
    Path ahead(const Candidate& first, Foreseen& steps);
    Candidate cheaper(const Candidate& near, const Candidate& far);
    Candidate foreseen(int64_t at);
    void report(int64_t at);

    Bytes original_;
    Bytes changed_;
    OriginalIndex& index_;
    const int64_t start_;
    const int64_t end_;
    std::vector<Copy>& copies_;
    SearchProgress* progress_;
    int64_t position_;      // the original position after the last copy
    int64_t literalStart_;  // where the new bytes after the last copy begin
    int64_t diagonal_;      // source minus target of the last copy
    int64_t breakSource_;   // where the last copy would have gone on
    int64_t reported_;
    WindowKeys windowKeys_;
    // The copies on of the way the last weighing took, which the search
    // then finds again.
    Foreseen foreseen_;
    int foreseenNext_ = 0;
};

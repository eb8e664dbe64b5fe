#include "match_search.h"

#include <algorithm>
#include <thread>

#include "byte_compare.h"
#include "original_index.h"
#include "patch_encoder.h"
#include "window_keys.h"

namespace {

// The new file is searched in 64 segments, of 256 KiB to 4 MiB (one segment
// for a file of 256 KiB or less).
int64_t segmentLength(int64_t size) {
    return std::clamp<int64_t>(size / 64, 256 << 10, 4 << 20);
}
// Shortest match that the search looks at: a copy of fewer bytes never saves
// any, one of four only where nothing else changes.
const int64_t keyLength = 4;
// After a copy ends, the search looks for the original again within this
// many bytes of the new file, and this far on either side of where the copy
// would have gone on; where that finds no copy of `wideBelow` bytes, eight
// times as far. A segment's first search, with no copy before it, looks far
// wider.
const int64_t resumeReach = 64;
static_assert(resumeReach < WindowKeys::steps, "each new position tried is a step of the window");
const int64_t resumeSpread = 64;
const int64_t wideBelow = 32;
const int64_t firstSpread = 64 << 10;
// Where the stretch holds a new position's four bytes in more places than
// this, only the first of them are measured, and the two that need no hop.
const int nearCandidates = 16;
// Once a candidate is found, this many further bytes are tried for a better.
const int64_t resumeLookahead = 8;
const int64_t scanLookahead = 8;
// How far ahead of the scan the index filter's memory is asked for.
const int64_t prefetchAhead = 16;
// A copy found nearby that is shorter than this is measured against the best
// match anywhere in the original.
const int64_t longEnough = 64;
// A copy from elsewhere that saves more than the one near is weighed by
// where each leads: it and this many copies near it after.
const int aheadSteps = 4;
// How far a segment's last copy may run into the next segment.
const int64_t segmentSpill = 64 << 10;
// Matches are measured up to this length when they are compared.
const int64_t measured = OriginalIndex::measuredLength;

struct Candidate {
    int64_t target = 0;
    int64_t source = 0;
    int64_t length = 0;
    int64_t gain = 0;  // patch bytes saved against writing the bytes as data

    bool found() const { return gain > 0; }
};

class SegmentSearch {
public:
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

    void run() {
        int64_t at = start_;
        int64_t spread = firstSpread;
        while (at < end_) {
            Candidate next = resume(at, spread);
            // (A segment's first copy is often the short end of a longer one.)
            if (next.found() && next.length < longEnough && next.target + next.length < changed_.size &&
                spread != firstSpread)
                next = nearOrFar(next, at);
            if (!next.found())
                next = scan(at);
            if (!next.found())
                break;
            at = take(next);
            spread = resumeSpread;
            report(at);
        }
        report(end_);
    }

private:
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

    // The cheapest way back into the original close to where the last copy
    // would have gone on: after replaced or inserted bytes, or a short hop.
    Candidate resume(int64_t at, int64_t spread) {
        Candidate best = resumeWithin(at, spread);
        if (best.length < wideBelow && spread < firstSpread)
            consider(best, resumeWithin(at, 8 * spread));
        return best;
    }

    Candidate resumeWithin(int64_t at, int64_t spread) {
        Candidate best;
        int64_t bestAt = -1;
        const int64_t expected = at + diagonal_;
        const int64_t keyedLow = std::max<int64_t>(0, expected - spread);
        const int64_t keyedHigh = std::min<int64_t>(original_.size - keyLength, expected + resumeReach + spread);
        // A stretch of up to a few KiB is looked up by its keys; the wide
        // first search reads its stretch sixteen places at a time.
        const bool keysCovered = keyedLow <= keyedHigh && keyedHigh - keyedLow < WindowKeys::largest;
        if (keysCovered)
            windowKeys_.cover(keyedLow, keyedHigh);
        for (int64_t offset = 0; offset <= resumeReach; ++offset) {
            const int64_t target = at + offset;
            if (target >= changed_.size || (bestAt >= 0 && offset > bestAt + resumeLookahead))
                break;
            const int64_t low = std::max<int64_t>(0, expected + offset - spread);
            const int64_t high = std::min<int64_t>(original_.size - 1, expected + offset + spread);
            auto consider = [&](const Candidate& c) {
                if (better(c, best)) {
                    best = c;
                    bestAt = offset;
                }
            };
            if (target > changed_.size - keyLength) {
                for (int64_t source = low; source <= high; ++source)
                    consider(tryAt(target, source));
                continue;
            }
            // Most places differ in the first four bytes.
            const uint32_t key = load32(changed_.data + target);
            const int64_t keyed = std::min<int64_t>(high, original_.size - keyLength);
            if (keysCovered) {
                keyedCandidates(target, static_cast<int>(offset), key, low, keyed, expected, consider);
            } else {
                for (int64_t source = low; source <= keyed; ++source) {
                    source += skipToKey(original_.data + source, keyed + 1 - source, key);
                    if (source <= keyed)
                        consider(tryAt(target, source));
                }
            }
            if (best.length >= measured)
                break;
        }
        return best;
    }

    // The candidates at `target` from the places `low` to `keyed` that hold
    // its four bytes `key`: the two that need no hop (replaced bytes, then
    // inserted ones) and the first nearCandidates others.
    template <class Consider>
    void keyedCandidates(int64_t target, int step, uint32_t key, int64_t low, int64_t keyed, int64_t expected,
                         Consider& consider) {
        const int64_t replacing = expected + step, inserting = expected;
        auto measure = [&](int64_t source) {
            const int64_t limit = std::min({measured, changed_.size - target, original_.size - source});
            int64_t length = windowKeys_.keptBefore(source, step);
            // The rest of a match tried a byte before saves less than all of
            // it, unless it lands where the original stands.
            const bool rest = length >= 0 && source != position_;
            if (length < 0)
                length = commonPrefix(changed_.data + target, original_.data + source, limit);
            if (length < limit)
                windowKeys_.keep(source, step, length);
            if (!rest)
                consider(candidate(target, source, length));
        };
        for (int64_t source : {replacing, inserting}) {
            if (source >= low && source <= keyed && load32(original_.data + source) == key)
                measure(source);
        }
        int tried = 0;
        for (int64_t source = windowKeys_.first(key, low, keyed); source >= 0 && tried < nearCandidates;
             source = windowKeys_.next(key, source, keyed)) {
            if (source != replacing && source != inserting) {
                measure(source);
                ++tried;
            }
        }
    }

    // The best match anywhere in the original at `target`, from the
    // positions that the index samples.
    Candidate anywhere(int64_t target, bool further = false) {
        if (changed_.size - target < OriginalIndex::gramLength || original_.size < OriginalIndex::gramLength)
            return Candidate();
        const OriginalMatch match = index_.find(changed_.data + target, changed_.size - target, position_, further);
        if (match.length == 0)
            return Candidate();
        return candidate(target, match.source, match.length);
    }

    // The same at `target` or a few bytes after, so that a match from any
    // position of the original is seen; `take` grows it back to `target`.
    // The runs further on in the new file are looked up too: a run that the
    // original holds in many places may have lost the place of the longest
    // match from the table.
    Candidate anywhereFrom(int64_t target) {
        Candidate best;
        for (int64_t at = target; at < target + OriginalIndex::stride && at + OriginalIndex::gramLength <= changed_.size;
             ++at)
            index_.prefetch(changed_.data + at);
        for (int64_t at = target; at < target + OriginalIndex::stride; ++at)
            consider(best, anywhere(at, true));
        return best;
    }

    // The copy that `near`, found near the last one and short, gives way
    // to: the longest match anywhere, where it saves more and leads on to
    // copies that cost less for each byte they make.
    Candidate nearOrFar(const Candidate& near, int64_t at) {
        Candidate far = anywhereFrom(at);
        if (near.target != at)
            consider(far, anywhereFrom(near.target));
        if (!better(far, near))
            return near;
        // A match as long as a search measures needs no weighing.
        if (far.length >= measured || far.source - far.target == near.source - near.target)
            return far;
        return cheaper(near, far);
    }

    // New bytes with no copy near: every byte is a possible start of a
    // match anywhere, of the original going on after replaced bytes, or of
    // the original going on after inserted bytes.
    Candidate scan(int64_t from) {
        for (int64_t target = from; target < end_; ++target) {
            if (target + prefetchAhead + OriginalIndex::gramLength <= changed_.size)
                index_.prefetch(changed_.data + target + prefetchAhead);
            Candidate best = candidatesAt(target);
            if (best.found()) {
                // A better match may begin a byte or two later.
                for (int64_t later = target + 1; later <= target + scanLookahead && later < end_; ++later)
                    consider(best, candidatesAt(later));
                return best;
            }
            if ((target & 0xFFFF) == 0)
                report(target);
        }
        return Candidate();
    }

    Candidate candidatesAt(int64_t target) {
        Candidate best = tryAt(target, target + diagonal_);
        consider(best, tryAt(target, breakSource_));
        consider(best, anywhere(target));
        return best;
    }

    // Records the copy, grown backwards over the data before it and forwards
    // as far as it goes; returns where it ends.
    int64_t take(Candidate c) {
        c = grown(c);
        copies_.push_back(
            Copy{static_cast<int32_t>(c.target), static_cast<int32_t>(c.source), static_cast<int32_t>(c.length)});
        follow(c);
        return literalStart_;
    }

    // The candidate grown backwards over the data before it and forwards as
    // far as it goes.
    Candidate grown(Candidate c) const {
        int64_t back = commonSuffix(changed_.data + c.target, original_.data + c.source,
                                    std::min(c.target - literalStart_, c.source));
        c.target -= back;
        c.source -= back;
        c.length = matchLength(c.target, c.source, end_ + segmentSpill - c.target);
        return c;
    }

    void follow(const Candidate& c) {
        literalStart_ = c.target + c.length;
        position_ = c.source + c.length;
        breakSource_ = position_;
        diagonal_ = c.source - c.target;
    }

    // Patch bytes of the data before `c` (grown), the way to its source and
    // its EQL.
    int64_t stepCost(const Candidate& c) const {
        const int64_t literal = c.target - literalStart_;
        return (literal > 0 ? literal + 2 : 0) + positioningCost(literal, c.source - position_) + 2 +
               lengthNumberSize(static_cast<int32_t>(c.length));
    }

    struct Path {
        int64_t end;
        int64_t cost;
    };

    // Where taking `first` and then aheadSteps copies near it, as the
    // search would find them, leads and what it costs; the search stays
    // where it was.
    Path ahead(const Candidate& first) {
        const int64_t position = position_, literalStart = literalStart_, diagonal = diagonal_,
                      breakSource = breakSource_;
        int64_t cost = 0;
        Candidate c = grown(first);
        for (int step = 0;; ++step) {
            cost += stepCost(c);
            follow(c);
            if (step == aheadSteps || literalStart_ >= end_)
                break;
            Candidate next = resume(literalStart_, resumeSpread);
            if (!next.found())
                break;
            c = grown(next);
        }
        const Path path{literalStart_, cost};
        position_ = position;
        literalStart_ = literalStart;
        diagonal_ = diagonal;
        breakSource_ = breakSource;
        return path;
    }

    // The cheaper of two ways on for each byte it makes, `near` where they
    // cost the same: each followed aheadSteps copies on.
    Candidate cheaper(const Candidate& near, const Candidate& far) {
        const Path a = ahead(near), b = ahead(far);
        const int64_t start = literalStart_;
        return b.cost * (a.end - start) < a.cost * (b.end - start) ? far : near;
    }

    void report(int64_t at) {
        if (progress_ == nullptr)
            return;
        at = std::min(at, end_);
        if (at > reported_) {
            progress_->searched += at - reported_;
            reported_ = at;
        }
    }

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
};

// Joins the segments' copies: a copy that runs into the next segment wins
// over what that segment found there, and copies that go on from one another
// become one. Each segment's memory goes as soon as it is joined.
std::vector<Copy> joined(std::vector<std::vector<Copy>>& segments) {
    size_t total = 0;
    for (const std::vector<Copy>& segment : segments) total += segment.size();
    std::vector<Copy> copies;
    copies.reserve(total);
    int64_t covered = 0;
    for (std::vector<Copy>& segment : segments) {
        for (Copy copy : segment) {
            const int64_t end = static_cast<int64_t>(copy.target) + copy.length;
            if (end <= covered)
                continue;
            if (copy.target < covered) {
                const int32_t cut = static_cast<int32_t>(covered - copy.target);
                copy.target += cut;
                copy.source += cut;
                copy.length -= cut;
                if (copy.length < keyLength)
                    continue;
            }
            if (!copies.empty()) {
                Copy& last = copies.back();
                if (last.target + last.length == copy.target && last.source + last.length == copy.source &&
                    static_cast<int64_t>(last.length) + copy.length <= INT32_MAX) {
                    last.length += copy.length;
                    covered = end;
                    continue;
                }
            }
            copies.push_back(copy);
            covered = end;
        }
        std::vector<Copy>().swap(segment);
    }
    return copies;
}

}  // namespace

std::vector<Copy> findCopies(Bytes original, Bytes changed, unsigned threads, int64_t memoryLimit,
                             SearchProgress* progress) {
    const int64_t length = segmentLength(changed.size);
    const size_t count = static_cast<size_t>((changed.size + length - 1) / length);
    std::vector<std::vector<Copy>> segments(count);
    {
        // The index goes before the copies are joined: the two would
        // otherwise be the peak of the memory.
        OriginalIndex index(original, threads, memoryLimit, progress != nullptr ? &progress->indexing : nullptr);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i = next++; i < count; i = next++) {
                const int64_t start = static_cast<int64_t>(i) * length;
                const int64_t end = std::min<int64_t>(start + length, changed.size);
                SegmentSearch(original, changed, index, start, end, segments[i], progress).run();
                segments[i].shrink_to_fit();
            }
        };
        std::vector<std::thread> workers;
        for (unsigned i = 1; i < std::min<size_t>(std::max(1u, threads), count); ++i)
            workers.emplace_back(work);
        work();
        for (std::thread& worker : workers)
            worker.join();
    }
    return joined(segments);
}

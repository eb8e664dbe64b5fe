#include "segment_search.h"

// The cheapest way back into the original close to where the last copy
// would have gone on: after replaced or inserted bytes, or a short hop.
Candidate SegmentSearch::resume(int64_t at, int64_t spread) {
    Candidate best = resumeWithin(at, spread, resumeReach);
    if (best.length < wideBelow && spread < firstSpread)
        consider(best, resumeWithin(at, 8 * spread, wideReach));
    return best;
}

// The candidates at `target` from the places `low` to `keyed` that hold
// its four bytes `key`: the two that need no hop (replaced bytes, then
// inserted ones) and the first nearCandidates others.
template <class Consider>
void SegmentSearch::keyedCandidates(int64_t target, int step, uint32_t key, int64_t low, int64_t keyed,
                                    int64_t expected, Consider& consider) {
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

Candidate SegmentSearch::resumeWithin(int64_t at, int64_t spread, int64_t reach) {
    Candidate best;
    int64_t bestAt = -1;
    const int64_t expected = at + diagonal_;
    const int64_t keyedLow = std::max<int64_t>(0, expected - spread);
    const int64_t keyedHigh = std::min<int64_t>(original_.size - keyLength, expected + reach + spread);
    // A stretch of up to a few KiB is looked up by its keys; the wide
    // first search reads its stretch sixteen places at a time.
    const bool keysCovered = keyedLow <= keyedHigh && keyedHigh - keyedLow < WindowKeys::largest;
    if (keysCovered)
        windowKeys_.cover(keyedLow, keyedHigh);
    for (int64_t offset = 0; offset <= reach; ++offset) {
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

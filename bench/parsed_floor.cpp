#include "parsed_floor.h"

#include <algorithm>

#include "byte_compare.h"
#include "data_cost.h"
#include "patch_format.h"

namespace {

constexpr uint32_t unreached = UINT32_MAX;

// A way into a position: after a copy, `position` is the original position
// behind it; after data, the one before the data, which began at `from`.
struct Way {
    uint32_t cost = unreached;
    int32_t position = 0;
    int32_t from = 0;
};

// The two cheapest ways into a position that leave the original position at
// different places: the cheapest may lead to a dear hop that the other
// saves.
struct TwoWays {
    Way way[2];

    void offer(const Way& w) {
        if (w.cost >= way[1].cost)
            return;
        if (w.position == way[0].position && way[0].cost != unreached) {
            if (w.cost < way[0].cost)
                way[0] = w;
            return;
        }
        if (w.cost < way[0].cost) {
            way[1] = way[0];
            way[0] = w;
        } else {
            way[1] = w;
        }
    }
};

// Cut copies are tried up to this length.
constexpr int64_t cutUpTo = 32;

// Matches are measured this far at a time, so that a run of equal bytes,
// whose longest match comes from another place at each position, is not
// measured whole at each.
constexpr int64_t measured = 1 << 12;

// Where the matches of the last diagonals (source less target) end, so that
// a match is measured once, not again at each position along it.
class MatchEnds {
public:
    MatchEnds(Bytes original, Bytes changed) : original_(original), changed_(changed) {}

    int64_t length(int64_t target, int64_t source) {
        const int64_t diagonal = source - target;
        Entry& entry = entries_[static_cast<uint64_t>(diagonal) % entryCount];
        // A match measured only in part is measured again half way.
        if (entry.diagonal != diagonal || target < entry.start || entry.end <= target ||
            (entry.cut && entry.end - target < measured / 2)) {
            const int64_t limit = std::min({measured, changed_.size - target, original_.size - source});
            const int64_t length = commonPrefix(changed_.data + target, original_.data + source, limit);
            entry = Entry{diagonal, target, target + length, length == measured};
        }
        return entry.end - target;
    }

private:
    struct Entry {
        int64_t diagonal = INT64_MIN;
        int64_t start = 0;
        int64_t end = 0;
        bool cut = false;
    };
    static constexpr size_t entryCount = 64;
    Bytes original_;
    Bytes changed_;
    Entry entries_[entryCount];
};

// The ways into the positions a copy from here can reach (a copy is at
// most `measured` bytes), in a ring.
class Ways {
public:
    TwoWays& operator[](int64_t at) { return ring_[static_cast<size_t>(at) % ringLength]; }
    void clear(int64_t at) { ring_[static_cast<size_t>(at) % ringLength] = TwoWays(); }

private:
    static constexpr size_t ringLength = 2 * measured;
    std::vector<TwoWays> ring_ = std::vector<TwoWays>(ringLength);
};

}  // namespace

int64_t parsedFloor(Bytes original, Bytes changed, const LongestMatches& longest, const std::vector<Copy>& found) {
    const int64_t n = changed.size;
    const DataCost dataCost(changed);
    Ways copied, data;
    copied[0].way[0].cost = 0;
    size_t nextFound = 0;
    MatchEnds matches(original, changed);
    // mendiff's own way, copy by copy, is always one of the ways tried: it
    // comes into `guideEnd` after its last copy.
    Way guide{0, 0, 0};
    int64_t guideEnd = 0;
    for (int64_t t = 0; t < n; ++t) {
        if (t == guideEnd)
            copied[t].offer(guide);
        // Data through t: a new run after a copy, or the run going on.
        for (const Way& way : copied[t].way) {
            if (way.cost != unreached)
                data[t + 1].offer(Way{static_cast<uint32_t>(way.cost + 2 + dataCost(t, t + 1)), way.position,
                                      static_cast<int32_t>(t)});
        }
        for (const Way& run : data[t].way) {
            if (run.cost != unreached)
                data[t + 1].offer(Way{static_cast<uint32_t>(run.cost - dataCost(run.from, t) + dataCost(run.from, t + 1)),
                                      run.position, run.from});
        }
        int32_t sources[2];
        int count = 0;
        if (longest.length[t] > 0)
            sources[count++] = longest.source[t];
        if (nextFound < found.size() && found[nextFound].target == t) {
            const Copy& copy = found[nextFound++];
            sources[count++] = copy.source;
            const int64_t literal = t - guideEnd;
            if (literal > 0) {
                guide = Way{static_cast<uint32_t>(guide.cost + 2 + dataCost(guideEnd, t)), guide.position,
                            static_cast<int32_t>(guideEnd)};
                data[t].offer(guide);
            }
            guide.cost += positioningCost(literal, copy.source - guide.position) + 2 + lengthNumberSize(copy.length);
            guide.position = copy.source + copy.length;
            guideEnd = t + copy.length;
        }
        for (int side = 0; side < 4; ++side) {
            const Way way = side < 2 ? copied[t].way[side] : data[t].way[side - 2];
            if (way.cost == unreached)
                continue;
            const int64_t literal = side < 2 ? 0 : t - way.from;
            int32_t tried[4];
            int triedCount = 0;
            for (int k = 0; k < count; ++k) tried[triedCount++] = sources[k];
            tried[triedCount++] = way.position;
            if (literal > 0)
                tried[triedCount++] = static_cast<int32_t>(way.position + literal);
            for (int k = 0; k < triedCount; ++k) {
                const int64_t source = tried[k];
                if (source < 0 || source >= original.size)
                    continue;
                const int64_t length = matches.length(t, source);
                if (length < 4 && t + length < n)
                    continue;
                const uint64_t base = way.cost + positioningCost(literal, source - way.position) + 2;
                copied[t + length].offer(Way{static_cast<uint32_t>(base + lengthNumberSize(static_cast<int32_t>(length))),
                                             static_cast<int32_t>(source + length), 0});
                for (int64_t cut = 4; cut < std::min(length, cutUpTo + 1); ++cut)
                    copied[t + cut].offer(Way{static_cast<uint32_t>(base + 1), static_cast<int32_t>(source + cut), 0});
            }
        }
        copied.clear(t);
        data.clear(t);
    }
    if (guideEnd == n)
        copied[n].offer(guide);
    else
        guide.cost += 2 + static_cast<uint32_t>(dataCost(guideEnd, n));
    return std::min({copied[n].way[0].cost, data[n].way[0].cost, guide.cost});
}

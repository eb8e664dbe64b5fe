#include "match_search.h"

#include <algorithm>
#include <thread>

#include "segment_search.h"

namespace {

// The new file is searched in 64 segments, of 256 KiB to 4 MiB (one segment
// for a file of 256 KiB or less).
int64_t segmentLength(int64_t size) {
    return std::clamp<int64_t>(size / 64, 256 << 10, 4 << 20);
}

// Joins the segments' copies: a copy that runs into the next segment wins
// over what that segment found there, and copies that go on from one another
// become one. Each segment's memory goes as soon as it is joined.
std::vector<Copy> joined(std::vector<std::vector<Copy>>& segments) {
    size_t total = 0;
    for (const std::vector<Copy>& segment : segments)
        total += segment.size();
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
                if (copy.length < SegmentSearch::keyLength)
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

#include "original_index.h"

#include <stdlib.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "byte_compare.h"
#include "patch_format.h"

namespace {

const int slotsPerBucket = 4;
const int64_t bucketBytes = slotsPerBucket * sizeof(uint32_t);

static_assert(OriginalIndex::gramLength == 12, "the hash reads twelve bytes");

uint64_t gramHash(const uint8_t* bytes) {
    uint64_t hash = load64(bytes) * 0x9E3779B97F4A7C15ull ^ load32(bytes + 8);
    hash = (hash ^ (hash >> 29)) * 0xBF58476D1CE4E5B9ull;
    hash = (hash ^ (hash >> 32)) * 0x94D049BB133111EBull;
    return hash ^ (hash >> 29);
}

// What a match of `length` bytes is worth when its source lies `hop` bytes
// from where the patch stands.
int64_t worth(int64_t length, int64_t hop) {
    return length - (hop == 0 ? 0 : 2 + lengthNumberSize(static_cast<int32_t>(hop < 0 ? -hop : hop)));
}

int bitsFor(uint64_t value) {
    int bits = 0;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
}

}  // namespace

int64_t OriginalIndex::tableBytes(int64_t originalSize, int64_t memoryLimit) {
    if (originalSize < gramLength)
        return 0;
    return std::min(originalSize, memoryLimit) / bucketBytes * bucketBytes;
}

OriginalIndex::OriginalIndex(Bytes original, unsigned threads, int64_t memoryLimit, std::atomic<bool>* building)
    : original_(original), threads_(std::max(1u, threads)), memoryLimit_(memoryLimit), building_(building) {}

void OriginalIndex::build() {
    buckets_ = static_cast<uint64_t>(tableBytes(original_.size, memoryLimit_) / bucketBytes);
    if (buckets_ == 0)
        return;
    if (building_ != nullptr)
        *building_ = true;
    // An entry is its position's number among the sampled ones, plus 1 (0
    // is an empty slot), in the high bits, and its run's hash in the rest.
    const int64_t sampled = (original_.size - gramLength) / stride + 1;
    sampled_ = sampled;
    tagBits_ = 32 - bitsFor(static_cast<uint64_t>(sampled));
    tableMemory_.allocate(static_cast<size_t>(buckets_ * bucketBytes));
    table_ = static_cast<uint32_t*>(tableMemory_.data());

    const int64_t chunk = (sampled + threads_ - 1) / threads_;
    std::vector<std::thread> workers;
    for (int64_t first = chunk; first < sampled; first += chunk)
        workers.emplace_back([=] { insert(first, std::min(first + chunk, sampled)); });
    insert(0, std::min(chunk, sampled));
    for (std::thread& worker : workers)
        worker.join();
    ready_.store(true, std::memory_order_release);
    if (building_ != nullptr)
        *building_ = false;
}

// Enters the sampled positions numbered `first` to `end`. Each slot keeps
// the highest entry written to it, so the table does not depend on the
// order of the writes; a run's four slots hold positions of four different
// numbers modulo 4, so a run that occurs often keeps up to four places. A
// position whose run comes again four sampled positions on would lose its
// slot to that one, and is not written at all: in a stretch of equal bytes,
// only the last four are.
void OriginalIndex::insert(int64_t first, int64_t end) {
    // The buckets are fetched a batch ahead: a locked write waits for its
    // memory, and the batch lets the fetches overlap.
    const int batch = 16;
    uint64_t hashes[batch];
    bool later[batch];
    const uint32_t tagMask = (uint32_t{1} << tagBits_) - 1;
    const int64_t ahead = slotsPerBucket * stride;
    for (int64_t number = first; number < end; number += batch) {
        const int count = static_cast<int>(std::min<int64_t>(batch, end - number));
        for (int k = 0; k < count; ++k) {
            const uint8_t* run = original_.data + (number + k) * stride;
            later[k] = number + k + slotsPerBucket < sampled_ && load64(run) == load64(run + ahead) &&
                       load32(run + 8) == load32(run + ahead + 8);
            if (later[k])
                continue;
            hashes[k] = gramHash(run);
            __builtin_prefetch(bucket(hashes[k]), 1);
        }
        for (int k = 0; k < count; ++k) {
            if (later[k])
                continue;
            const int64_t n = number + k;
            uint32_t* slot = const_cast<uint32_t*>(bucket(hashes[k])) + (n & (slotsPerBucket - 1));
            const uint32_t entry = static_cast<uint32_t>(n + 1) << tagBits_ | (static_cast<uint32_t>(hashes[k]) & tagMask);
            uint32_t held = __atomic_load_n(slot, __ATOMIC_RELAXED);
            while (entry > held && !__atomic_compare_exchange_n(slot, &held, entry, true, __ATOMIC_RELAXED,
                                                                __ATOMIC_RELAXED)) {
            }
        }
    }
}

const uint32_t* OriginalIndex::bucket(uint64_t hash) const {
    const uint64_t index = static_cast<uint64_t>((static_cast<unsigned __int128>(hash) * buckets_) >> 64);
    return table_ + index * slotsPerBucket;
}

void OriginalIndex::prefetch(const uint8_t* text) const {
    if (ready_.load(std::memory_order_acquire))
        __builtin_prefetch(bucket(gramHash(text)));
}

// The places of the original that the table holds for the run at `text` +
// `skip`, less `skip`, each asked for from memory; how many.
int OriginalIndex::candidates(const uint8_t* text, int64_t skip, int64_t* sources) const {
    const uint64_t hash = gramHash(text + skip);
    const uint32_t* slots = bucket(hash);
    const uint32_t tagMask = (uint32_t{1} << tagBits_) - 1;
    const uint32_t tag = static_cast<uint32_t>(hash) & tagMask;
    int count = 0;
    for (int i = 0; i < slotsPerBucket; ++i) {
        const uint32_t entry = slots[i];
        if (entry == 0 || (entry & tagMask) != tag)
            continue;
        const int64_t source = static_cast<int64_t>((entry >> tagBits_) - 1) * stride - skip;
        if (source < 0)
            continue;
        __builtin_prefetch(original_.data + source);
        sources[count++] = source;
    }
    return count;
}

// Of those, the matches of `text` that hold the run at `skip` and beat
// `best`; how many hold it.
int OriginalIndex::verify(const uint8_t* text, int64_t skip, const int64_t* sources, int count, int64_t available,
                          int64_t near, OriginalMatch& best) const {
    int held = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t source = sources[i];
        const int64_t limit = std::min({available, measuredLength, original_.size - source});
        const int64_t length = commonPrefix(text, original_.data + source, limit);
        if (length < skip + gramLength)
            continue;
        ++held;
        const int64_t gain = worth(length, source - near), bestGain = worth(best.length, best.source - near);
        if (best.length == 0 || gain > bestGain ||
            (gain == bestGain && std::abs(source - near) < std::abs(best.source - near)))
            best = OriginalMatch{source, length};
    }
    return held;
}

OriginalMatch OriginalIndex::find(const uint8_t* text, int64_t available, int64_t near, bool further) {
    std::call_once(built_, [this] { build(); });
    OriginalMatch best{0, 0};
    if (buckets_ == 0)
        return best;
    int64_t sources[slotsPerBucket];
    const int count = candidates(text, 0, sources);
    if (count == 0)
        return best;
    // Where the run at `text` occurs, the runs 4, 8, ... furthestSkip bytes
    // on may hold a longer match (a run that occurs often keeps only four
    // places); their buckets, and then the places they hold, are fetched
    // at once.
    int64_t skips = 0;
    while (further && (stride << skips) <= furthestSkip && (stride << skips) + gramLength <= available) {
        __builtin_prefetch(bucket(gramHash(text + (stride << skips))));
        ++skips;
    }
    if (verify(text, 0, sources, count, available, near, best) == 0 || skips == 0)
        return best;
    int64_t furtherSources[furthestSkips][slotsPerBucket];
    int counts[furthestSkips];
    for (int64_t k = 0; k < skips; ++k) counts[k] = candidates(text, stride << k, furtherSources[k]);
    for (int64_t k = 0; k < skips; ++k)
        verify(text, stride << k, furtherSources[k], counts[k], available, near, best);
    return best;
}

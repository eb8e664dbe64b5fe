#include "original_index.h"

#include <divsufsort.h>
#include <stdlib.h>

#include <algorithm>
#include <new>
#include <thread>

#include "byte_compare.h"
#include "patch_encoder.h"

namespace {

// The pieces are sorted at once on every processor: 64 of them, of 256 KiB
// to 16 MiB each (fewer for an original below 16 MiB, more above 1 GiB).
// The overlap lets a match that begins in a piece be measured in full up to
// measuredLength.
int64_t pieceLength(int64_t size) {
    return std::clamp<int64_t>(size / 64, 256 << 10, 16 << 20);
}
const int64_t overlap = OriginalIndex::measuredLength;
// Occurrences of an equally long match looked at for the nearest source.
const int nearestScan = 16;
// The filter holds the runs of bytes that begin at every position of an
// original of up to 16 MiB, with 16 bits for each, or at every fourth of a
// larger one, with 32: two or one bytes of filter per byte of the original,
// and a few runs in ten thousand (in a large one, one) that are not there
// get through.
const int64_t sampleEverywhereUpTo = 16 << 20;

static_assert(OriginalIndex::gramLength == 12, "the hash reads twelve bytes");

uint64_t gramHash(const uint8_t* bytes) {
    uint64_t hash = load64(bytes) * 0x9E3779B97F4A7C15ull ^ load32(bytes + 8);
    hash = (hash ^ (hash >> 29)) * 0xBF58476D1CE4E5B9ull;
    hash = (hash ^ (hash >> 32)) * 0x94D049BB133111EBull;
    return hash ^ (hash >> 29);
}

// The filter sets three bits in each of two neighbouring words for a run of
// bytes: one memory read tells.
uint64_t filterBits(uint64_t hash) {
    return (1ull << (hash & 63)) | (1ull << ((hash >> 6) & 63)) | (1ull << ((hash >> 12) & 63));
}

uint64_t filterPair(uint64_t hash, uint64_t pairs) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(hash) * pairs) >> 64);
}

// What a match of `length` bytes is worth when its source lies `hop` bytes
// from where the patch stands.
int64_t worth(int64_t length, int64_t hop) {
    return length - (hop == 0 ? 0 : 2 + lengthNumberSize(static_cast<int32_t>(hop < 0 ? -hop : hop)));
}

}  // namespace

// A stretch of the original and the suffix array of its bytes (and of the
// overlap after it), keeping the suffixes that begin inside the stretch,
// with where the suffixes of each value of their first `bucketBits` bits
// begin among them (a table of about a sixteenth of the piece's size).
struct OriginalIndex::Piece {
    int64_t start;
    int64_t length;   // suffixes that begin in the piece
    int64_t visible;  // bytes of the original that its suffixes are sorted on
    int32_t* suffixes;
    int bucketBits;
    std::vector<uint32_t> buckets;

    uint32_t bucket(const uint8_t* bytes) const { return (bytes[0] << 8 | bytes[1]) >> (16 - bucketBits); }

    OriginalMatch longest(const uint8_t* original, const uint8_t* text, int64_t available, int64_t near) const;
};

OriginalIndex::OriginalIndex(Bytes original, unsigned threads, std::atomic<bool>* building)
    : original_(original), threads_(std::max(1u, threads)), building_(building) {}

OriginalIndex::~OriginalIndex() = default;

void OriginalIndex::build() {
    if (building_ != nullptr)
        *building_ = true;
    const int64_t size = original_.size;
    int64_t slots = 0;
    const int64_t length = pieceLength(size);
    for (int64_t start = 0; start < size; start += length) {
        Piece piece;
        piece.start = start;
        piece.length = std::min(length, size - start);
        piece.visible = std::min(piece.length + overlap, size - start);
        piece.suffixes = nullptr;
        pieces_.push_back(piece);
        slots += piece.visible;
    }
    suffixMemory_.allocate(static_cast<size_t>(slots) * sizeof(int32_t));
    int32_t* const suffixes = static_cast<int32_t*>(suffixMemory_.data());
    slots = 0;
    for (Piece& piece : pieces_) {
        piece.suffixes = suffixes + slots;
        slots += piece.visible;
    }
    filterStride_ = size <= sampleEverywhereUpTo ? 1 : 4;
    const uint64_t filterBitsPerRun = size <= sampleEverywhereUpTo ? 16 : 32;
    const uint64_t runs = static_cast<uint64_t>(size) / filterStride_ + 1;
    filterPairs_ = std::max<uint64_t>(1, (runs * filterBitsPerRun + 127) / 128);
    filterMemory_.allocate(filterPairs_ * 16);
    filter_ = static_cast<uint64_t*>(filterMemory_.data());

    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t index = next++; index < pieces_.size(); index = next++)
            buildPiece(pieces_[index]);
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::min<size_t>(threads_, pieces_.size()); ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    if (building_ != nullptr)
        *building_ = false;
}

void OriginalIndex::buildPiece(Piece& piece) {
    const uint8_t* bytes = original_.data + piece.start;
    if (divsufsort(bytes, piece.suffixes, static_cast<saidx_t>(piece.visible)) != 0)
        throw std::bad_alloc();
    // Keeps the suffixes that begin in the piece with two bytes or more (the
    // last byte of the original alone matches nothing worth a copy).
    const int64_t twoBytes = std::min(piece.length, piece.visible - 1);
    int64_t kept = 0;
    for (int64_t i = 0; i < piece.visible; ++i) {
        if (piece.suffixes[i] < twoBytes)
            piece.suffixes[kept++] = piece.suffixes[i];
    }
    piece.bucketBits = 8;
    while (piece.bucketBits < 16 && (int64_t{1} << (piece.bucketBits + 1)) * 64 <= piece.length)
        ++piece.bucketBits;
    piece.buckets.assign((size_t{1} << piece.bucketBits) + 1, 0);
    for (int64_t i = 0; i < twoBytes; ++i)
        ++piece.buckets[piece.bucket(bytes + i) + 1];
    for (size_t i = 1; i < piece.buckets.size(); ++i)
        piece.buckets[i] += piece.buckets[i - 1];

    // The filter's words are fetched a batch ahead: a locked write waits
    // for its word, and the batch lets the fetches overlap.
    const int64_t grams = std::min(piece.length, original_.size - piece.start - gramLength + 1);
    const int batch = 16;
    uint64_t hashes[batch];
    for (int64_t first = 0; first < grams; first += batch * filterStride_) {
        const int count =
            static_cast<int>(std::min<int64_t>(batch, (grams - first + filterStride_ - 1) / filterStride_));
        for (int k = 0; k < count; ++k) {
            hashes[k] = gramHash(bytes + first + k * filterStride_);
            __builtin_prefetch(filter_ + 2 * filterPair(hashes[k], filterPairs_), 1);
        }
        for (int k = 0; k < count; ++k) {
            uint64_t* pair = filter_ + 2 * filterPair(hashes[k], filterPairs_);
            __atomic_fetch_or(&pair[0], filterBits(hashes[k]), __ATOMIC_RELAXED);
            __atomic_fetch_or(&pair[1], filterBits(hashes[k] >> 18), __ATOMIC_RELAXED);
        }
    }
}

bool OriginalIndex::mayOccur(const uint8_t* text) {
    std::call_once(built_, [this] { build(); });
    uint64_t hash = gramHash(text);
    const uint64_t* pair = filter_ + 2 * filterPair(hash, filterPairs_);
    uint64_t first = filterBits(hash), second = filterBits(hash >> 18);
    return (pair[0] & first) == first && (pair[1] & second) == second;
}

void OriginalIndex::prefetch(const uint8_t* text) const {
    if (ready_.load(std::memory_order_acquire))
        __builtin_prefetch(filter_ + 2 * filterPair(gramHash(text), filterPairs_));
}

OriginalMatch OriginalIndex::find(const uint8_t* text, int64_t available, int64_t near) {
    std::call_once(built_, [this] { build(); });
    OriginalMatch best{0, 0};
    const int64_t length = std::min(available, measuredLength);
    for (const Piece& piece : pieces_) {
        OriginalMatch match = piece.longest(original_.data, text, length, near);
        if (match.length >= gramLength &&
            (best.length == 0 || worth(match.length, match.source - near) > worth(best.length, best.source - near)))
            best = match;
    }
    return best;
}

OriginalMatch OriginalIndex::Piece::longest(const uint8_t* original, const uint8_t* text, int64_t available,
                                            int64_t near) const {
    const uint8_t* bytes = original + start;
    const uint32_t first = bucket(text);
    int64_t left = buckets[first], right = buckets[first + 1];
    const int64_t low = left, high = right;
    // Every suffix between left and right shares the smaller of the two
    // lengths with the text; a bucket shares its whole bytes.
    int64_t leftLength = bucketBits / 8, rightLength = bucketBits / 8;
    int64_t bestLength = 0, bestAt = -1;
    while (left < right) {
        const int64_t middle = left + (right - left) / 2;
        const int64_t suffix = suffixes[middle];
        const int64_t limit = std::min(available, visible - suffix);
        const int64_t skip = std::min(leftLength, rightLength);
        const int64_t length = skip + commonPrefix(text + skip, bytes + suffix + skip, limit - skip);
        if (length > bestLength) {
            bestLength = length;
            bestAt = middle;
        }
        if (length == available)
            break;
        if (length == limit || bytes[suffix + length] < text[length]) {
            left = middle + 1;
            leftLength = length;
        } else {
            right = middle;
            rightLength = length;
        }
    }
    if (bestLength < OriginalIndex::gramLength)
        return OriginalMatch{0, 0};
    // Equally long matches lie next to each other; the nearest source wins.
    int64_t bestSource = start + suffixes[bestAt];
    auto consider = [&](int64_t at) {
        const int64_t suffix = suffixes[at];
        if (std::min(available, visible - suffix) < bestLength ||
            commonPrefix(text, bytes + suffix, bestLength) < bestLength)
            return false;
        int64_t source = start + suffix;
        if (std::abs(source - near) < std::abs(bestSource - near))
            bestSource = source;
        return true;
    };
    for (int64_t at = bestAt - 1, seen = 0; at >= low && seen < nearestScan && consider(at); --at, ++seen) {
    }
    for (int64_t at = bestAt + 1, seen = 0; at < high && seen < nearestScan && consider(at); ++at, ++seen) {
    }
    return OriginalMatch{bestSource, bestLength};
}

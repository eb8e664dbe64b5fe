/*
 * Answers where four given bytes occur near a search by hashing them into the lists of one block
 * after another. A search begins with cover, which counts it and fills the blocks its stretch
 * lacks; first and next then walk the lists through from, and each place is compared with the real
 * bytes because different keys can share a list. Matches kept carry the number of their search, so
 * a new search makes them stale without clearing.
 */
#include "window_keys.h"

#include <string.h>

#include <algorithm>
#include <climits>

#include "byte_compare.h"

static_assert(WindowKeys::blockLength <= 32768, "places in a block fit 16 bits");

void WindowKeys::cover(int64_t low, int64_t high) {
    // The searches are counted in the marks of the kept matches; before
    // the count would overflow them, the marks are cleared.
    if (++search_ == INT32_MAX / steps) {
        for (Block& block : blocks_) memset(block.keptStep, 0, sizeof block.keptStep);
        search_ = 1;
        // The count starts over, so a first place remembered under an old number 1 could otherwise
        // pass for this search's.
        lastSearch_ = -1;
    }
    for (int64_t number = low / blockLength; number <= high / blockLength; ++number) {
        if (blocks_[number % blockCount].number != number)
            fill(number);
    }
}

void WindowKeys::fill(int64_t number) {
    // The old marks in keptStep can stay: cover has already moved search_ on, so none of them
    // matches.
    Block& block = blocks_[number % blockCount];
    block.number = number;
    // Bytes of 0xFF make each 16-bit head -1, an empty list.
    memset(block.heads, 0xFF, sizeof block.heads);
    const int64_t start = number * blockLength;
    const int64_t end = std::min(keyed_, start + blockLength);
    // From the end, so that each list comes out in rising order.
    for (int64_t at = end - 1; at >= start; --at) {
        int16_t& first = block.heads[hash(load32(bytes_ + at))];
        block.links[at - start] = first;
        first = static_cast<int16_t>(at - start);
    }
}

int64_t WindowKeys::from(uint32_t key, int64_t number, int link, int64_t to) const {
    for (;;) {
        const Block& block = blocks_[number % blockCount];
        const uint8_t* start = bytes_ + number * blockLength;
        while (link >= 0 && load32(start + link) != key) link = block.links[link];
        if (link >= 0) {
            const int64_t at = number * blockLength + link;
            // The lists rise, so a match beyond `to` means that no later one can lie within it.
            return at <= to ? at : -1;
        }
        if (++number > to / blockLength)
            return -1;
        link = blocks_[number % blockCount].heads[hash(key)];
    }
}

int64_t WindowKeys::first(uint32_t key, int64_t from, int64_t to) {
    if (from > to)
        return -1;
    int64_t at;
    if (key == lastKey_ && search_ == lastSearch_ && from >= lastFrom_ && lastFirst_ >= 0) {
        // The next new position often holds the same bytes (a run of
        // them): its places go on from the last one's first place.
        at = lastFirst_;
        while (at >= 0 && at < from) at = next(key, at, to);
        if (at > to)
            at = -1;
    } else {
        const Block& block = blockOf(from);
        const int64_t start = from / blockLength * blockLength;
        int link = block.heads[hash(key)];
        while (link >= 0 && start + link < from) link = block.links[link];
        at = this->from(key, from / blockLength, link, to);
    }
    lastKey_ = key;
    lastSearch_ = search_;
    lastFrom_ = from;
    lastFirst_ = at;
    return at;
}

int64_t WindowKeys::next(uint32_t key, int64_t at, int64_t to) const {
    return from(key, at / blockLength, blockOf(at).links[at % blockLength], to);
}

void WindowKeys::keep(int64_t at, int step, int64_t length) {
    Block& block = blockOf(at);
    // With search 1 and step 3 the mark is 256 + 3 + 1 = 260, which is what keptBefore asks for at
    // step 4.
    block.keptStep[at % blockLength] = search_ * steps + step + 1;
    block.keptLength[at % blockLength] = static_cast<int16_t>(length);
}

int64_t WindowKeys::keptBefore(int64_t at, int step) const {
    if (step == 0 || at == 0)
        return -1;
    const Block& block = blockOf(at - 1);
    if (block.number != (at - 1) / blockLength || block.keptStep[(at - 1) % blockLength] != search_ * steps + step)
        return -1;
    return block.keptLength[(at - 1) % blockLength] - 1;
}

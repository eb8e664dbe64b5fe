// The places of the original near where the search stands, by their first
// four bytes: the search near the last copy asks, for each new position it
// tries, where the stretch around holds that position's four bytes, in
// place of reading the whole stretch again for each. The table is a ring of
// blocks of the original, each filled once when a search first needs it;
// searches one after another mostly overlap and fill few.
#pragma once

#include <stdint.h>

class WindowKeys {
public:
    static constexpr int blockLength = 512;
    static constexpr int blockCount = 8;
    // The longest stretch one search may ask for.
    static constexpr int64_t largest = (blockCount - 1) * blockLength;
    // The most steps of one search.
    static constexpr int steps = 256;

    // `keyed` positions of `bytes` have four readable bytes.
    WindowKeys(const uint8_t* bytes, int64_t keyed) : bytes_(bytes), keyed_(keyed) {}

    // Begins a search of the positions `low` to `high` (fewer than
    // `largest`).
    void cover(int64_t low, int64_t high);

    // The first position from `from` to `to` whose four bytes equal `key`,
    // then the one after `at`, in rising order; -1 where there is none.
    // Within the search's stretch.
    int64_t first(uint32_t key, int64_t from, int64_t to);
    int64_t next(uint32_t key, int64_t at, int64_t to) const;

    // A match from `at` for the `step`-th new position of this search, that
    // ended at a differing byte, is kept: the match from `at` + 1 for the
    // next one lies on the same diagonal and is one byte shorter. -1 where
    // none is kept.
    void keep(int64_t at, int step, int64_t length);
    int64_t keptBefore(int64_t at, int step) const;

private:
    static constexpr int hashBits = 9;
    static_assert(1 << hashBits == blockLength, "a head per place of a block");
    static int hash(uint32_t key) { return static_cast<int>((key * 0x9E3779B1u) >> (32 - hashBits)); }

    // Per hash of four bytes the first place in the block, per place the
    // next of the same hash, in rising order; -1 ends them.
    struct Block {
        int64_t number = -1;
        int16_t heads[blockLength];
        int16_t links[blockLength];
        // The search and step of the match kept at each place, and its
        // length.
        int32_t keptStep[blockLength] = {};
        int16_t keptLength[blockLength];
    };

    Block& blockOf(int64_t at) { return blocks_[(at / blockLength) % blockCount]; }
    const Block& blockOf(int64_t at) const { return blocks_[(at / blockLength) % blockCount]; }
    void fill(int64_t number);
    // The first place from `link` on in the block of `number`, then in the
    // blocks after it up to `to`, whose four bytes equal `key`.
    int64_t from(uint32_t key, int64_t number, int link, int64_t to) const;

    const uint8_t* bytes_;
    int64_t keyed_;
    int32_t search_ = 0;
    // The last first place asked for, and where it was found (-1: none).
    uint32_t lastKey_ = 0;
    int32_t lastSearch_ = -1;
    int64_t lastFrom_ = 0;
    int64_t lastFirst_ = -1;
    Block blocks_[blockCount];
};

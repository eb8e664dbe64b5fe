// The table of places by their four bytes that the search near the last copy
// asks: every place of a stretch that holds the bytes, in rising order and
// none other, wherever the stretch lies in its ring of blocks, and the
// matches kept for the step after.
#include "window_keys.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "file_pairs.h"

namespace {

// Bytes in which a few keys occur often: every place of each is known.
const std::string& original() {
    static const std::string bytes = [] {
        std::string made = file_pairs::randomBytes(41, 64 << 10);
        for (size_t at = 100; at + 4 < made.size(); at += 37) made.replace(at, 4, "KEY!");
        return made;
    }();
    return bytes;
}

uint32_t keyAt(const std::string& bytes, int64_t at) {
    uint32_t key;
    memcpy(&key, bytes.data() + at, sizeof key);
    return key;
}

std::vector<int64_t> placesOf(WindowKeys& keys, uint32_t key, int64_t from, int64_t to) {
    std::vector<int64_t> places;
    for (int64_t at = keys.first(key, from, to); at >= 0; at = keys.next(key, at, to)) places.push_back(at);
    return places;
}

std::vector<int64_t> placesByReading(const std::string& bytes, uint32_t key, int64_t from, int64_t to) {
    std::vector<int64_t> places;
    for (int64_t at = from; at <= to; ++at) {
        if (keyAt(bytes, at) == key)
            places.push_back(at);
    }
    return places;
}

int64_t keyed(const std::string& bytes) {
    return static_cast<int64_t>(bytes.size()) - 3;
}

TEST(WindowKeys, FindsEveryPlaceOfAStretchInRisingOrder) {
    const std::string& bytes = original();
    WindowKeys keys(reinterpret_cast<const uint8_t*>(bytes.data()), keyed(bytes));
    // Stretches that begin and end inside blocks and cross several, one
    // after another as the search moves on, then back to the start and to
    // the end of the bytes (the ring's blocks are filled again).
    const int64_t stretches[][2] = {{0, 1000}, {700, 2100}, {1500, 1500 + WindowKeys::largest - 1}, {30000, 31000},
                                    {10, 600}, {keyed(bytes) - 900, keyed(bytes) - 1}};
    for (const auto& stretch : stretches) {
        keys.cover(stretch[0], stretch[1]);
        for (int64_t from = stretch[0]; from <= stretch[1]; from += 97) {
            const int64_t to = std::min(stretch[1], from + 700);
            for (const uint32_t key : {keyAt(bytes, 100), keyAt(bytes, from), keyAt(bytes, to), uint32_t{0}})
                EXPECT_EQ(placesOf(keys, key, from, to), placesByReading(bytes, key, from, to))
                    << "from " << from << " to " << to;
        }
    }
}

TEST(WindowKeys, FindsNothingInAnEmptyStretch) {
    const std::string& bytes = original();
    WindowKeys keys(reinterpret_cast<const uint8_t*>(bytes.data()), keyed(bytes));
    keys.cover(1000, 2000);
    EXPECT_EQ(keys.first(keyAt(bytes, 1500), 1501, 1500), -1);
}

TEST(WindowKeys, KeepsAMatchForTheNextStepOfTheSameSearchOnly) {
    const std::string& bytes = original();
    WindowKeys keys(reinterpret_cast<const uint8_t*>(bytes.data()), keyed(bytes));
    keys.cover(1000, 2000);
    keys.keep(1200, 3, 40);
    EXPECT_EQ(keys.keptBefore(1201, 4), 39);
    EXPECT_EQ(keys.keptBefore(1201, 5), -1);
    EXPECT_EQ(keys.keptBefore(1202, 4), -1);
    // A match kept at the last place of a block serves the next block.
    keys.keep(WindowKeys::blockLength * 3 - 1, 7, 12);
    EXPECT_EQ(keys.keptBefore(WindowKeys::blockLength * 3, 8), 11);
    keys.cover(1000, 2000);
    EXPECT_EQ(keys.keptBefore(1201, 4), -1) << "a new search keeps nothing of the last";
}

}  // namespace

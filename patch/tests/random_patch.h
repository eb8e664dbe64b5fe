// Long random patches and the file that each must give: block copies that
// cross stream buffers, hops forwards and backwards by every distance, and
// escapes in bulk, which small hand-written cases cannot show.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "patch_writer.h"

// Bytes with a role in the patch format come often, to stress escaping.
inline std::string randomBytes(std::mt19937& random, size_t length) {
    std::string bytes(length, '\0');
    std::uniform_int_distribution<int> any(0, 255), special(0xA2, 0xA7), pick(0, 3);
    for (char& byte : bytes) byte = static_cast<char>(pick(random) == 0 ? special(random) : any(random));
    return bytes;
}

struct RoundTrip {
    std::string original, patch, expected;
};

// How big a random patch gets: the original's size, the number of items, and
// four distances that hops and copies pick from, so that they land inside and
// outside the stream buffers of the build under test.
struct RoundTripShape {
    size_t originalSize;
    int steps;
    int64_t distances[4];
};

// `lonePairs`: see PatchWriter.
inline RoundTrip randomRoundTrip(uint32_t seed, bool lonePairs, const RoundTripShape& shape) {
    std::mt19937 random(seed);
    RoundTrip trip;
    trip.original = randomBytes(random, shape.originalSize);
    std::ostringstream patch, expected;
    PatchWriter writer(trip.original, patch, expected, lonePairs);
    const int64_t size = static_cast<int64_t>(trip.original.size());
    auto upTo = [&](int64_t limit) {
        return limit <= 0 ? int64_t{0} : std::uniform_int_distribution<int64_t>(0, limit)(random);
    };
    auto distance = [&]() { return upTo(shape.distances[std::uniform_int_distribution<int>(0, 3)(random)]); };
    for (int step = 0; step < shape.steps; ++step) {
        int64_t left = size - writer.position();
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0: writer.copy(static_cast<int32_t>(std::min(distance(), left))); break;
        case 1: writer.skip(static_cast<int32_t>(std::min(distance(), left))); break;
        case 2: writer.back(static_cast<int32_t>(std::min(distance(), writer.position()))); break;
        case 3: writer.modify(randomBytes(random, static_cast<size_t>(std::min(upTo(40), left)))); break;
        case 4: writer.insert(randomBytes(random, static_cast<size_t>(upTo(40)))); break;
        }
    }
    trip.patch = patch.str();
    trip.expected = expected.str();
    return trip;
}

// Comparing bytes eight at a time. Every buffer handed to these has at least
// 8 readable bytes past the last byte compared (loaded files are padded).
#pragma once

#include <stdint.h>
#include <string.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first differing byte is found from the low end");

inline uint64_t load64(const uint8_t* bytes) {
    uint64_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

inline uint32_t load32(const uint8_t* bytes) {
    uint32_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

// How many bytes from the start of `a` and `b` are equal, at most `limit`.
inline int64_t commonPrefix(const uint8_t* a, const uint8_t* b, int64_t limit) {
    for (int64_t length = 0; length < limit; length += 8) {
        uint64_t difference = load64(a + length) ^ load64(b + length);
        if (difference != 0) {
            length += __builtin_ctzll(difference) >> 3;
            return length < limit ? length : limit;
        }
    }
    return limit;
}

// How many bytes just before `a` and `b` are equal, at most `limit`.
inline int64_t commonSuffix(const uint8_t* a, const uint8_t* b, int64_t limit) {
    int64_t length = 0;
    while (length < limit && a[-1 - length] == b[-1 - length])
        ++length;
    return length;
}

// How many positions from `bytes` on, at most `count`, come before the first
// whose four bytes equal `key` (`count` when none does). Sixteen positions
// are tried at a time; `bytes` has `count` + 3 readable bytes.
inline int64_t skipToKey(const uint8_t* bytes, int64_t count, uint32_t key) {
    typedef uint8_t Lanes __attribute__((vector_size(16)));
    Lanes wanted[4];
    for (int k = 0; k < 4; ++k) memset(&wanted[k], static_cast<uint8_t>(key >> (8 * k)), sizeof wanted[k]);
    int64_t at = 0;
    for (; at + 16 <= count; at += 16) {
        Lanes lanes[4];
        memcpy(lanes, bytes + at, sizeof lanes[0]);
        memcpy(lanes + 1, bytes + at + 1, sizeof lanes[0]);
        memcpy(lanes + 2, bytes + at + 2, sizeof lanes[0]);
        memcpy(lanes + 3, bytes + at + 3, sizeof lanes[0]);
        const Lanes equal = (lanes[0] == wanted[0]) & (lanes[1] == wanted[1]) & (lanes[2] == wanted[2]) &
                            (lanes[3] == wanted[3]);
        uint64_t halves[2];
        memcpy(halves, &equal, sizeof halves);
        if ((halves[0] | halves[1]) != 0)
            break;
    }
    while (at < count && load32(bytes + at) != key) ++at;
    return at;
}


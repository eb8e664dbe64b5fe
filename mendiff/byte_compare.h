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

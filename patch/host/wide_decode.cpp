#include "wide_decode.h"

#ifdef __SSE2__
#include <emmintrin.h>

namespace {

const uint8_t escape = 0xA7;
const int32_t step = 16;

// Bit i is set where byte i is an escape and byte i + 1 gives it a role
// (0xA2 to 0xA7: an opcode, or ESC ESC).
uint32_t escapesWithRole(const uint8_t* bytes) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
    const __m128i isEscape = _mm_cmpeq_epi8(here, _mm_set1_epi8(static_cast<char>(escape)));
    const __m128i fromFirstRole = _mm_sub_epi8(after, _mm_set1_epi8(static_cast<char>(0xA2)));
    const __m128i hasRole = _mm_cmpeq_epi8(_mm_min_epu8(fromFirstRole, _mm_set1_epi8(5)), fromFirstRole);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(isEscape, hasRole)));
}

}  // namespace

// Plain bytes and lone escapes stand for themselves: each step is stored
// whole, and where an escape with a role comes, only the bytes before it
// count. Escapes are item starts here: a step begins at an item start or at
// the second byte of a lone escape, which has no role either way.
DecodedSpan decodeDataWide(const uint8_t* from, const uint8_t* end, uint8_t* target, int32_t room) {
    const uint8_t* read = from;
    uint8_t* write = target;
    while (end - read > step && target + room - write >= step) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(write), _mm_loadu_si128(reinterpret_cast<const __m128i*>(read)));
        const uint32_t roles = escapesWithRole(read);
        if (roles == 0) {
            read += step;
            write += step;
            continue;
        }
        const int32_t at = __builtin_ctz(roles);
        if (read[at + 1] != escape) {
            // An opcode: the data ends before it.
            read += at;
            write += at;
            break;
        }
        // ESC ESC: the first escape, already stored, is the data byte.
        read += at + 2;
        write += at + 1;
    }
    return DecodedSpan{static_cast<int32_t>(read - from), static_cast<int32_t>(write - target)};
}

#else

// Without SSE2 the portable decoder does it all.
DecodedSpan decodeDataWide(const uint8_t*, const uint8_t*, uint8_t*, int32_t) {
    return DecodedSpan{0, 0};
}

#endif

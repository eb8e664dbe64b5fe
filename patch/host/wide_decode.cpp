#include "wide_decode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "patch_format.h"

namespace {

const int32_t step = 64;

// For each pattern of dropped bytes in a group of eight: where the kept ones
// come from, in order, for a byte shuffle.
struct KeptBytes {
    uint8_t from[256][8];
    uint8_t count[256];
};

constexpr KeptBytes keptBytesTable() {
    KeptBytes table{};
    for (int pattern = 0; pattern < 256; ++pattern) {
        uint8_t kept = 0;
        for (uint8_t i = 0; i < 8; ++i)
            if ((pattern >> i & 1) == 0)
                table.from[pattern][kept++] = i;
        table.count[pattern] = kept;
    }
    return table;
}

constexpr KeptBytes keptBytes = keptBytesTable();

// Bit i of each mask tells of byte i of a step.
__attribute__((target("ssse3"))) uint64_t escapeMask(const uint8_t* bytes) {
    uint64_t mask = 0;
    for (int32_t i = 0; i < step; i += 16) {
        const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i isEscape = _mm_cmpeq_epi8(lane, _mm_set1_epi8(static_cast<char>(ESC)));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(isEscape))) << i;
    }
    return mask;
}

// 0xA2 to 0xA6: an opcode, where an escape that opens an item comes before.
__attribute__((target("ssse3"))) uint64_t opcodeMask(const uint8_t* bytes) {
    uint64_t mask = 0;
    for (int32_t i = 0; i < step; i += 16) {
        const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i fromFirst = _mm_sub_epi8(lane, _mm_set1_epi8(static_cast<char>(BKT)));
        const __m128i isOpcode = _mm_cmpeq_epi8(_mm_min_epu8(fromFirst, _mm_set1_epi8(4)), fromFirst);
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(isOpcode))) << i;
    }
    return mask;
}

// In a run of escapes that begins at an item start, the escapes at even
// distances from its start open an item and those at odd distances are the
// second bytes of ESC ESC. `escapedFirst` says that the byte before the
// step opened an item, so that the step's first byte is its second. Returns
// the escapes that open an item; `escaped` gets the bytes right after one.
uint64_t escapesThatOpen(uint64_t escapes, bool escapedFirst, uint64_t& escaped) {
    const uint64_t oddBits = 0xAAAAAAAAAAAAAAAAull;
    const uint64_t candidates = escapes & ~static_cast<uint64_t>(escapedFirst);
    // Adding a run's start to the run carries through it, so the parity of
    // the run's start decides which of its bits come out set.
    const uint64_t evenRunsAndOdd = ((candidates << 1 | oddBits) - candidates) ^ oddBits;
    escaped = evenRunsAndOdd ^ (candidates | static_cast<uint64_t>(escapedFirst));
    return evenRunsAndOdd & candidates;
}

__attribute__((target("ssse3"))) void storeWhole(const uint8_t* from, uint8_t* to) {
    for (int32_t i = 0; i < step; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
}

// Stores the bytes of a step that `dropped` leaves, eight at a time; returns
// how many. Each store writes eight bytes, the later ones overwritten.
__attribute__((target("ssse3"))) int32_t storeKept(const uint8_t* from, uint8_t* to, uint64_t dropped) {
    uint8_t* write = to;
    for (int32_t group = 0; group < step; group += 8) {
        const uint8_t pattern = static_cast<uint8_t>(dropped >> group);
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + group));
        const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(keptBytes.from[pattern]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(write), _mm_shuffle_epi8(bytes, order));
        write += keptBytes.count[pattern];
    }
    return static_cast<int32_t>(write - to);
}

// Plain bytes and lone escapes stand for themselves and the second escape of
// each ESC ESC is dropped, a whole step at a time; the data ends before an
// escape that opens an opcode.
__attribute__((target("ssse3"))) DecodedSpan decodeShuffled(const uint8_t* from, const uint8_t* end, uint8_t* target,
                                                            int32_t room) {
    const uint8_t* read = from;
    uint8_t* write = target;
    bool escapedFirst = false;
    while (end - read > step && target + room - write >= step) {
        const uint64_t escapes = escapeMask(read);
        uint64_t escaped;
        const uint64_t opening = escapesThatOpen(escapes, escapedFirst, escaped);
        const uint64_t opcodes = opening & opcodeMask(read + 1);
        uint64_t dropped = escaped & escapes;
        if (opcodes != 0) {
            // Data runs between opcodes are mostly short and hold no pair.
            const int32_t at = __builtin_ctzll(opcodes);
            dropped &= (1ull << at) - 1;
            if (dropped == 0) {
                storeWhole(read, write);
                write += at;
            } else {
                write += storeKept(read, write, dropped | ~0ull << at);
            }
            read += at;
            return DecodedSpan{static_cast<int32_t>(read - from), static_cast<int32_t>(write - target)};
        }
        if (dropped == 0) {
            storeWhole(read, write);
            write += step;
        } else {
            write += storeKept(read, write, dropped);
        }
        read += step;
        escapedFirst = (opening >> 63) != 0;
    }
    // The decoder after this one starts at an item, or at the plain second
    // byte of a lone escape, which stands for itself either way: the second
    // escape of a pair cut by the step's end is taken here.
    if (escapedFirst && *read == ESC)
        ++read;
    return DecodedSpan{static_cast<int32_t>(read - from), static_cast<int32_t>(write - target)};
}

bool hasByteShuffle() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

const bool byteShuffle = hasByteShuffle();

}  // namespace

DecodedSpan decodeDataWide(const uint8_t* from, const uint8_t* end, uint8_t* target, int32_t room) {
    if (!byteShuffle)
        return DecodedSpan{0, 0};
    return decodeShuffled(from, end, target, room);
}

#else

// Elsewhere the portable decoder does it all.
DecodedSpan decodeDataWide(const uint8_t*, const uint8_t*, uint8_t*, int32_t) {
    return DecodedSpan{0, 0};
}

#endif

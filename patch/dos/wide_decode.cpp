#include "wide_decode.h"

// A 386 has no vector instructions: the portable decoder's search, one
// string instruction, is the fastest there is.
DecodedSpan decodeDataWide(const uint8_t*, const uint8_t*, uint8_t*, int32_t) {
    return DecodedSpan{0, 0};
}

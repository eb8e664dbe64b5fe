// Decoding a long run of patch data many bytes at a time is the platform's
// business: a processor with vector instructions finds the escapes of a
// whole step at once, and on one without them the portable decoder alone
// does the work.
#pragma once

#include <stdint.h>

struct DecodedSpan {
    int32_t consumed;  // patch bytes
    int32_t written;   // data bytes
};

// Decodes data items from `from` on (plain bytes, lone escapes, ESC ESC)
// into `target`, a step of the platform's width at a time: it stops at the
// escape of an opcode, and before a step that would not fit into `room` or
// that, with the byte after it, would reach `end`. It stops at an item or at
// the second byte of a lone escape, and writes nothing beyond `room`. The
// caller decodes the rest; on some platforms that is everything.
DecodedSpan decodeDataWide(const uint8_t* from, const uint8_t* end, uint8_t* target, int32_t room);

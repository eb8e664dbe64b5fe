// The check line: one line of text at the start of a patch that names the
// original the patch was made for and the new file it makes, by size and
// CRC-32. Every applier drops the data bytes before the first opcode, and the
// line holds no ESC, so a patch with it applies everywhere as one without.
//
//   MENDIFF-CHECK 1 original=<size>:<crc> new=<size>:<crc> line=<crc>\r\n
//
// After the tag and a space: a version (1 to 99999, this writer's is 1),
// then tokens `key=value`, each after one space, keys of a-z and '-' (1 to
// 16 of them), each key at most once. `original` and `new` are required:
// a decimal size without leading zeros (up to 2147483647), ':', 8 lower-case
// hexadecimal digits. The last token is `line`, the CRC-32 of the bytes from
// the tag up to the space before it, so that a text that merely begins with
// the tag does not pass. A reader ignores keys it does not know, which is
// how later versions add to the line. Printable ASCII, at most 255 bytes with
// the CR LF.
#pragma once

#include <stdint.h>

struct CheckLine {
    int32_t originalSize;
    uint32_t originalCrc;
    int32_t newSize;
    uint32_t newCrc;
};

// The longest check line, CR LF included.
const int32_t checkLineLimit = 255;

// Writes the line for `check` to `text`, which has room for checkLineLimit
// bytes; returns its length, CR LF included. The sizes are 0 or more.
int32_t formatCheckLine(const CheckLine& check, uint8_t* text);

enum CheckLineFound : uint8_t {
    noCheckLine,       // the patch does not begin with the tag
    damagedCheckLine,  // it does, but what follows is not a check line
    checkLineRead,
};

// Reads the check line at the start of a patch from its first `count` bytes:
// the whole patch, or at least its first checkLineLimit bytes. Fills `check`
// only when it returns checkLineRead.
CheckLineFound readCheckLine(const uint8_t* patchStart, int32_t count, CheckLine& check);

// What a run holds against the check line at the patch's start
// (format/check_line.h): the original before the output is opened, the new
// file once it is written. A patch without the line is applied as it always
// was, and so is one with it where the user turns the checks off.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "check_line.h"

struct LineChecks {
    bool lineFound;        // the patch begins with a well-formed check line
    bool held;             // and the run holds the files against it
    bool originalChecked;  // the original could be read twice, and matched
    CheckLine expected;
};

// Reads the check line from the patch's first `count` bytes (all of it, or
// at least checkLineLimit). Where `wanted`, a line that begins with the tag
// but is not well-formed ends the program (code 13).
void readLineChecks(LineChecks& checks, const uint8_t* patchStart, int32_t count, bool wanted);

// Holds the original, from where its stream stands to its end, against the
// line's size and then its CRC-32 (code 12), reading it once through the
// `size` bytes of `buffer`, and puts the stream back where it stood. An
// original that cannot be repositioned (a pipe) cannot be read twice: it is
// left unchecked.
void checkOriginal(LineChecks& checks, FILE* original, uint8_t* buffer, int32_t size);

// Holds the new file, written whole, against the line (code 13); at -v and
// above says what was checked.
void checkNewFile(const LineChecks& checks, int32_t size, uint32_t crc);

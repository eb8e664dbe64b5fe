#include "key_source.h"

#include <stdio.h>

#include "bios_calls.h"

uint8_t KeySource::next() {
    if (fromFile_) {
        const int16_t key = int16_t(fgetc(stdin));
        if (key != EOF)
            return uint8_t(key);
        fromFile_ = 0;
    }
    // Keys without a character (the arrows, the function keys) do nothing.
    return uint8_t(takeKeystroke());
}

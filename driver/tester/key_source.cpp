#include "key_source.h"

#include <stdio.h>

#include "bios_calls.h"
#include "setting_keys.h"

namespace {

// What the BIOS puts into the buffer on Ctrl-Break: no character, no scan code.
const uint16_t ctrlBreakKeystroke = 0x0000;

}  // namespace

uint8_t KeySource::next() {
    const Keystroke typed = peekKeystroke();
    const uint8_t isBreak =
        typed.waiting && (typed.code == ctrlBreakKeystroke || uint8_t(typed.code) == controlCKey);
    if (fromFile_ && !isBreak) {
        const int16_t key = int16_t(fgetc(stdin));
        if (key != EOF)
            return uint8_t(key);
        fromFile_ = 0;
    }
    if (!typed.waiting)
        return 0;
    takeKeystroke();
    // Other keys without a character (the arrows, the function keys) do nothing.
    return isBreak ? controlCKey : uint8_t(typed.code);
}

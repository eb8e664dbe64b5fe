// libFuzzer target for mendiff: makes a pair of files from the input, makes
// the patch, and applies it with mender's applier; the result must be the new
// file, whatever the pair.
//
// Input: one byte of flags, two bytes with the length of the original (most
// significant first, cut to what is left), the original, then either the new
// file itself (flag bit 0) or a script that builds it from the original in
// steps of three bytes: a copy from the current position, a jump to another
// position, two new bytes, or a run of 0xA7 and a byte.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "patch_maker.h"

namespace {

std::string scripted(const std::string& original, const uint8_t* script, size_t size) {
    std::string changed;
    size_t position = 0;
    for (size_t at = 0; at + 3 <= size; at += 3) {
        const uint8_t a = script[at + 1], b = script[at + 2];
        switch (script[at] & 3) {
        case 0: {
            const size_t length = std::min<size_t>(a + 1 + (b & 0x0F) * 256, original.size() - position);
            changed.append(original, position, length);
            position += length;
            break;
        }
        case 1: position = (static_cast<size_t>(a) << 8 | b) % (original.size() + 1); break;
        case 2: changed += static_cast<char>(a), changed += static_cast<char>(b); break;
        default: changed.append(a & 7, '\xA7'), changed += static_cast<char>(b); break;
        }
    }
    return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    size_t originalSize = (static_cast<size_t>(data[1]) << 8) | data[2];
    if (originalSize > size - 3)
        originalSize = size - 3;
    const std::string original(reinterpret_cast<const char*>(data + 3), originalSize);
    const uint8_t* rest = data + 3 + originalSize;
    const size_t restSize = size - 3 - originalSize;
    const std::string changed =
        data[0] & 1 ? std::string(reinterpret_cast<const char*>(rest), restSize) : scripted(original, rest, restSize);

    Applied applied = applyPatchTo(original, patchFor(original, changed, 1));
    if (applied.exitCode != 0 || applied.output != changed)
        abort();
    return 0;
}

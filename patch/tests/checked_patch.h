// Patches that begin with the check line that mendiff writes, and the texts
// that mender gives for them, for the case tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "check_line.h"
#include "crc32.h"

inline uint32_t crcOf(const std::string& bytes) {
    return crc32Update(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// The CRC-32 as the messages write it: 8 lower-case hexadecimal digits.
inline std::string crcText(const std::string& bytes) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crcOf(bytes)));
    return text;
}

// The check line that names the two files.
inline std::string checkLineOf(const CheckLine& check) {
    uint8_t line[checkLineLimit];
    const int32_t length = formatCheckLine(check, line);
    return std::string(reinterpret_cast<const char*>(line), length);
}

// `patch`, from `original` to `changed`, after the check line that names them.
inline std::string checkedPatch(const std::string& original, const std::string& changed, const std::string& patch) {
    return checkLineOf({static_cast<int32_t>(original.size()), crcOf(original), static_cast<int32_t>(changed.size()),
                        crcOf(changed)}) +
           patch;
}

// What -v adds once both files matched.
inline std::string checkedMessage(const std::string& original, const std::string& changed) {
    return "Checked: original " + std::to_string(original.size()) + " bytes, CRC-32 " + crcText(original) +
           "; new file " + std::to_string(changed.size()) + " bytes, CRC-32 " + crcText(changed) + ".\n";
}

// The same where the original came through a pipe.
inline std::string newFileCheckedMessage(const std::string& changed) {
    return "Checked: new file " + std::to_string(changed.size()) + " bytes, CRC-32 " + crcText(changed) +
           "; original from a pipe, not checked.\n";
}

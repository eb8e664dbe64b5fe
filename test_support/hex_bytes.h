// Bytes written as text in the tests' tables.
#pragma once

#include <string>

// "A7 A6 78" -> the three bytes 0xA7 0xA6 0x78.
inline std::string hexBytes(const char* text) {
    std::string bytes;
    int value = 0;
    int digits = 0;
    for (const char* c = text;; ++c) {
        int digit = -1;
        if (*c >= '0' && *c <= '9')
            digit = *c - '0';
        if (*c >= 'A' && *c <= 'F')
            digit = *c - 'A' + 10;
        if (*c >= 'a' && *c <= 'f')
            digit = *c - 'a' + 10;
        if (digit >= 0) {
            value = value * 16 + digit;
            ++digits;
            continue;
        }
        if (digits > 0)
            bytes.push_back(static_cast<char>(value));
        value = 0;
        digits = 0;
        if (*c == '\0')
            return bytes;
    }
}

// scanf-style conversion of a string. Numbers wrap modulo 2^32 as they are
// read, which gives the same stored value as a C library with 64-bit long
// for every number of up to 18 digits.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int16_t digitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<int16_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int16_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int16_t>(c - 'A' + 10);
    return 99;
}

// Reads an optionally signed number in `base` (0: decimal, 0x hexadecimal or
// 0 octal, as strtol takes it). Gives false, with `text` unmoved, when no
// digit follows the sign.
bool readNumber(const char*& text, uint8_t base, uint32_t& value) {
    const char* cursor = text;
    const bool negative = *cursor == '-';
    if (*cursor == '-' || *cursor == '+')
        ++cursor;
    const bool hexPrefix = cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X') && digitValue(cursor[2]) < 16;
    if ((base == 16 || base == 0) && hexPrefix) {
        cursor += 2;
        base = 16;
    } else if (base == 0) {
        base = *cursor == '0' ? 8 : 10;
    }
    if (digitValue(*cursor) >= base)
        return false;
    uint32_t result = 0;
    for (; digitValue(*cursor) < base; ++cursor)
        result = result * base + static_cast<uint32_t>(digitValue(*cursor));
    value = negative ? 0u - result : result;
    text = cursor;
    return true;
}

}  // namespace

extern "C" int sscanf(const char* text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int converted = 0;
    for (const char* cursor = format; *cursor != '\0'; ++cursor) {
        if (isSpace(*cursor)) {
            while (isSpace(*text))
                ++text;
            continue;
        }
        if (*cursor != '%') {
            if (*text == '\0')
                break;  // input failure
            if (*text != *cursor)
                break;  // matching failure
            ++text;
            continue;
        }
        char size = ' ';
        if (cursor[1] == 'h' || cursor[1] == 'l')
            size = *++cursor;
        uint8_t base;
        switch (*++cursor) {
        case 'd':
        case 'u': base = 10; break;
        case 'i': base = 0; break;
        case 'x':
        case 'X': base = 16; break;
        case 'o': base = 8; break;
        default: base = 1; break;  // no conversion this runtime offers
        }
        while (isSpace(*text))
            ++text;
        uint32_t value;
        if (base == 1 || *text == '\0' || !readNumber(text, base, value))
            break;
        if (size == 'h')
            *va_arg(arguments, uint16_t*) = static_cast<uint16_t>(value);
        else
            *va_arg(arguments, uint32_t*) = value;  // int, unsigned and long alike
        ++converted;
    }
    va_end(arguments);
    // Input that ran out before the first conversion gives EOF, as in C.
    return converted == 0 && *text == '\0' ? EOF : converted;
}

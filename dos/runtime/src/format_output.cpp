// printf-style formatting into a stream or into a character buffer.
#include "stream.h"

#include <stdint.h>

namespace {

// Walks a format string once and sends the resulting characters, one at a time, to a stream or a
// bounded buffer. formatInto collects flags and width in a fresh Field for each conversion,
// fetches the argument and hands text to putText directly, numbers through putNumber, which ends
// in putText too. Output hides the destination from all of them and carries the count and failure
// state back to the entry points, which build their return value from it.
struct Field {
    int16_t width = 0;
    bool leftAligned = false;
    bool zeroPadded = false;
};

// Counts what was written and remembers a failed write. Without a stream it
// fills `buffer`, keeping the last of its `room` bytes for the terminating
// zero.
struct Output {
    FILE* stream;
    char* buffer = nullptr;
    size_t room = 0;
    int count = 0;
    bool failed = false;

    void put(char c) {
        if (stream == nullptr) {
            // Adding one to the count, rather than taking one from `room`, keeps a room of 0 from
            // wrapping to a huge limit. With room 8, indexes 0 to 6 are stored.
            if (size_t(count) + 1 < room)
                buffer[count] = c;
        } else if (putStreamByte(stream, static_cast<uint8_t>(c)) == EOF) {
            failed = true;
        }
        // Counts characters that were not stored as well, so vsnprintf() returns the full length
        // even when the text was cut.
        ++count;
    }
    void repeat(char c, int16_t times) {
        // A negative count writes nothing, so putText() need not check for text wider than its
        // field.
        for (; times > 0; --times)
            put(c);
    }
};

void putText(Output& out, const char* text, int16_t length, const Field& field, const char* sign = "") {
    int16_t signLength = *sign != '\0' ? 1 : 0;
    int16_t padding = static_cast<int16_t>(field.width - length - signLength);
    // Spaces go before the sign but zeros after it: -7 in a width of 5 gives "   -7" or "-0007".
    // Left alignment overrides zero padding.
    if (!field.leftAligned && !field.zeroPadded)
        out.repeat(' ', padding);
    if (signLength)
        out.put(*sign);
    if (!field.leftAligned && field.zeroPadded)
        out.repeat('0', padding);
    for (int16_t index = 0; index < length; ++index)
        out.put(text[index]);
    if (field.leftAligned)
        out.repeat(' ', padding);
}

void putNumber(Output& out, uint32_t value, uint8_t base, bool upperCase, bool negative, const Field& field) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[11];  // 4294967295 in decimal, 37777777777 in octal
    // Digits come out lowest first, so they fill the array from its end. The do loop gives value 0
    // its one digit.
    int16_t start = sizeof text;
    do {
        text[--start] = digits[value % base];
        value /= base;
    } while (value != 0);
    putText(out, text + start, static_cast<int16_t>(sizeof text - start), field, negative ? "-" : "");
}

void formatInto(Output& out, const char* format, va_list arguments) {
    for (const char* cursor = format; *cursor != '\0'; ++cursor) {
        if (*cursor != '%') {
            out.put(*cursor);
            continue;
        }
        Field field;
        // Flags end where the width starts, so the 0 in "%05d" is a flag while the one in "%10d"
        // belongs to the width.
        for (;; ++cursor) {
            if (cursor[1] == '-')
                field.leftAligned = true;
            else if (cursor[1] == '0')
                field.zeroPadded = true;
            else
                break;
        }
        while (cursor[1] >= '0' && cursor[1] <= '9')
            field.width = static_cast<int16_t>(field.width * 10 + (*++cursor - '0'));
        if (cursor[1] == 'l')
            ++cursor;  // long and int have the same width here
        const char conversion = *++cursor;
        switch (conversion) {
        case 'd':
        case 'i': {
            const int32_t value = va_arg(arguments, int32_t);
            // Negating as unsigned gives INT32_MIN its magnitude 2147483648; a signed negation
            // would overflow.
            const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            putNumber(out, magnitude, 10, false, value < 0, field);
            break;
        }
        case 'u': putNumber(out, va_arg(arguments, uint32_t), 10, false, false, field); break;
        case 'x':
        case 'X': putNumber(out, va_arg(arguments, uint32_t), 16, conversion == 'X', false, field); break;
        case 'o': putNumber(out, va_arg(arguments, uint32_t), 8, false, false, field); break;
        case 'c': {
            const char c = static_cast<char>(va_arg(arguments, int));
            field.zeroPadded = false;
            putText(out, &c, 1, field);
            break;
        }
        case 's': {
            const char* text = va_arg(arguments, const char*);
            int16_t length = 0;
            while (text[length] != '\0')
                ++length;
            field.zeroPadded = false;
            putText(out, text, length, field);
            break;
        }
        case '\0':
            // Lets the loop's own increment land on the terminating zero instead of stepping past
            // it.
            --cursor;  // a lone '%' at the end of the format
            break;
        default:  // "%%", and any conversion not offered, print as the character
            out.put(conversion);
            break;
        }
    }
}

}  // namespace

extern "C" {

int vfprintf(FILE* stream, const char* format, va_list arguments) {
    Output out{stream};
    formatInto(out, format, arguments);
    // An unbuffered stream is written through only here, so its write error has to be picked up
    // after formatting.
    if (finishWrite(stream, 0) == EOF)
        out.failed = true;
    return out.failed ? -1 : out.count;
}

int fprintf(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vfprintf(stream, format, arguments);
    va_end(arguments);
    return result;
}

int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
    Output out{nullptr, buffer, size};
    formatInto(out, format, arguments);
    // The zero follows the text if it fits, else takes the last byte: size 8 with count 11 ends at
    // buffer[7]. Size 0 leaves the buffer untouched.
    if (size != 0)
        buffer[size_t(out.count) < size ? size_t(out.count) : size - 1] = '\0';
    return out.count;
}

int snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

int printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vfprintf(stdout, format, arguments);
    va_end(arguments);
    return result;
}

}  // extern "C"

#include "check_line.h"

#include <string.h>

#include "crc32.h"

namespace {

const char tag[] = "MENDIFF-CHECK ";
const int32_t tagLength = sizeof tag - 1;
const char* const writtenVersion = "1";
const uint32_t versionLimit = 99999;
const uint32_t sizeLimit = INT32_MAX;
const int32_t crcDigits = 8;
const int32_t keyLimit = 16;
const char hexDigits[] = "0123456789abcdef";
const char lineEnd[] = "\r\n";

uint8_t* appendText(uint8_t* at, const char* text) {
    while (*text != '\0')
        *at++ = static_cast<uint8_t>(*text++);
    return at;
}

uint8_t* appendDecimal(uint8_t* at, uint32_t value) {
    uint8_t reversed[10];
    int32_t count = 0;
    do {
        reversed[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *at++ = reversed[--count];
    return at;
}

uint8_t* appendHex(uint8_t* at, uint32_t value) {
    for (int32_t shift = 4 * (crcDigits - 1); shift >= 0; shift -= 4)
        *at++ = static_cast<uint8_t>(hexDigits[(value >> shift) & 15]);
    return at;
}

uint8_t* appendFile(uint8_t* at, const char* token, int32_t size, uint32_t crc) {
    at = appendText(at, token);
    at = appendDecimal(at, static_cast<uint32_t>(size));
    *at++ = ':';
    return appendHex(at, crc);
}

// The reader works on a text that it has found to end in CR: every scan
// stops at a byte outside its class, at the latest there. Each part read
// gives the byte after it, or null when it is not well-formed.

bool isWord(const uint8_t* key, int32_t length, const char* word) {
    return strncmp(reinterpret_cast<const char*>(key), word, length) == 0 && word[length] == '\0';
}

// A decimal number without leading zeros, at most `limit`.
const uint8_t* readDecimal(const uint8_t* at, uint32_t limit, uint32_t& value) {
    const uint8_t* const first = at;
    uint32_t number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        const uint32_t digit = *at - '0';
        if (number > (limit - digit) / 10)
            return nullptr;
        number = number * 10 + digit;
    }
    if (at == first || (*first == '0' && at != first + 1))
        return nullptr;
    value = number;
    return at;
}

// Exactly 8 lower-case hexadecimal digits.
const uint8_t* readCrc(const uint8_t* at, uint32_t& crc) {
    uint32_t number = 0;
    for (const uint8_t* const end = at + crcDigits; at != end; ++at) {
        uint32_t digit;
        if (*at >= '0' && *at <= '9')
            digit = *at - '0';
        else if (*at >= 'a' && *at <= 'f')
            digit = *at - 'a' + 10;
        else
            return nullptr;
        number = number << 4 | digit;
    }
    crc = number;
    return at;
}

// <size>:<crc>
const uint8_t* readFile(const uint8_t* at, int32_t& size, uint32_t& crc) {
    uint32_t number;
    at = readDecimal(at, sizeLimit, number);
    if (at == nullptr || *at != ':')
        return nullptr;
    size = static_cast<int32_t>(number);
    return readCrc(at + 1, crc);
}

bool isKeyByte(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || byte == '-';
}

// Whether a token from `first` up to the space at `before`, all of them
// well-formed, has the key.
bool keySeenBefore(const uint8_t* first, const uint8_t* before, const uint8_t* key, int32_t length) {
    for (const uint8_t* at = first; at != before;) {
        const uint8_t* const other = ++at;
        while (*at != '=')
            ++at;
        if (at - other == length && memcmp(other, key, length) == 0)
            return true;
        while (*at != ' ')
            ++at;
    }
    return false;
}

// The tokens from the space at `first` on; the last must be `line`, the CRC
// of the text before its space. A size stays -1 until its key is read.
bool readTokens(const uint8_t* line, const uint8_t* first, CheckLine& check) {
    CheckLine found = {-1, 0, -1, 0};
    for (const uint8_t* at = first; at != nullptr && *at == ' ';) {
        const uint8_t* const space = at++;
        const uint8_t* const key = at;
        while (isKeyByte(*at))
            ++at;
        const int32_t keyLength = static_cast<int32_t>(at - key);
        if (keyLength == 0 || keyLength > keyLimit || *at++ != '=' || keySeenBefore(first, space, key, keyLength))
            return false;
        if (isWord(key, keyLength, "line")) {
            uint32_t lineCrc;
            at = readCrc(at, lineCrc);
            if (at == nullptr || *at != '\r' || found.originalSize < 0 || found.newSize < 0 ||
                lineCrc != crc32Update(0, line, static_cast<int32_t>(space - line)))
                return false;
            check = found;
            return true;
        }
        if (isWord(key, keyLength, "original")) {
            at = readFile(at, found.originalSize, found.originalCrc);
        } else if (isWord(key, keyLength, "new")) {
            at = readFile(at, found.newSize, found.newCrc);
        } else {
            while (*at != ' ' && *at != '\r')
                ++at;
        }
    }
    // A part was not well-formed, a known value went on, or the text ended
    // without `line`.
    return false;
}

// The length of the line before its CR LF, or -1 when a byte that is not
// printable comes first, or no CR LF within the limit.
int32_t textLength(const uint8_t* line, int32_t count) {
    const int32_t reach = count < checkLineLimit ? count : checkLineLimit;
    for (int32_t index = 0; index < reach; ++index) {
        const uint8_t byte = line[index];
        if (byte < 0x20 || byte > 0x7E)
            return byte == '\r' && index + 1 < reach && line[index + 1] == '\n' ? index : -1;
    }
    return -1;
}

}  // namespace

int32_t formatCheckLine(const CheckLine& check, uint8_t* text) {
    uint8_t* at = appendText(text, tag);
    at = appendText(at, writtenVersion);
    at = appendFile(at, " original=", check.originalSize, check.originalCrc);
    at = appendFile(at, " new=", check.newSize, check.newCrc);
    const uint32_t lineCrc = crc32Update(0, text, static_cast<int32_t>(at - text));
    at = appendText(at, " line=");
    at = appendHex(at, lineCrc);
    at = appendText(at, lineEnd);
    return static_cast<int32_t>(at - text);
}

CheckLineFound readCheckLine(const uint8_t* patchStart, int32_t count, CheckLine& check) {
    if (count < tagLength || memcmp(patchStart, tag, tagLength) != 0)
        return noCheckLine;
    if (textLength(patchStart, count) < 0)
        return damagedCheckLine;
    uint32_t version;
    const uint8_t* const tokens = readDecimal(patchStart + tagLength, versionLimit, version);
    if (tokens == nullptr || version == 0 || !readTokens(patchStart, tokens, check))
        return damagedCheckLine;
    return checkLineRead;
}

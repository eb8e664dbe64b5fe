/*
 * Writes and reads the line of text that may open a patch, giving the size and CRC of the original
 * and the new file and closing with a CRC of the line itself. The writer appends piece by piece
 * through a moving pointer. The reader first bounds the line by its CR LF, then checks the version
 * and goes through the tokens, and it fills the caller's CheckLine only once the closing CRC
 * agrees. Text without the tag is told apart from a damaged line.
 */
#include "check_line.h"

#include <string.h>

#include "crc32.h"

namespace {

const char tag[] = "MENDIFF-CHECK ";
// Leaves out the terminating null, which is not part of the line.
const int32_t tagLength = sizeof tag - 1;
const char* const writtenVersion = "1";
const uint32_t versionLimit = 99999;
// Keeps a size that was read within int32_t, so the cast in readFile loses nothing.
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
    // Ten digits hold the largest 32-bit value, 4294967295.
    uint8_t reversed[10];
    int32_t count = 0;
    // Runs at least once, so that 0 is written as "0" and not as nothing.
    do {
        reversed[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *at++ = reversed[--count];
    return at;
}

uint8_t* appendHex(uint8_t* at, uint32_t value) {
    // Starts at shift 28 and keeps leading zeros, since readCrc takes exactly eight digits: 0x1A
    // becomes 0000001a.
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

// A piece of the line's text.
struct Span {
    const uint8_t* start;
    int32_t length;
};

bool isWord(Span span, const char* word) {
    // The length is compared first, so memcmp does not read past either text.
    return static_cast<int32_t>(strlen(word)) == span.length && memcmp(span.start, word, span.length) == 0;
}

// The whole span is a decimal number without leading zeros, at most `limit`.
bool readDecimal(Span span, uint32_t limit, uint32_t& value) {
    // Refusing leading zeros leaves each number a single spelling.
    if (span.length == 0 || (span.start[0] == '0' && span.length > 1))
        return false;
    value = 0;
    for (int32_t index = 0; index < span.length; ++index) {
        const uint8_t byte = span.start[index];
        if (byte < '0' || byte > '9')
            return false;
        const uint32_t digit = byte - '0';
        // Tests before multiplying, so that value cannot overflow. With the limit 99999, 9999
        // followed by 9 passes because 99990 / 10 is 9999, while 10000 followed by 0 is refused.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// The whole span is a CRC: exactly 8 lower-case hexadecimal digits.
bool readCrc(Span span, uint32_t& crc) {
    if (span.length != crcDigits)
        return false;
    crc = 0;
    for (int32_t index = 0; index < crcDigits; ++index) {
        const uint8_t byte = span.start[index];
        uint32_t digit;
        if (byte >= '0' && byte <= '9')
            digit = byte - '0';
        else if (byte >= 'a' && byte <= 'f')
            digit = byte - 'a' + 10;
        else
            return false;
        crc = crc << 4 | digit;
    }
    return true;
}

// <size>:<crc>
bool readFile(Span value, int32_t& size, uint32_t& crc) {
    const uint8_t* colon = static_cast<const uint8_t*>(memchr(value.start, ':', value.length));
    if (colon == nullptr)
        return false;
    // The first colon divides the value; a second one would fall into the CRC part and be refused
    // there.
    const int32_t sizeLength = static_cast<int32_t>(colon - value.start);
    uint32_t number;
    if (!readDecimal(Span{value.start, sizeLength}, sizeLimit, number) ||
        !readCrc(Span{colon + 1, value.length - sizeLength - 1}, crc))
        return false;
    size = static_cast<int32_t>(number);
    return true;
}

bool isKeyByte(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || byte == '-';
}

struct Token {
    Span key;
    Span value;
};

// Reads the token after the space at `at` up to the next space or `end`,
// where `at` is left.
bool readToken(const uint8_t*& at, const uint8_t* end, Token& token) {
    if (at == end || *at != ' ')
        return false;
    const uint8_t* key = ++at;
    while (at < end && isKeyByte(*at))
        ++at;
    const int32_t keyLength = static_cast<int32_t>(at - key);
    // The test for `end` comes before the byte is read, as the key may run up to the end of the
    // line.
    if (keyLength == 0 || keyLength > keyLimit || at == end || *at != '=')
        return false;
    // An empty value passes here; the readers of sizes and CRCs refuse it.
    const uint8_t* value = ++at;
    while (at < end && *at != ' ')
        ++at;
    token = Token{Span{key, keyLength}, Span{value, static_cast<int32_t>(at - value)}};
    return true;
}

// Whether a token from `first` up to `before` has `key`; those tokens were
// read before.
bool keySeenBefore(const uint8_t* first, const uint8_t* before, Span key) {
    Token token;
    for (const uint8_t* at = first; at < before && readToken(at, before, token);) {
        if (token.key.length == key.length && memcmp(token.key.start, key.start, key.length) == 0)
            return true;
    }
    return false;
}

// The tokens of the line's text from `first` to `end`, which must end with
// `line`, the CRC of what comes before its space.
bool readTokens(const uint8_t* line, const uint8_t* first, const uint8_t* end, CheckLine& check) {
    // Collected apart from `check`, which stays untouched if the line turns out to be damaged.
    CheckLine found = {};
    bool hasOriginal = false;
    bool hasNew = false;
    Token token;
    for (const uint8_t* at = first; at < end;) {
        const uint8_t* space = at;
        // `space` is where this token began, so only the tokens before it are searched for the
        // same key.
        if (!readToken(at, end, token) || keySeenBefore(first, space, token.key))
            return false;
        if (isWord(token.key, "line")) {
            uint32_t lineCrc;
            // The CRC covers everything before the space in front of "line", the same bytes that
            // formatCheckLine sums. Nothing may follow this token, and both files must have been
            // named already.
            if (at != end || !hasOriginal || !hasNew || !readCrc(token.value, lineCrc) ||
                lineCrc != crc32Update(0, line, static_cast<int32_t>(space - line)))
                return false;
            check = found;
            return true;
        }
        if (isWord(token.key, "original")) {
            if (!readFile(token.value, found.originalSize, found.originalCrc))
                return false;
            hasOriginal = true;
        } else if (isWord(token.key, "new")) {
            // A key that is none of the three is skipped without an error, but its bytes still
            // count in the line's CRC.
            if (!readFile(token.value, found.newSize, found.newCrc))
                return false;
            hasNew = true;
        }
    }
    // The tokens ran out before a closing `line`.
    return false;
}

// The length of the line before its CR LF, or -1 when a byte that is not
// printable comes first, or no CR LF within the limit.
int32_t textLength(const uint8_t* line, int32_t count) {
    // The limit includes the CR LF, so both of its bytes must lie within reach.
    const int32_t reach = count < checkLineLimit ? count : checkLineLimit;
    for (int32_t index = 0; index < reach; ++index) {
        const uint8_t byte = line[index];
        if (byte < 0x20 || byte > 0x7E)
            return byte == '\r' && index + 1 < reach && line[index + 1] == '\n' ? index : -1;
    }
    return -1;
}

}  // namespace

// The caller provides room for the whole line. The returned length includes the CR LF, and no null
// is added.
int32_t formatCheckLine(const CheckLine& check, uint8_t* text) {
    uint8_t* at = appendText(text, tag);
    at = appendText(at, writtenVersion);
    at = appendFile(at, " original=", check.originalSize, check.originalCrc);
    at = appendFile(at, " new=", check.newSize, check.newCrc);
    // Taken before " line=" is appended, because the CRC cannot cover itself.
    const uint32_t lineCrc = crc32Update(0, text, static_cast<int32_t>(at - text));
    at = appendText(at, " line=");
    at = appendHex(at, lineCrc);
    at = appendText(at, lineEnd);
    return static_cast<int32_t>(at - text);
}

CheckLineFound readCheckLine(const uint8_t* patchStart, int32_t count, CheckLine& check) {
    // Fewer bytes than the tag has also count as no check line, not as a damaged one.
    if (count < tagLength || memcmp(patchStart, tag, tagLength) != 0)
        return noCheckLine;
    const int32_t length = textLength(patchStart, count);
    if (length < 0)
        return damagedCheckLine;
    const uint8_t* const end = patchStart + length;
    const uint8_t* const version = patchStart + tagLength;
    const uint8_t* versionEnd = version;
    while (versionEnd < end && *versionEnd != ' ')
        ++versionEnd;
    uint32_t versionNumber;
    // Any version from 1 to 99999 is accepted and its tokens are read by the same rules.
    if (!readDecimal(Span{version, static_cast<int32_t>(versionEnd - version)}, versionLimit, versionNumber) ||
        versionNumber == 0)
        return damagedCheckLine;
    return readTokens(patchStart, versionEnd, end, check) ? checkLineRead : damagedCheckLine;
}

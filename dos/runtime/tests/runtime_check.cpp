// Prints what the C library does for a table of formatting, scanning, string
// and binary-stream calls. Built for the host against its C library and for
// DOS against the runtime; the test compares the two reports line by line.
// Ends with exit(4) while a written file is still open, so the report's
// reader can check that exit() completed it.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Runs library calls on fixed inputs and prints every result; nothing here judges a result, so a
// wrong value shows only as a differing report line. main() runs the checks in a fixed order, each
// adding its own lines. The two stream checks write a file, close it and read it back, so their
// later lines depend on the earlier writes having worked. Results that differ legitimately between
// libraries or word sizes are reduced to a common form before printing.
void checkPrintf()
{
    // The seven digits of 1000000 overflow the five-column fields, which must widen rather than
    // cut, and INT32_MIN has no positive counterpart in 32 bits.
    const int32_t numbers[] = {0, 7, -7, 255, 1000000, -1000000, INT32_MAX, INT32_MIN};
    for (int32_t n : numbers) {
        const int count = printf("[%d][%5d][%-5d|][%05d][%x][%X][%o][%3o][%u]",
                                 n, n, n, n, n, n, n, n, static_cast<unsigned>(n));
        printf(" %d\n", count);
        // The step through uint32_t matters where long has 64 bits: -7 would otherwise print
        // sixteen hexadecimal digits instead of fffffff9.
        printf("[%ld][%8ld][%-8ld|][%lx]\n", static_cast<long>(n), static_cast<long>(n),
               static_cast<long>(n), static_cast<unsigned long>(static_cast<uint32_t>(n)));
    }
    printf("[%c][%3c][%-3c|][%s][%6s][%-6s|][%s][%%]\n", 'q', 'r', 's', "text", "ab", "cd", "");
    printf("%8ld %8ld MOD %3o %c\n", -1L, 0L, 0xA7, ' ');
    printf("%s -nomouse -%s %ld\n", "DOOM", "control", 123456L);
    // Into a buffer: whole, cut short with its terminating zero, and none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"  // the cut is the case
    char buffer[8];
    memset(buffer, '.', sizeof buffer);
    // "-42ab" takes five characters and its zero, so it fits and the result is 5.
    const int whole = snprintf(buffer, sizeof buffer, "%d%s", -42, "ab");
    printf("snprintf %d [%s]", whole, buffer);
    // The full text "12345|xy  |" has 11 characters; the buffer keeps "12345|x" and the result is
    // still 11.
    const int cut = snprintf(buffer, sizeof buffer, "%5d|%-4s|", 12345, "xy");
    printf(" %d [%s]", cut, buffer);
    // Size 0 must store nothing, so buffer[0] still shows the '1' of the call before, while the
    // result is 1.
    printf(" %d [%c]\n", snprintf(buffer, 0, "%ld", 7L), buffer[0]);
#pragma GCC diagnostic pop
}

void checkScanf()
{
    // The long numbers pass the 32-bit range: 4294967301 is 2^32 + 5 and reads as 5 once cut to 32
    // bits.
    const char* texts[] = {"12", "-12", "+5", " 7x", "x", "", "  ", "+", "-", "0x60", "60", "0x", "0xg",
                           "0x-5", "0x0x5", "0X60", "0x1F", "ff", "99999999999", "-2147483649",
                           "4294967301", "2147483648", " \t 42", "017", "0x"};
    for (const char* text : texts) {
        // Each target starts with a value of its own, so a conversion that stores nothing shows up
        // in the report as that value.
        unsigned int hex = 1111;
        long longValue = 2222;
        int intValue = 3333;
        unsigned int plainHex = 4444;
        int anyBase = 5555;
        // The literal 0x is matched first and %x may then take a prefix itself, so "0x0x5" gives
        // 5. "0X60" fails at the capital X.
        const int hexCount = sscanf(text, "0x%x", &hex);
        const int longCount = sscanf(text, "%ld", &longValue);
        const int intCount = sscanf(text, "%d", &intValue);
        const int plainHexCount = sscanf(text, "%x", &plainHex);
        const int anyBaseCount = sscanf(text, "%i", &anyBase);
        // Cutting the long to 32 bits makes a 64-bit host agree with DOS: 2147483648 prints as
        // -2147483648 on both.
        printf("\"%s\": 0x%%x %d %u, %%ld %d %ld, %%d %d %d, %%x %d %u, %%i %d %d\n", text,
               hexCount, hex, longCount, static_cast<long>(static_cast<int32_t>(longValue)),
               intCount, intValue, plainHexCount, plainHex, anyBaseCount, anyBase);
    }
    int first = 0, second = 0;
    // The numbers are printed by a second call, because arguments of one call may be evaluated
    // before sscanf() has stored them.
    printf("pair %d", sscanf("3, 4", "%d, %d", &first, &second));
    printf(" %d %d\n", first, second);
    // Neither call converts anything, but they end differently: a mismatch gives 0, input used up
    // before the first conversion gives EOF.
    printf("literal mismatch %d\n", sscanf("a5", "b%d", &first));
    printf("literal then end %d\n", sscanf("ab", "ab%d", &first));
}

int sign(int value)
{
    // C fixes only the sign of a comparison result, so its size may differ between libraries and
    // must not reach the report.
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

void checkStrings()
{
    printf("strlen %d %d\n", static_cast<int>(strlen("")), static_cast<int>(strlen("abcdef")));
    printf("strcmp %d %d %d %d\n", sign(strcmp("abc", "abc")), sign(strcmp("abc", "abd")),
           sign(strcmp("abd", "abc")), sign(strcmp("ab", "abc")));
    // Characters compare as unsigned bytes, so 0x80 ranks above 'a' (0x61) and the sign is 1; a
    // signed comparison would give -1.
    printf("strcmp high %d\n", sign(strcmp("\x80", "a")));
    printf("strncmp %d %d\n", sign(strncmp("abcx", "abcy", 3)), sign(strncmp("abcx", "abcy", 4)));
    const char* path = "C:\\GAMES\\WHLDRV.COM";
    printf("strrchr %d strchr %d\n", static_cast<int>(strrchr(path, '\\') - path),
           static_cast<int>(strchr(path, '\\') - path));
    printf("not found %d %d\n", strchr(path, '/') == nullptr, strrchr(path, '/') == nullptr);
    // The terminating zero counts as part of the string, so the search finds it at offset 19, the
    // length of the path.
    printf("terminator %d\n", static_cast<int>(strchr(path, '\0') - path));
    printf("memcmp %d %d\n", sign(memcmp("ab\x01", "ab\xff", 3)), sign(memcmp("xy", "xy", 2)));
    // First match, last byte, a byte beyond the count, none asked, a value
    // taken as its low byte.
    const char* bytes = "x\xa7y\xa7z";
    // Turns a pointer into an offset, since addresses would differ between the two builds; -1
    // stands for no match.
    auto at = [bytes](const void* found) { return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - bytes); };
    // The expected offsets are 1, 4, -1, -1 and 1.
    printf("memchr %d %d %d %d %d\n", at(memchr(bytes, 0xA7, 5)), at(memchr(bytes, 'z', 5)), at(memchr(bytes, 'z', 4)),
           at(memchr(bytes, 'x', 0)), at(memchr(bytes, 0x1A7, 5)));
    char buffer[16];
    memset(buffer, '.', sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    memcpy(buffer + 2, "copy", 4);
    printf("memset memcpy %s\n", buffer);
    memcpy(buffer, "0123456789", 11);
    // The target overlaps the source from above, so a plain forward copy would reread bytes it had
    // just overwritten. The right result is "0101234789".
    memmove(buffer + 2, buffer, 5);
    printf("memmove up %s\n", buffer);
    memcpy(buffer, "0123456789", 11);
    // Here the target lies below the source; the result is "3456756789".
    memmove(buffer, buffer + 3, 5);
    printf("memmove down %s\n", buffer);
    // Every remainder of the four-byte steps, at every alignment.
    for (int length = 0; length < 10; ++length) {
        printf("length %d:", length);
        for (int offset = 0; offset < 4; ++offset) {
            char area[16];
            memset(area, '.', sizeof area - 1);
            area[sizeof area - 1] = '\0';
            // The dots on both sides expose a byte too many or too few. Offset 3 plus length 9
            // ends at 12, clear of the terminating zero at 15.
            memset(area + offset, '#', static_cast<size_t>(length));
            printf(" %s", area);
            memcpy(area + offset, "ABCDEFGHIJKLM" + offset, static_cast<size_t>(length));
            printf(" %s", area);
        }
        printf("\n");
    }
}

// Bytes that a text stream would change, written and read in binary mode.
void checkBinaryStreams()
{
    FILE* out = fopen("BINARY.DAT", "wb");
    printf("open wb %d\n", out != nullptr);
    if (out == nullptr)
        return;
    for (int value = 0; value < 256; ++value)
        fputc(value, out);
    char block[1500];
    // With a period of 251, data displaced by 256 or 512 bytes does not match the pattern.
    for (int index = 0; index < 1500; ++index)
        block[index] = static_cast<char>(index % 251);
    const int blockWritten = static_cast<int>(fwrite(block, 1, sizeof block, out));
    printf("fwrite %d tell %ld\n", blockWritten, ftell(out));
    // fwrite() counts whole items, so this gives 3 while the position moves 300 bytes, from 1756
    // to 2056.
    const int itemsWritten = static_cast<int>(fwrite(block, 100, 3, out));
    printf("fwrite items %d tell %ld\n", itemsWritten, ftell(out));
    fputs("\r\n\x1a line\n", out);
    printf("tell %ld error %d", ftell(out), ferror(out));
    printf(" close %d\n", fclose(out));

    FILE* in = fopen("BINARY.DAT", "rb");
    printf("open rb %d\n", in != nullptr);
    if (in == nullptr)
        return;
    uint32_t sum = 0;
    int c;
    // The index is tested first, so the loop ends without taking a 257th byte. Multiplying by 31
    // makes the sum depend on the order of the bytes.
    for (int index = 0; index < 256 && (c = fgetc(in)) != EOF; ++index)
        sum = sum * 31 + static_cast<unsigned>(c);
    printf("bytes sum %lu tell %ld\n", static_cast<unsigned long>(sum), ftell(in));
    char readBack[1500];
    const int blockRead = static_cast<int>(fread(readBack, 1, sizeof readBack, in));
    printf("fread %d tell %ld same %d\n", blockRead, ftell(in), memcmp(readBack, block, sizeof block) == 0);
    // Each entry starts where the last one's fgetc() stopped. From 1756, -10 gives 1746 and the
    // read moves to 1747, so -1000 then gives 747. The -5000 would land before the start and must
    // fail with the position unchanged.
    const struct { long offset; int origin; } seeks[] = {
        {-10, SEEK_CUR}, {-1000, SEEK_CUR}, {700, SEEK_CUR}, {-3, SEEK_CUR}, {2, SEEK_CUR}, {-5000, SEEK_CUR}, {0, SEEK_CUR}, {-8, SEEK_END},
    };
    for (const auto& seek : seeks) {
        // Each result is stored before printing, because fgetc() moves the position that ftell()
        // reports.
        const int result = fseek(in, seek.offset, seek.origin);
        const long position = ftell(in);
        const int byte = fgetc(in);
        printf("seek %ld from %d: %d tell %ld byte %d\n", seek.offset, seek.origin, result, position, byte);
    }
    // Steps back onto the line feed at 2057, so the first fgets() returns that one character.
    fseek(in, -1, SEEK_CUR);
    char line[8];
    const bool gotLine = fgets(line, sizeof line, in) != nullptr;
    printf("fgets %d", gotLine);
    printf(" [%s] tell %ld\n", line, ftell(in));
    // A limit of 3 leaves room for two characters and the zero: the 0x1A byte, which must not end
    // the input, and the space.
    printf("fgets limit %d", fgets(line, 3, in) != nullptr);
    printf(" [%s]\n", line);
    printf("fgets rest %d", fgets(line, sizeof line, in) != nullptr);
    printf(" [%s] eof %d\n", line, feof(in));
    const bool gotLineAtEnd = fgets(line, sizeof line, in) != nullptr;
    printf("fgets at end %d eof %d\n", gotLineAtEnd, feof(in));
    // Seeking past the end succeeds, giving 2165 for a file of 2065 bytes; only the read that
    // follows finds nothing and sets the end indication.
    const int pastEnd = fseek(in, 100, SEEK_END);
    const long pastEndPosition = ftell(in);
    const int pastEndRead = static_cast<int>(fread(readBack, 1, 10, in));
    printf("past end %d tell %ld read %d eof %d\n", pastEnd, pastEndPosition, pastEndRead, feof(in));
    clearerr(in);
    printf("cleared eof %d error %d\n", feof(in), ferror(in));
    const int toStart = fseek(in, 0, SEEK_SET);
    printf("seek start %d byte %d\n", toStart, fgetc(in));
    const int bigRead = static_cast<int>(fread(readBack, 1, sizeof readBack, in));
    printf("big read %d eof %d\n", bigRead, feof(in));
    printf("close %d\n", fclose(in));
    printf("missing %d\n", fopen("MISSING.DAT", "rb") == nullptr);
}

// A lent buffer smaller than the blocks, and no buffer at all.
void checkLentBuffers()
{
    static char small[64];
    FILE* out = fopen("LENT.DAT", "wb");
    // The buffer has to be lent before the first transfer; the runtime's setvbuf() refuses once
    // bytes are buffered.
    const int lent = setvbuf(out, small, _IOFBF, sizeof small);
    char block[300];
    for (int index = 0; index < 300; ++index)
        block[index] = static_cast<char>(index);
    for (int round = 0; round < 3; ++round) {
        // Blocks of 100, 101 and 102 bytes, each with a line feed, make 306 in all and meet the
        // 64-byte buffer at shifting offsets.
        fwrite(block, 1, 100 + round, out);
        fputc('\n', out);
    }
    printf("lent %d tell %ld", lent, ftell(out));
    printf(" close %d\n", fclose(out));
    FILE* in = fopen("LENT.DAT", "rb");
    const int unbuffered = setvbuf(in, nullptr, _IONBF, 0);
    char readBack[400];
    // The request is larger than the file, so the count should be 306 and the last byte 10, the
    // final line feed.
    const int count = static_cast<int>(fread(readBack, 1, sizeof readBack, in));
    printf("unbuffered %d read %d same %d last %d\n", unbuffered, count, memcmp(readBack, block, 100) == 0,
           readBack[count - 1]);
    fclose(in);
}

} // namespace

int main(int argc, char** argv)
{
    printf("argc %d\n", argc);
    // Starts at 1 because argv[0] is the program's own path, which differs between the builds.
    for (int index = 1; index < argc; ++index)
        printf("argv[%d] [%s]\n", index, argv[index]);
    checkPrintf();
    checkScanf();
    checkStrings();
    checkBinaryStreams();
    checkLentBuffers();
    FILE* left = fopen("LEFTOPEN.DAT", "wb");
    fputs("kept by exit", left);
    // Flushes the report alone; the text written to `left` stays pending for exit() to complete.
    fflush(stdout);
    exit(4);
}

// Start-up work between the entry jump and main(): clear BSS, open the
// standard streams, run constructors and split the command line.
#include "stream.h"

#include <dos_psp.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

extern "C" {
extern uint8_t __bss_start[];
extern uint8_t __bss_end[];
typedef void (*Constructor)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];

char* runtimeArguments[65];  // 127 characters of command line give at most 64 words
}

static_assert(offsetof(ProgramSegmentPrefix, environmentSegment) == 0x2C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, firstFcb) == 0x5C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, commandTailLength) == 0x80, "PSP layout");
static_assert(sizeof(ProgramSegmentPrefix) == 0x100, "PSP layout");

namespace {

// The program's own path, copied out of the environment block so that it
// survives a program that gives the environment back to DOS.
char programPath[128];
char commandWords[128];

uint8_t peekFar(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0" : "=q"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

// DOS 3 and later put the path after the environment strings: the strings,
// an empty string, a word count of 1, then the path.
void copyProgramPath() {
    const uint16_t environment = runtimePsp.environmentSegment;
    if (environment == 0)
        return;
    uint16_t offset = 0;
    while (offset < 0x7FFF && (peekFar(environment, offset) != 0 || peekFar(environment, offset + 1) != 0))
        ++offset;
    offset = static_cast<uint16_t>(offset + 2);
    if (peekFar(environment, offset) != 1 || peekFar(environment, offset + 1) != 0)
        return;
    offset = static_cast<uint16_t>(offset + 2);
    for (uint16_t index = 0; index < sizeof programPath - 1; ++index) {
        programPath[index] = static_cast<char>(peekFar(environment, offset + index));
        if (programPath[index] == '\0')
            break;
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits the command tail into words at blanks; double quotes group blanks
// into a word and are removed.
int splitCommandTail() {
    uint8_t length = runtimePsp.commandTailLength;
    if (length > sizeof runtimePsp.commandTail)
        length = sizeof runtimePsp.commandTail;
    int count = 1;
    runtimeArguments[0] = programPath;
    char* write = commandWords;
    const uint8_t* read = runtimePsp.commandTail;
    const uint8_t* end = read + length;
    while (read < end && *read != '\r') {
        if (isBlank(static_cast<char>(*read))) {
            ++read;
            continue;
        }
        runtimeArguments[count++] = write;
        bool quoted = false;
        for (; read < end && *read != '\r' && (quoted || !isBlank(static_cast<char>(*read))); ++read) {
            if (*read == '"')
                quoted = !quoted;
            else
                *write++ = static_cast<char>(*read);
        }
        *write++ = '\0';
    }
    runtimeArguments[count] = nullptr;
    return count;
}

}  // namespace

extern "C" int runtimeStart() {
    memset(__bss_start, 0, static_cast<size_t>(__bss_end - __bss_start));
    initialiseStreams();
    for (Constructor* each = __init_array_start; each != __init_array_end; ++each)
        (*each)();
    copyProgramPath();
    return splitCommandTail();
}

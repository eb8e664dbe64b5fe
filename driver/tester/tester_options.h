// The command line of WHLTEST: WHLTEST [address] [/N:calls] [/S:file], and
// its usage text.
#pragma once
#include <stdint.h>
#include <stdio.h>

struct TesterOptions {
    int32_t blockAddress = 0;          // 0: the first copy on the vectors 0x60 to 0x67
    int32_t callLimit = 0;             // /N; 0: until Esc
    const char* screenFile = nullptr;  // /S: the last screen, as text
};

enum class TesterCommand : uint8_t { run, usage, unknownArgument };

// Reads arguments 1..argumentCount-1 into `options`. Options begin with "/"
// or "-", their letter in either case, the value after an optional colon; a
// later one wins. -h, -? and /? ask for the usage. On an argument it does not
// understand it stops and leaves that argument's index in `stoppedAt`.
TesterCommand parseTesterArguments(int16_t argumentCount, char** arguments, TesterOptions& options,
                                   int16_t& stoppedAt);

void printTesterUsage(FILE* stream);

// WHLTEST's entry: the command line, then the test screen.
#include <stdio.h>

#include "tester.h"
#include "tester_options.h"

int main(int argumentCount, char** arguments) {
    TesterOptions options;
    int16_t stoppedAt = 0;
    // Only `run` goes on to the test screen; the other two outcomes return from inside the switch.
    // `stoppedAt` is the index of the argument that the error message quotes.
    switch (parseTesterArguments(static_cast<int16_t>(argumentCount), arguments, options, stoppedAt)) {
    case TesterCommand::usage: printTesterUsage(stdout); return testerDone;
    case TesterCommand::unknownArgument:
        fprintf(stderr, "Unknown argument %s: WHLTEST /? shows the usage\n", arguments[stoppedAt]);
        return testerBadArgument;
    case TesterCommand::run: break;
    }
    return runTester(options);
}

/*
 * Sorts the words of the command line in one pass from left to right into an address, a request
 * for the usage or an option with its value, and prints the usage text. Numbers go through
 * wholeNumber, whose 0 means refused, so neither an address nor a call limit of 0 can be given.
 * Values are stored as they are met: what stood before a refused word stays in the options.
 */
#include "tester_options.h"

namespace {

// A positive decimal number that fills `text`, or 0.
int32_t wholeNumber(const char* text) {
    int32_t value = 0;
    if (*text == '\0')
        return 0;
    for (; *text != '\0'; ++text) {
        // Checked before the multiplication, so that value cannot overflow: the limit is
        // 214748363, and 214748363 * 10 + 9 still fits. The price is that 2147483640 to 2147483647
        // are refused too.
        if (*text < '0' || *text > '9' || value > (INT32_MAX - 9) / 10)
            return 0;
        value = value * 10 + (*text - '0');
    }
    return value;
}

// What follows an option's letter: an optional colon, then the value.
const char* valueAfterLetter(const char* argument) {
    // Points into the argument itself, so screenFile lasts only as long as the argument strings
    // do.
    return argument[2] == ':' ? argument + 3 : argument + 2;
}

}  // namespace

TesterCommand parseTesterArguments(int16_t argumentCount, char** arguments, TesterOptions& options,
                                   int16_t& stoppedAt) {
    for (int16_t index = 1; index < argumentCount; ++index) {
        const char* argument = arguments[index];
        // Set before the word is judged; after a full run it holds the last index.
        stoppedAt = index;
        if (argument[0] != '/' && argument[0] != '-') {
            options.blockAddress = wholeNumber(argument);
            if (options.blockAddress == 0)
                return TesterCommand::unknownArgument;
            continue;
        }
        const char letter = char(argument[1] | 0x20);  // lower case
        // The check for the end of the word keeps /help from passing as /h.
        if ((letter == 'h' || argument[1] == '?') && argument[2] == '\0')
            return TesterCommand::usage;
        const char* value = valueAfterLetter(argument);
        if (letter == 'n' && argument[1] != '\0') {
            options.callLimit = wholeNumber(value);
            if (options.callLimit == 0)
                return TesterCommand::unknownArgument;
        } else if (letter == 's' && argument[1] != '\0' && *value != '\0') {
            options.screenFile = value;
        } else {
            return TesterCommand::unknownArgument;
        }
    }
    return TesterCommand::run;
}

void printTesterUsage(FILE* stream) {
    fputs("WHLTEST shows, live, what a game reads from the loaded WHLDRV, and tunes it.\n"
          "Usage: WHLTEST [address] [/N:calls] [/S:file]\n"
          "  address   the \"Memory block\" number of the WHLDRV to test; without it\n"
          "            WHLTEST takes the first WHLDRV on the vectors 0x60 to 0x67\n"
          "  /N:calls  ends after that many calls (35 a second)\n"
          "  /S:file   at the end, writes the last screen to the file as text\n"
          "Keys: + and - sensitivity, N non-linear, A always run, W wheel mode,\n"
          "      D Heretic or Doom, M look step, C clear counts, Esc end.\n"
          "With standard input from a file (WHLTEST < KEYS.TXT) the keys come from\n"
          "the file, one a call, and then from the keyboard.\n",
          stream);
}

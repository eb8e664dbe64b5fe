#include "command_line.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Blanks, dashes and slashes lead an option letter; a tab is taken as the
// letter itself, which no option has.
bool isOptionLead(char c) {
    return c == ' ' || c == '-' || c == '/';
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The flag an option letter sets, or null for a letter that is no flag.
uint8_t* flagOf(char letter, DriverOptions& options) {
    switch (lowerCase(letter)) {
    case 'a': return &options.alwaysRun;
    case 'f': return &options.flightWheel;
    case 'w': return &options.weaponsWheel;
    case 'k': return &options.killBatch;
    case 'd': return &options.doomMode;
    case 'n': return &options.nonLinear;
    case 't': return &options.testMode;
    default: return nullptr;
    }
}

bool takesValue(char letter) {
    switch (lowerCase(letter)) {
    case 'v':
    case 'u':
    case 's':
    case 'm': return true;
    default: return false;
    }
}

// Converts a value text into the letter's field; a text that does not
// convert leaves the field as it was.
void storeValue(char letter, const char* text, DriverOptions& options) {
    // The scan formats need int and long; both are at least 32 bits on the
    // host and under -m16, and the fields take the low bits.
    unsigned int hexValue;
    long longValue;
    int intValue;
    switch (lowerCase(letter)) {
    case 'v':
        if (sscanf(text, "0x%x", &hexValue) == 1)
            options.vector = static_cast<uint16_t>(hexValue);
        break;
    case 'u':
        options.uninstall = 1;
        if (sscanf(text, "%ld", &longValue) == 1)
            options.blockAddress = static_cast<int32_t>(longValue);
        break;
    case 's':
        if (sscanf(text, "%d", &intValue) == 1)
            options.sensitivity = static_cast<int16_t>(intValue);
        break;
    case 'm':
        if (sscanf(text, "%d", &intValue) == 1)
            options.lookStepMultiplier = static_cast<int16_t>(intValue);
        break;
    }
}

}  // namespace

void parseCommandLine(int16_t argumentCount, char** arguments, DriverOptions& options) {
    for (int16_t index = 1; index < argumentCount; ++index) {
        const char* text = arguments[index];
        while (isOptionLead(*text))
            ++text;
        const char letter = *text;
        if (uint8_t* flag = flagOf(letter, options)) {
            *flag = 1;
        } else if (takesValue(letter)) {
            const char* value = text + 1;
            if (*value == '\0')
                value = index + 1 < argumentCount ? arguments[++index] : "";
            storeValue(letter, value, options);
        } else if (letter == '?' || letter == 'h') {
            showUsage();
        }
    }
}

void showUsage() {
    fputs(
        "\nWheelhand Driver.\n"
        "Usage: WHLDRV [-v0x<vector>] [-u<address>] [-s<sensitivity>|-n] \n"
        "              [-a] [-f|w] [-k] [-d] [-t] [-m<multiplier>]\n"
        "                 where <vector> is from (60-67),\n"
        "                 <address> is memory block output by the driver before,\n"
        "                 <sensitivity> is from (1-50),\n"
        "                 \"n\" changes how sensitivity is applied,\n"
        "                 \"a\" is for always run,\n"
        "                 \"f\" is for flight mousewheel control\n"
        "                 \"w\" is for weapons mousewheel control\n"
        "                 \"d\" is for Doom/Ultimate Doom/Doom II/...\n\n"
        "                 \"k\" will generate KILLTSR.BAT in current directory\n"
        "                 \"t\" is to active test mode for developers\n"
        "                 <multiplier> can be 1, 2 or 5 and is for use with modded game\n\n"
        "Or:    TYPE RESPONSE | WHLDRV [...] > RESP.TMP\n"
        "       HERETIC @RESP.TMP\n"
        "if -k: KILLTSR\n",
        stdout);
    exit(0);
}

void applyOptionDefaults(DriverOptions& options) {
    if (options.sensitivity < 1 || options.sensitivity > 50)
        options.sensitivity = 10;
    if (options.lookStepMultiplier != 1 && options.lookStepMultiplier != 2)
        options.lookStepMultiplier = 5;
}

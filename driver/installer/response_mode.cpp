#include "response_mode.h"

#include <stdio.h>

uint8_t detectResponseMode() {
    const long start = ftell(stdin);
    const bool movedToEnd = fseek(stdin, 0, SEEK_END) == 0;
    const uint8_t hasContent = movedToEnd && ftell(stdin) != start;
    // Console input cannot be moved; a file is put back for the echo.
    fseek(stdin, 0, SEEK_SET);
    clearerr(stdin);
    return hasContent;
}

void echoResponseInput() {
    // Byte by byte, so that no line is split or cut whatever its length or
    // content (a zero byte included): the game gets the user's lines as they are.
    int previous = '\n';
    for (int c; (c = fgetc(stdin)) != EOF; previous = c)
        fputc(c, stdout);
    if (previous != '\n')
        fputc('\n', stdout);
}

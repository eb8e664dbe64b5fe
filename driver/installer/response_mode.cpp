#include "response_mode.h"

#include <stdio.h>
#include <string.h>

uint8_t detectResponseMode()
{
    const long start = ftell(stdin);
    const bool movedToEnd = fseek(stdin, 0, SEEK_END) == 0;
    const uint8_t hasContent = movedToEnd && ftell(stdin) != start;
    // Console input cannot be moved; a file is put back for the echo.
    fseek(stdin, 0, SEEK_SET);
    clearerr(stdin);
    return hasContent;
}

void echoResponseInput()
{
    // A line longer than the buffer arrives in several pieces; each piece is
    // written as it comes, so the line reaches the game's response file whole.
    char piece[100];
    bool lineOpen = false;
    while (fgets(piece, sizeof piece, stdin) != nullptr) {
        fputs(piece, stdout);
        const size_t length = strlen(piece);
        if (length > 0)
            lineOpen = piece[length - 1] != '\n';
    }
    if (lineOpen)
        fputc('\n', stdout);
}

/*
 * Writes character and attribute cells into a TextScreen in memory, clipped at the right edge and
 * the last row, and reads a row back as plain text.
 */
#include "text_screen.h"

// The screen is composed anew for every call, 35 times a second, on
// machines as slow as a 386: cell by cell through a pointer.

void fillCells(TextScreen& screen, uint8_t row, uint8_t column, uint8_t count, char character, uint8_t attribute) {
    if (row >= screenRows || column >= screenColumns)
        return;
    if (count > screenColumns - column)
        count = uint8_t(screenColumns - column);
    uint16_t* cell = screen.cells + row * screenColumns + column;
    // Without the cast a signed character above 0x7F would spread ones over the attribute; with
    // it, 0x1F and 0xDB give 0x1FDB.
    const uint16_t value = uint16_t(attribute << 8 | uint8_t(character));
    for (; count > 0; --count)
        *cell++ = value;
}

uint8_t putText(TextScreen& screen, uint8_t row, uint8_t column, const char* text, uint8_t attribute) {
    if (row >= screenRows)
        return column;
    uint16_t* cell = screen.cells + row * screenColumns + column;
    const uint16_t high = uint16_t(attribute << 8);
    for (; *text != '\0' && column < screenColumns; ++text, ++column)
        *cell++ = uint16_t(high | uint8_t(*text));
    return column;
}

void rowText(const TextScreen& screen, uint8_t row, char* text) {
    uint8_t length = 0;
    for (uint8_t column = 0; column < screenColumns; ++column) {
        text[column] = char(screen.cells[row * screenColumns + column]);
        // The length moves only on a non-blank, so inner blanks stay and a row of blanks becomes
        // an empty string.
        if (text[column] != ' ')
            length = uint8_t(column + 1);
    }
    text[length] = '\0';
}

// One 80 x 25 text screen as video memory holds it, and the means to write
// text into it.
#pragma once
#include <stdint.h>

const uint8_t screenRows = 25;
const uint8_t screenColumns = 80;

// A character in each cell's low byte, its attribute in the high one.
struct TextScreen {
    uint16_t cells[screenRows * screenColumns];
};

// Everything outside the screen is left out.
void fillCells(TextScreen& screen, uint8_t row, uint8_t column, uint8_t count, char character, uint8_t attribute);
// Gives the column after the text.
uint8_t putText(TextScreen& screen, uint8_t row, uint8_t column, const char* text, uint8_t attribute);

// Row `row` as text without its trailing blanks, in `text` of
// screenColumns + 1 characters.
void rowText(const TextScreen& screen, uint8_t row, char* text);

#include "text_screen.h"

void fillCells(TextScreen& screen, uint8_t row, uint8_t column, uint8_t count, char character, uint8_t attribute) {
    for (; count > 0 && column < screenColumns && row < screenRows; --count, ++column)
        screen.cells[row * screenColumns + column] = uint16_t(attribute << 8 | uint8_t(character));
}

uint8_t putText(TextScreen& screen, uint8_t row, uint8_t column, const char* text, uint8_t attribute) {
    for (; *text != '\0'; ++text, ++column)
        fillCells(screen, row, column, 1, *text, attribute);
    return column;
}

void rowText(const TextScreen& screen, uint8_t row, char* text) {
    uint8_t length = 0;
    for (uint8_t column = 0; column < screenColumns; ++column) {
        text[column] = char(screen.cells[row * screenColumns + column]);
        if (text[column] != ' ')
            length = uint8_t(column + 1);
    }
    text[length] = '\0';
}

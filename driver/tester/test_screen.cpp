/*
 * Lays out one full text screen from the driver's block and the facts its caller gathered, for
 * either game. A composer object lives for one screen and holds references to the block, the
 * facts, the palette and the target cells, while each of its methods fills fixed rows. The only
 * state carried from one screen to the next is the glow, which the caller owns and which moves on
 * once per composed screen, so composing twice for one call would shorten it.
 */
#include "test_screen.h"

#include <stdio.h>
#include <string.h>

#include "setting_keys.h"

// The values follow the order of Palette's members: title, label, value, bar, lit, glow, hint,
// command.
const Palette colourPalette = {0x1F, 0x07, 0x0F, 0x0A, 0x2F, 0x0A, 0x0E, 0x1E};
const Palette plainPalette = {0x70, 0x07, 0x0F, 0x07, 0x70, 0x0F, 0x0F, 0x70};

namespace {

const uint8_t valueColumn = 15;
const uint8_t turnBarColumn = 16;
// The turn bar has this many cells on either side of its middle mark: the brackets stand in
// columns 16 and 74, the mark in column 45.
const uint8_t turnBarHalf = 28;
const uint8_t lookGaugeColumn = 27;
const uint8_t lookGaugeCells = 41;  // one a 5th of the look
const uint8_t rampCells = 8;
const int16_t rampStep = -512;
const uint8_t glowCalls = 9;  // a quarter of a second
// It lies above the eight bits of Doom's button byte, so no ordinary button value can match it.
const uint16_t doomLongBurst = 0x100;  // stands for the whole byte 0x81

// A name and the bit that lights it. The name goes into a 20-character buffer together with two
// brackets and the terminating zero, so it may have at most 17 characters.
struct Signal {
    const char* name;
    uint16_t bit;
};
// An entry's position selects its glow counter as well as its place on the screen. These ten
// entries use up SignalGlow::callsLeft, so another one needs a longer array there.
const Signal hereticSignals[] = {
    {"fire", leftButtonBit},          {"strafe", rightButtonBit},    {"double press", rightDoublePressBit},
    {"run", alwaysRunBit},            {"middle", middlePressBit},    {"wheel up", wheelNegativeBit},
    {"wheel down", wheelPositiveBit}, {"weapon", weaponsWheelBit},   {"look reset", lookResetBit},
    {"mode switch", wheelModeSwitchBit},
};
const Signal doomSignals[] = {
    {"fire", doomLeftButtonBit},
    {"double press", doomRightDoublePressBit},
    {"weapon", doomWeaponSelectBit},
    {"long burst", doomLongBurst},
};
const uint8_t signalsInARow = 5;

// The references must outlive the object. The text helpers return the column where following text
// can go on, which lets a caller chain pieces in different attributes.
class Composer {
public:
    Composer(const ControlBlock& block, const ScreenFacts& facts, const Palette& palette, TextScreen& screen)
        : block_(block), facts_(facts), palette_(palette), screen_(screen) {}

    void label(uint8_t row, const char* text) { putText(screen_, row, 1, text, palette_.label); }
    uint8_t value(uint8_t row, uint8_t column, const char* text) {
        return putText(screen_, row, column, text, palette_.value);
    }
    // Right-aligned in `width` columns.
    uint8_t number(uint8_t row, uint8_t column, int32_t number, uint8_t width) {
        // Just enough for the longest 32-bit value, "-2147483648", and its terminating zero.
        char text[12];
        const uint8_t length = uint8_t(snprintf(text, sizeof text, "%ld", static_cast<long>(number)));
        // A number wider than its field starts at the field's first column and runs on to the
        // right, instead of letting the subtraction go below zero.
        return value(row, uint8_t(column + (length < width ? width - length : 0)), text);
    }
    uint8_t hint(uint8_t row, uint8_t column, const char* text) {
        return putText(screen_, row, column, text, palette_.hint);
    }

    void title();
    void turn();
    void look();
    void flightAndRamp();
    void doomTurnsAndWeapon();
    void signals(SignalGlow& glow);
    void wheelAndCounts();
    void mouseDriver();
    void settingsAndKeys();
    void commandLines();

private:
    bool heretic() const { return !block_.doomMode; }
    // The signals of this call: the button bits, or for Doom its one byte,
    // which holds nothing else when it is the long burst.
    uint16_t signalBits() const;

    const ControlBlock& block_;
    const ScreenFacts& facts_;
    const Palette& palette_;
    TextScreen& screen_;
};

// 2 cells for each binary digit of the value, so that one mickey shows as
// well as a fast swing.
uint8_t barLength(int32_t value) {
    uint32_t magnitude = uint32_t(value < 0 ? -value : value);
    uint8_t length = 0;
    for (; magnitude != 0; magnitude >>= 1)
        length = uint8_t(length + 2);
    // A value of 5 has three binary digits and gives 6 cells; from 14 digits (8192) on, the bar
    // stays at its full 28 cells.
    return length < turnBarHalf ? length : turnBarHalf;
}

void Composer::title() {
    fillCells(screen_, 0, 0, screenColumns, ' ', palette_.title);
    char text[screenColumns];
    snprintf(text, sizeof text, "WHLTEST   WHLDRV on vector 0x%x, memory block %ld", unsigned(facts_.tested.vector),
             static_cast<long>(facts_.tested.blockAddress));
    putText(screen_, 0, 1, text, palette_.title);
    snprintf(text, sizeof text, "call %ld", static_cast<long>(facts_.calls));
    // Placed by its length, so the count grows to the left and keeps one blank column at the right
    // edge.
    putText(screen_, 0, uint8_t(screenColumns - 1 - strlen(text)), text, palette_.title);
    uint8_t column = 1;
    for (uint8_t i = 0; i < facts_.otherCount; ++i) {
        snprintf(text, sizeof text, "%s vector 0x%x (block %ld)", i == 0 ? "Also loaded:" : ",",
                 unsigned(facts_.others[i].vector), static_cast<long>(facts_.others[i].blockAddress));
        // Each piece starts where the last one ended, which makes a single comma-separated list of
        // the other copies.
        column = hint(1, column, text);
    }
}

void Composer::turn() {
    // What the game reads, and which way the mouse went to make it: the
    // turn is negated, the strafing form (with the right button) is not.
    int32_t read;
    bool strafe;
    if (heretic()) {
        read = block_.ticCommand.heretic.hereticHorizontal;
        strafe = (block_.ticCommand.heretic.hereticButtons & rightButtonBit) != 0;
    } else {
        read = block_.ticCommand.doom.doomHorizontalByte;
        // For Doom a nonzero byte is taken as strafing; only when it is zero is the word shown, as
        // a turn.
        strafe = read != 0;
        if (!strafe)
            read = block_.ticCommand.doom.doomHorizontalWord;
    }
    label(3, strafe ? "Strafe" : "Turn");
    number(3, 8, read, 7);
    // The bar shows the mouse's direction: a turn of -5 becomes a motion of 5 and draws 6 cells to
    // the right of the middle, while a strafe of -5 draws them to the left.
    const int32_t motion = strafe ? read : -read;
    const uint8_t middle = uint8_t(turnBarColumn + turnBarHalf + 1);
    fillCells(screen_, 3, turnBarColumn, 2 * turnBarHalf + 3, ' ', palette_.bar);
    putText(screen_, 3, turnBarColumn, "[", palette_.label);
    putText(screen_, 3, uint8_t(middle + turnBarHalf + 1), "]", palette_.label);
    putText(screen_, 3, middle, "|", palette_.label);
    const uint8_t length = barLength(motion);
    // A bar to the left starts its own length before the mark and ends right beside it, so neither
    // direction covers the mark.
    fillCells(screen_, 3, motion < 0 ? uint8_t(middle - length) : uint8_t(middle + 1), length, '=', palette_.bar);
}

void Composer::look() {
    label(4, "Look");
    if (!heretic()) {
        value(4, valueColumn, "none in Doom");
        return;
    }
    number(4, 8, block_.ticCommand.heretic.hereticLook, 7);
    putText(screen_, 4, uint8_t(lookGaugeColumn - 6), "-110 [", palette_.label);
    // With the range from -110 to 90 this is 200 / 40 = 5, as 41 cells have 40 gaps between them.
    const uint8_t cellSpan = uint8_t((lookHighest - lookLowest) / (lookGaugeCells - 1));
    fillCells(screen_, 4, lookGaugeColumn, lookGaugeCells, '.', palette_.label);
    // Marks the cell of look 0: 110 / 5 = 22 cells from the left end.
    fillCells(screen_, 4, uint8_t(lookGaugeColumn - lookLowest / cellSpan), 1, '|', palette_.label);
    const int16_t look = block_.ticCommand.heretic.hereticLook;
    // Drawn after the zero mark, which it replaces while the look is near 0. A look of 10 lands in
    // cell (10 + 110) / 5 = 24. The look has to lie within the range, or the mark leaves the
    // gauge.
    fillCells(screen_, 4, uint8_t(lookGaugeColumn + (look - lookLowest) / cellSpan), 1, '#', palette_.bar);
    putText(screen_, 4, uint8_t(lookGaugeColumn + lookGaugeCells), "] 90", palette_.label);
}

void Composer::flightAndRamp() {
    label(5, "Flight");
    number(5, 8, block_.ticCommand.heretic.hereticFlight, 7);
    putText(screen_, 5, 21, "Middle ramp", palette_.label);
    const int16_t ramp = block_.ticCommand.heretic.hereticHoldRamp;
    number(5, 32, ramp, 7);
    putText(screen_, 5, 40, "[", palette_.label);
    fillCells(screen_, 5, 41, rampCells, ' ', palette_.bar);
    // Ramp and step are both negative, so the quotient is a positive cell count: -2048 fills 4
    // cells, and -700 fills 1 because the division drops the rest. The 8 cells are full at -4096.
    fillCells(screen_, 5, 41, uint8_t(ramp / rampStep), '=', palette_.bar);
    putText(screen_, 5, 41 + rampCells, "]", palette_.label);
}

void Composer::doomTurnsAndWeapon() {
    label(5, "Byte turn");
    number(5, 10, block_.ticCommand.doom.doomHorizontalByte, 5);
    putText(screen_, 5, 21, "Word turn", palette_.label);
    number(5, 30, block_.ticCommand.doom.doomHorizontalWord, 7);
    putText(screen_, 5, 41, "Weapon index", palette_.label);
    number(5, 53, block_.weaponIndex, 2);
}

uint16_t Composer::signalBits() const {
    if (heretic())
        return block_.ticCommand.heretic.hereticButtons;
    const uint8_t buttons = block_.ticCommand.doom.doomButtons;
    // The long burst is compared as a whole byte and replaced by its own bit; tested bit by bit,
    // its value could light other names too.
    return buttons == doomLongBurstValue ? doomLongBurst : buttons;
}

void Composer::signals(SignalGlow& glow) {
    label(7, "Buttons");
    const Signal* table = heretic() ? hereticSignals : doomSignals;
    // The size is taken from the arrays themselves, because the pointer no longer knows how many
    // entries it leads to.
    const uint8_t count = heretic() ? sizeof hereticSignals / sizeof *table : sizeof doomSignals / sizeof *table;
    const uint16_t bits = signalBits();
    // One column to the left of the values, because a bracket or a space comes before each name;
    // the names themselves then line up with the values.
    uint8_t column = valueColumn - 1;
    for (uint8_t i = 0; i < count; ++i) {
        // The sixth name starts a new row at the left. This happens once, so a table can fill two
        // rows of five.
        if (i == signalsInARow)
            column = valueColumn - 1;
        const uint8_t row = uint8_t(7 + i / signalsInARow);
        const bool set = (bits & table[i].bit) != 0;
        char text[20];
        uint8_t length = 0;
        text[length++] = set ? '[' : ' ';
        // Only lower-case letters are raised, so the space in "double press" stays: it reads
        // [DOUBLE PRESS]. Text and width are the same in every palette.
        for (const char* c = table[i].name; *c != '\0'; ++c)
            text[length++] = set && *c >= 'a' && *c <= 'z' ? char(*c - 'a' + 'A') : *c;
        text[length++] = set ? ']' : ' ';
        text[length] = '\0';
        const uint8_t attribute = set ? palette_.lit : glow.callsLeft[i] > 0 ? palette_.glow : palette_.label;
        // The attribute above is chosen before the counter moves. A set signal loads 9, so the
        // next 9 calls without it show the glow and the tenth shows the plain label.
        glow.callsLeft[i] = set ? glowCalls : glow.callsLeft[i] > 0 ? uint8_t(glow.callsLeft[i] - 1) : 0;
        column = uint8_t(putText(screen_, row, column, text, attribute) + 1);
    }
}

void Composer::wheelAndCounts() {
    label(10, "Wheel mode");
    if (!heretic())
        value(10, valueColumn, "weapons, in Doom");
    else
        value(10, valueColumn,
              block_.testMode      ? "test: the wheel moves the look"
              : block_.flightWheel ? "flight"
              : block_.weaponsWheel ? "weapons"
                                    : "default: its own two signals");
    const SessionCounts& counts = *facts_.counts;
    char text[screenColumns];
    label(11, "Presses");
    snprintf(text, sizeof text, "left %ld   right %ld   middle %ld", static_cast<long>(counts.presses[0]),
             static_cast<long>(counts.presses[1]), static_cast<long>(counts.presses[2]));
    value(11, valueColumn, text);
    label(12, "Wheel steps");
    snprintf(text, sizeof text, "up %ld   down %ld", static_cast<long>(counts.wheelUp),
             static_cast<long>(counts.wheelDown));
    value(12, valueColumn, text);
    putText(screen_, 12, 41, "Bursts", palette_.label);
    // With no burst counted there is no last one to describe, so its press count is left out.
    if (counts.bursts == 0)
        snprintf(text, sizeof text, "0");
    else
        snprintf(text, sizeof text, "%ld, the last of %d presses", static_cast<long>(counts.bursts),
                 counts.lastBurstPresses);
    value(12, 48, text);
}

void Composer::mouseDriver() {
    const SessionCounts& counts = *facts_.counts;
    label(14, "Mouse driver");
    uint8_t column = putText(screen_, 14, valueColumn, "wheel extension ", palette_.label);
    if (block_.wheelPresent) {
        value(14, column, "yes");
    } else {
        column = value(14, column, "no");
        hint(14, column, ": the wheel does nothing here (section 12)");
    }
    column = putText(screen_, 15, valueColumn, "motion ", palette_.label);
    if (counts.motionSeen) {
        value(15, column, "arrives");
    } else if (counts.buttonsSeen) {
        column = value(15, column, "none yet");
        hint(15, column, ", though the buttons arrive:");
        hint(16, valueColumn, "DOSBox passes motion only while it holds the mouse: Ctrl+F10");
    } else {
        column = value(15, column, "none yet");
        hint(15, column, ": move the mouse, click its buttons");
    }
}

void Composer::settingsAndKeys() {
    // These come from the tuned settings rather than from the block, while heretic() still asks
    // the block; the caller has to keep the two in step.
    const DriverOptions& settings = *facts_.settings;
    char text[screenColumns];
    label(18, "Settings");
    if (heretic())
        snprintf(text, sizeof text, "sensitivity %d   %s   always run %s   look step x%d", settings.sensitivity,
                 settings.nonLinear ? "non-linear" : "linear", settings.alwaysRun ? "on" : "off",
                 settings.lookStepMultiplier);
    else
        snprintf(text, sizeof text, "sensitivity %d   Doom", settings.sensitivity);
    value(18, valueColumn, text);
    label(20, "Keys");
    if (heretic()) {
        value(20, valueColumn, "+ - sensitivity   N non-linear   A always run   W wheel mode");
        value(21, valueColumn, "D Doom   M look step   C clear counts   Esc end");
    } else {
        value(20, valueColumn, "+ - sensitivity   D Heretic");
        value(21, valueColumn, "C clear counts   Esc end");
    }
}

void Composer::commandLines() {
    char text[screenColumns];
    label(23, "Game line");
    snprintf(text, sizeof text, "%s -nomouse -%s %ld", heretic() ? "HERETIC" : "DOOM",
             heretic() ? "externdriver" : "control", static_cast<long>(facts_.tested.blockAddress));
    // This row and the next give the two commands for the current settings, the game's with the
    // tested block's address and the driver's with its options.
    value(23, valueColumn, text);
    fillCells(screen_, 24, 0, screenColumns, ' ', palette_.command);
    putText(screen_, 24, 1, "WHLDRV line", palette_.command);
    formatDriverCommand(*facts_.settings, text);
    putText(screen_, 24, valueColumn, text, palette_.command);
}

}  // namespace

void composeTestScreen(const ControlBlock& block, const ScreenFacts& facts, const Palette& palette, SignalGlow& glow,
                       TextScreen& screen) {
    // Clears all the cells first, since the screen object is reused and shorter text would leave
    // the end of a longer one behind.
    for (uint8_t row = 0; row < screenRows; ++row)
        fillCells(screen, row, 0, screenColumns, ' ', palette.label);
    Composer composer(block, facts, palette, screen);
    composer.title();
    composer.turn();
    composer.look();
    // Both methods write row 5, so just one of them may run.
    if (block.doomMode)
        composer.doomTurnsAndWeapon();
    else
        composer.flightAndRamp();
    composer.signals(glow);
    composer.wheelAndCounts();
    composer.mouseDriver();
    composer.settingsAndKeys();
    composer.commandLines();
}

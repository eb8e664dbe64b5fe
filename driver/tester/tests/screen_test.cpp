// What the screen shows for what the game reads: every signal by its name,
// the turn, the look, the flight byte, the ramp, Doom's fields, the counts,
// the mouse driver's hints and the settings, row by row as the /S file and a
// plain display show them; and the attributes that light the signals.
#include <ctype.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "setting_keys.h"
#include "test_screen.h"
#include "temporary_folder.h"
#include "tester_run.h"

namespace {

// One composed screen in two forms: `rows` holds the text of each row without its trailing blanks,
// for comparing, and `screen` holds the cells themselves, from which attributeOf takes the
// colours.
struct Shown {
    std::vector<std::string> rows;
    TextScreen screen;
};

// The block of a driver installed with `options` after one later call, then
// changed by `state`; the screen composed from it.
Shown show(const DriverOptions& options, const std::function<void(ControlBlock&, SessionCounts&)>& state,
           SignalGlow* glow = nullptr) {
    // Each call starts from a new block, so nothing leaks from one case to the next. `state` runs
    // after these fields are set and may override them, as the Doom case does that puts 6 into
    // weaponIndex.
    ControlBlock block = installedBlock(options);
    block.initialised = 1;
    block.weaponIndex = 1;
    SessionCounts counts = {};
    if (state)
        state(block, counts);
    // The settings are read back from the block, not taken from `options`, and only after `state`
    // has run, so a setting that `state` changes reaches the screen too.
    const DriverOptions settings = settingsOf(block);
    const LoadedCopy others[] = {{0x61, 41120}};
    // The third value is the number of other copies: with 0 the entry in `others` is not named.
    // The fourth is the call number, which the title row shows as "call 70".
    const ScreenFacts facts = {{0x60, 35340}, others, 0, 70, &counts, &settings};
    SignalGlow fresh = {};
    Shown shown;
    // A caller that passes its own `glow` carries it from one screen to the next. Without one a
    // zeroed glow is used, so that no signal is still bright from an earlier screen.
    composeTestScreen(block, facts, plainPalette, glow != nullptr ? *glow : fresh, shown.screen);
    for (uint8_t row = 0; row < screenRows; ++row) {
        // One character more than the columns, for the zero that ends the text.
        char text[screenColumns + 1];
        rowText(shown.screen, row, text);
        shown.rows.push_back(text);
    }
    return shown;
}

DriverOptions heretic() {
    return DriverOptions{};
}
// Only doomMode differs from the defaults. A block made from these options has to be changed
// through doomOf, and one for Heretic through hereticOf, since the screen reads the fields of the
// game that the block is set for.
DriverOptions doom() {
    DriverOptions options;
    options.doomMode = 1;
    return options;
}

using State = std::function<void(ControlBlock&, SessionCounts&)>;

HereticTicCommand& hereticOf(ControlBlock& b) {
    return b.ticCommand.heretic;
}
DoomTicCommand& doomOf(ControlBlock& b) {
    return b.ticCommand.doom;
}

// The rows with no signal set. At least three blanks stand between two names, so a lit name can
// put its brackets in the blanks beside it and no other name moves.
const char hereticSignalsA[] = " Buttons       fire   strafe   double press   run   middle";
const char hereticSignalsB[] = "               wheel up   wheel down   weapon   look reset   mode switch";
const char doomSignals[] = " Buttons       fire   double press   weapon   long burst";

// A signal's name, lit, in a row of names.
std::string lit(std::string row, const std::string& name) {
    std::string upper = name;
    // The capitals are made in a copy, as the row has to be searched for the name in its unlit
    // spelling.
    for (char& c : upper)
        c = char(toupper(c));
    // The blanks on both sides make only a whole name match. The blank added to the row lets its
    // last name match as well, such as "middle", which has nothing after it. `at` is the blank
    // before the name: 14 for "fire".
    const size_t at = (row + " ").find(" " + name + " ");
    // No composed row equals this text, so a misspelt name fails its case and the failure shows
    // which name it was.
    if (at == std::string::npos)
        return "<" + name + " not in the row>";
    // The closing bracket of the last name falls one column past the end of the row, so the row
    // grows by one there. For the other names std::max keeps the length as it is. The replacement
    // is as long as what it replaces: " fire " becomes "[FIRE]", six characters each.
    row.resize(std::max(row.size(), at + name.size() + 2), ' ');
    return row.replace(at, name.size() + 2, "[" + upper + "]");
}

// Each case composes a screen of its own and compares a single row of it. To cover a new text, add
// a case with the options, the change to the block or the counts, the row counted from 0, and the
// text without trailing blanks.
TEST(TestScreen, RowsTable) {
    struct Case {
        const char* name;
        DriverOptions options;
        State state;
        uint8_t row;
        std::string expected;
    };
    DriverOptions flight;
    flight.flightWheel = 1;
    // Every setting here differs from its default, so that each has to appear: four of them in the
    // settings row, all five as switches in the WHLDRV line, and testMode in the wheel mode row.
    DriverOptions tuned;
    tuned.sensitivity = 23;
    tuned.nonLinear = 1;
    tuned.alwaysRun = 1;
    tuned.lookStepMultiplier = 2;
    tuned.testMode = 1;
    // The bar has 28 cells on each side of the middle and is not linear: 3 fills 4 cells, 8 fills
    // 8, 20 fills 10, 80 fills 14 and 32767 all 28. Small turns stay visible this way while the
    // largest still fit.
    const std::string turnBar = "[                            |                            ]";
    // The look bar has 41 cells for -110 to 90, five units to a cell. A look of 12 is at (12 +
    // 110) / 5 = 24, rounded down, two cells to the right of the mark for 0 at cell 22; -110 is at
    // cell 0 and 90 at cell 40.
    const Case cases[] = {
        // What the game reads.
        {"nothing", heretic(), nullptr, 3, " Turn         0 " + turnBar},
        {"a turn to the right, negated", heretic(), [](auto& b, auto&) { hereticOf(b).hereticHorizontal = -80; }, 3,
         " Turn       -80 [                            |==============              ]"},
        {"a turn to the left", heretic(), [](auto& b, auto&) { hereticOf(b).hereticHorizontal = 8; }, 3,
         " Turn         8 [                    ========|                            ]"},
        {"strafing to the right, not negated", heretic(),
         [](auto& b, auto&) {
             hereticOf(b).hereticHorizontal = 20;
             // The right button's bit makes the same field a strafe, and with it the sign changes
             // its meaning: 20 goes to the right here, while a turn to the right is negative.
             hereticOf(b).hereticButtons = rightButtonBit;
         },
         3, " Strafe      20 [                            |==========                  ]"},
        {"the largest turns fill the bar", heretic(), [](auto& b, auto&) { hereticOf(b).hereticHorizontal = -32767; },
         3, " Turn    -32767 [                            |============================]"},
        {"Doom's word turn", doom(), [](auto& b, auto&) { doomOf(b).doomHorizontalWord = -8; }, 3,
         " Turn        -8 [                            |========                    ]"},
        {"Doom's byte, with the right button", doom(), [](auto& b, auto&) { doomOf(b).doomHorizontalByte = -3; }, 3,
         " Strafe      -3 [                        ====|                            ]"},
        {"look straight", heretic(), nullptr, 4, " Look         0      -110 [......................#..................] 90"},
        {"look at its lowest", heretic(), [](auto& b, auto&) { hereticOf(b).hereticLook = -110; }, 4,
         " Look      -110      -110 [#.....................|..................] 90"},
        {"look at its highest", heretic(), [](auto& b, auto&) { hereticOf(b).hereticLook = 90; }, 4,
         " Look        90      -110 [......................|.................#] 90"},
        {"look a little up", heretic(), [](auto& b, auto&) { hereticOf(b).hereticLook = 12; }, 4,
         " Look        12      -110 [......................|.#................] 90"},
        {"Doom has no look", doom(), nullptr, 4, " Look          none in Doom"},
        {"the flight byte and the ramp", flight,
         [](auto& b, auto&) {
             hereticOf(b).hereticFlight = -3;
             // Each cell of the ramp stands for 512: -1536 fills 3 of the 8 cells, and -4096, in
             // the next case, all of them.
             hereticOf(b).hereticHoldRamp = -1536;
         },
         5, " Flight      -3      Middle ramp  -1536 [===     ]"},
        {"the deepest ramp", flight, [](auto& b, auto&) { hereticOf(b).hereticHoldRamp = -4096; }, 5,
         " Flight       0      Middle ramp  -4096 [========]"},
        {"Doom's turns and weapon", doom(),
         [](auto& b, auto&) {
             doomOf(b).doomHorizontalByte = 12;
             // The index comes from the block and not from the tic command, and it replaces the 1
             // that show() has put there.
             b.weaponIndex = 6;
         },
         5, " Byte turn   12      Word turn      0    Weapon index 6"},
        // Every signal by its name, and nothing else lit with it.
        {"no signal", heretic(), nullptr, 7, hereticSignalsA},
        {"fire", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = leftButtonBit; }, 7,
         lit(hereticSignalsA, "fire")},
        {"strafe", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = rightButtonBit; }, 7,
         lit(hereticSignalsA, "strafe")},
        {"double press", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = rightDoublePressBit; }, 7,
         lit(hereticSignalsA, "double press")},
        {"run", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = alwaysRunBit; }, 7,
         lit(hereticSignalsA, "run")},
        {"middle", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = middlePressBit; }, 7,
         lit(hereticSignalsA, "middle")},
        {"wheel up is the negative count's bit", heretic(),
         [](auto& b, auto&) { hereticOf(b).hereticButtons = wheelNegativeBit; }, 8, lit(hereticSignalsB, "wheel up")},
        {"wheel down", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = wheelPositiveBit; }, 8,
         lit(hereticSignalsB, "wheel down")},
        {"weapon", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = weaponsWheelBit; }, 8,
         lit(hereticSignalsB, "weapon")},
        {"look reset", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = lookResetBit; }, 8,
         lit(hereticSignalsB, "look reset")},
        {"mode switch", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = wheelModeSwitchBit; }, 8,
         lit(hereticSignalsB, "mode switch")},
        {"the first row's signals do not light the second's", heretic(),
         [](auto& b, auto&) {
             // All five signals of row 7 are set, but the row compared is 8, which has to stay
             // unlit. This would fail if a name in the second row were tied to a bit of the first.
             hereticOf(b).hereticButtons = leftButtonBit | rightButtonBit | rightDoublePressBit | alwaysRunBit | middlePressBit;
         },
         8, hereticSignalsB},
        {"all of them", heretic(), [](auto& b, auto&) { hereticOf(b).hereticButtons = 0xFFFF; }, 7,
         " Buttons      [FIRE] [STRAFE] [DOUBLE PRESS] [RUN] [MIDDLE]"},
        {"Doom fire", doom(), [](auto& b, auto&) { doomOf(b).doomButtons = doomLeftButtonBit; }, 7,
         lit(doomSignals, "fire")},
        {"Doom double press", doom(), [](auto& b, auto&) { doomOf(b).doomButtons = doomRightDoublePressBit; }, 7,
         lit(doomSignals, "double press")},
        {"Doom weapon, with its index", doom(), [](auto& b, auto&) { doomOf(b).doomButtons = 0x34; }, 7,
         lit(doomSignals, "weapon")},
        {"Doom's long burst is the whole byte, not fire", doom(),
         [](auto& b, auto&) { doomOf(b).doomButtons = doomLongBurstValue; }, 7, lit(doomSignals, "long burst")},
        // The wheel mode the driver runs in now, and the counts.
        {"default wheel mode", heretic(), nullptr, 10, " Wheel mode    default: its own two signals"},
        {"flight", flight, nullptr, 10, " Wheel mode    flight"},
        {"weapons, as a burst left it", heretic(), [](auto& b, auto&) { b.weaponsWheel = 1; }, 10,
         " Wheel mode    weapons"},
        {"test", tuned, nullptr, 10, " Wheel mode    test: the wheel moves the look"},
        {"Doom", doom(), nullptr, 10, " Wheel mode    weapons, in Doom"},
        {"presses", heretic(),
         [](auto&, auto& c) {
             // The counts are in the order left, right, middle. Three different numbers make an
             // exchange of two buttons visible.
             c.presses[0] = 3;
             c.presses[1] = 12;
             c.presses[2] = 1;
         },
         11, " Presses       left 3   right 12   middle 1"},
        {"wheel steps and bursts", heretic(),
         [](auto&, auto& c) {
             c.wheelUp = 4;
             c.wheelDown = 2;
             c.bursts = 2;
             // The presses of the last burst are a number of their own, not a sum over the bursts:
             // two bursts, and 6 presses in the second.
             c.lastBurstPresses = 6;
         },
         12, " Wheel steps   up 4   down 2             Bursts 2, the last of 6 presses"},
        // The mouse driver.
        {"a wheel", heretic(), nullptr, 14, " Mouse driver  wheel extension yes"},
        {"no wheel", heretic(), [](auto& b, auto&) { b.wheelPresent = 0; }, 14,
         " Mouse driver  wheel extension no: the wheel does nothing here (section 12)"},
        {"nothing came yet", heretic(), nullptr, 15, "               motion none yet: move the mouse, click its buttons"},
        {"buttons without motion", heretic(), [](auto&, auto& c) { c.buttonsSeen = 1; }, 15,
         "               motion none yet, though the buttons arrive:"},
        {"the capture hint", heretic(), [](auto&, auto& c) { c.buttonsSeen = 1; }, 16,
         "               DOSBox passes motion only while it holds the mouse: Ctrl+F10"},
        {"motion", heretic(),
         [](auto&, auto& c) {
             c.buttonsSeen = 1;
             // Motion decides this row: once it is seen, the text is the same whether buttons came
             // or not. The hint on row 16 needs buttons without motion, so a player who has
             // touched nothing yet does not get it.
             c.motionSeen = 1;
         },
         15, "               motion arrives"},
        {"no hint once motion came", heretic(), [](auto&, auto& c) { c.motionSeen = 1; }, 16, ""},
        // The settings, the keys that do something, and the two lines.
        {"settings", tuned, nullptr, 18, " Settings      sensitivity 23   non-linear   always run on   look step x2"},
        {"Doom settings", doom(), nullptr, 18, " Settings      sensitivity 10   Doom"},
        {"Heretic keys", heretic(), nullptr, 21, "               D Doom   M look step   C clear counts   Esc end"},
        {"Doom keys", doom(), nullptr, 20, " Keys          + - sensitivity   D Heretic"},
        {"Heretic's game line", heretic(), nullptr, 23, " Game line     HERETIC -nomouse -externdriver 35340"},
        {"Doom's game line", doom(), nullptr, 23, " Game line     DOOM -nomouse -control 35340"},
        {"the WHLDRV line", tuned, nullptr, 24, " WHLDRV line   WHLDRV -s23 -n -a -t -m2"},
        {"the title", heretic(), nullptr, 0,
         " WHLTEST   WHLDRV on vector 0x60, memory block 35340                    call 70"},
    };
    // A failed comparison does not end the loop, so one run reports every wrong row by the name of
    // its case.
    for (const Case& c : cases)
        EXPECT_EQ(show(c.options, c.state).rows[c.row], c.expected) << c.name;
}

TEST(TestScreen, OtherCopiesAreNamed) {
    ControlBlock block = installedBlock(heretic());
    SessionCounts counts = {};
    const DriverOptions settings = settingsOf(block);
    // Two copies with a gap between their vectors, so the row has to take the numbers from the
    // list and cannot count them up from the first. Vectors are shown in hexadecimal and blocks in
    // decimal.
    const LoadedCopy others[] = {{0x61, 41120}, {0x63, 52000}};
    const ScreenFacts facts = {{0x60, 35340}, others, 2, 1, &counts, &settings};
    SignalGlow glow = {};
    TextScreen screen;
    composeTestScreen(block, facts, plainPalette, glow, screen);
    char text[screenColumns + 1];
    rowText(screen, 1, text);
    EXPECT_STREQ(text, " Also loaded: vector 0x61 (block 41120), vector 0x63 (block 52000)");
}

// The attribute of the first character of a signal's name.
uint8_t attributeOf(const Shown& shown, uint8_t row, const std::string& name) {
    // The search minds capitals: a signal that is set has to be asked for as "FIRE", one that is
    // unset or only glows as "fire". Only trailing blanks are cut from a row, so a position in the
    // text is also the column on the screen.
    const size_t at = shown.rows[row].find(name);
    // A cell has the character in its low byte and the attribute in its high byte. The 0 for a
    // name that is not found equals none of the plain palette's attributes, so the comparison
    // fails.
    return at == std::string::npos ? 0 : uint8_t(shown.screen.cells[row * screenColumns + at] >> 8);
}

// A signal of one call is lit in that call, and stays bright for nine more,
// in colour and on a plain display alike; the text says [FIRE] only while
// it is set.
TEST(TestScreen, SignalsGlowAQuarterOfASecond) {
    // One glow for all eleven screens. The call number in the facts stays at 70 throughout, so it
    // is the composing itself that counts the glow down: composing twice for one call would halve
    // the time a signal stays bright.
    SignalGlow glow = {};
    const State fire = [](auto& b, auto&) { hereticOf(b).hereticButtons = leftButtonBit; };
    Shown shown = show(heretic(), fire, &glow);
    EXPECT_EQ(attributeOf(shown, 7, "FIRE"), plainPalette.lit);
    EXPECT_EQ(attributeOf(shown, 7, "strafe"), plainPalette.label);
    // With the call that set the signal this makes ten calls, about 0.29 seconds at 35 calls a
    // second.
    for (int later = 1; later <= 9; ++later) {
        shown = show(heretic(), nullptr, &glow);
        EXPECT_EQ(attributeOf(shown, 7, "fire"), plainPalette.glow) << later;
        EXPECT_EQ(shown.rows[7], hereticSignalsA) << later;
    }
    // The tenth call after the signal: the glow has run out and the name looks like one that was
    // never set.
    shown = show(heretic(), nullptr, &glow);
    EXPECT_EQ(attributeOf(shown, 7, "fire"), plainPalette.label);
}

TEST(TestScreen, PalettesLightWhatTheyShow) {
    for (const Palette* palette : {&colourPalette, &plainPalette}) {
        // `label` is what an unlit name has, so the three states of a signal, set, glowing and
        // unset, have to differ from each other in both palettes.
        EXPECT_NE(palette->lit, palette->label);
        EXPECT_NE(palette->glow, palette->label);
        EXPECT_NE(palette->glow, palette->lit);
    }
    // A monochrome display knows normal, bright and reverse only.
    for (uint8_t attribute : {plainPalette.title, plainPalette.label, plainPalette.value, plainPalette.bar,
                              plainPalette.lit, plainPalette.glow, plainPalette.hint, plainPalette.command})
        EXPECT_TRUE(attribute == 0x07 || attribute == 0x0F || attribute == 0x70) << int(attribute);
}

// The screen that the player's guide shows, composed from the state it
// describes: Heretic with the wheel for flight, the left and middle buttons
// held, the mouse moving right and a little up.
TEST(TestScreen, TheGuideShowsItAsItIs) {
    DriverOptions flight;
    flight.flightWheel = 1;
    ControlBlock block = installedBlock(flight);
    block.initialised = 1;
    block.weaponIndex = 1;
    HereticTicCommand& command = block.ticCommand.heretic;
    command.hereticHorizontal = -80;
    command.hereticLook = 12;
    // The held middle button shows as the ramp, 3 of its 8 cells, while the buttons below hold the
    // left one only.
    command.hereticHoldRamp = -1536;
    command.hereticButtons = leftButtonBit;
    SessionCounts counts = {};
    counts.presses[0] = 3;
    counts.presses[1] = 7;
    counts.presses[2] = 1;
    counts.wheelUp = 4;
    counts.wheelDown = 2;
    counts.bursts = 2;
    counts.lastBurstPresses = 3;
    counts.motionSeen = 1;
    counts.buttonsSeen = 1;
    const DriverOptions settings = settingsOf(block);
    // No other copies, so the list may be null with a count of 0. The block 20940, the call 1234
    // and the counts above are printed in the guide: change one here and the guide has to change
    // with it.
    const ScreenFacts facts = {{0x60, 20940}, nullptr, 0, 1234, &counts, &settings};
    // Nothing glows from earlier calls, and the guide is compared as text only, so attributes play
    // no part here.
    SignalGlow glow = {};
    TextScreen screen;
    composeTestScreen(block, facts, plainPalette, glow, screen);
    std::vector<std::string> composed;
    for (uint8_t row = 0; row < screenRows; ++row) {
        char text[screenColumns + 1];
        rowText(screen, row, text);
        composed.push_back(text);
    }

    std::string guide;
    ASSERT_TRUE(readFile(PLAYERS_GUIDE, guide)) << PLAYERS_GUIDE;
    // The screen stands between two rules of dashes in the section.
    const std::string rule(79, '-');
    // The search for the rules starts at the section's heading, so that rules of dashes earlier in
    // the guide are not taken for the screen's.
    const size_t section = guide.find("TRYING AND TUNING THE DRIVER\n");
    const size_t first = guide.find("\n" + rule + "\n", section);
    // Starting one character further on keeps the search from finding the first rule again.
    const size_t last = guide.find("\n" + rule + "\n", first + 1);
    // This has to come before the text is cut out: if the first rule is missing, first + 1 wraps
    // around to 0 and `last` may still be found, so all three are checked.
    ASSERT_TRUE(section != std::string::npos && first != std::string::npos && last != std::string::npos);
    // The text starts after the rule and its two line ends, 81 characters past `first`, and
    // includes the line end at `last`, which closes the bottom row. Empty rows count, so the guide
    // has to show all rows of the screen, with no blanks at their ends.
    const std::vector<std::string> shown = linesOf(guide.substr(first + rule.size() + 2, last - first - rule.size() - 1));
    EXPECT_EQ(shown, composed);
}

// The screen's hint without a wheel names the guide's section on emulators
// and mouse drivers by its number.
TEST(TestScreen, TheWheelHintNamesTheGuidesSection) {
    const std::string hint = show(heretic(), [](auto& b, auto&) { b.wheelPresent = 0; }).rows[14];
    const size_t at = hint.find("(section ");
    ASSERT_NE(at, std::string::npos) << hint;
    // The 9 is the length of "(section ", and the number runs up to the bracket: "12" from
    // "(section 12)".
    const std::string number = hint.substr(at + 9, hint.find(')', at) - at - 9);
    std::string guide;
    ASSERT_TRUE(readFile(PLAYERS_GUIDE, guide)) << PLAYERS_GUIDE;
    // The line end before the number ties it to the start of a line. Without it a hint that says 2
    // would also match the heading of section 12.
    EXPECT_NE(guide.find("\n" + number + ". EMULATORS AND MOUSE DRIVERS\n"), std::string::npos) << hint;
}

}  // namespace

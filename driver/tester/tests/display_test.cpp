// The display: the screen is drawn where the display's text mode keeps it,
// in colour or plain, the cursor hidden meanwhile; at the end the screen and
// the cursor are as before, and the /S file holds the last screen's text.
#include <gtest/gtest.h>

#include "test_screen.h"
#include "tester_run.h"

namespace {

const uint32_t colourScreen = 0xB8000;
const uint32_t monochromeScreen = 0xB0000;

// What the screen showed before the run: a pattern of its own.
void fillScreens() {
    for (uint32_t i = 0; i < 4000; ++i) {
        machine().writeByte(colourScreen + i, uint8_t(i % 2 ? 0x17 : 'a' + i % 26));
        machine().writeByte(monochromeScreen + i, uint8_t(i % 2 ? 0x07 : 'A' + i % 26));
    }
}

std::vector<uint16_t> cellsOf(const uint16_t* cells) {
    return std::vector<uint16_t>(cells, cells + 2000);
}

uint8_t attributeAt(const uint16_t* cells, int row, int column) {
    return uint8_t(cells[row * 80 + column] >> 8);
}

TEST(TesterDisplay, TextModes) {
    struct Case {
        uint8_t mode;
        bool monochromeMemory;
        const Palette* palette;
    };
    const Case cases[] = {
        {3, false, &colourPalette},
        {2, false, &plainPalette},  // 80 columns in shades of grey
        {7, true, &plainPalette},
    };
    for (const Case& c : cases) {
        installSimulatedDriver(DriverOptions{});
        machine().setVideoMode(c.mode);
        fillScreens();
        TesterSnapshot before;
        for (uint32_t i = 0; i < 2000; ++i) {
            before.colourMemory[i] = uint16_t(machine().readByte(colourScreen + 2 * i) |
                                              machine().readByte(colourScreen + 2 * i + 1) << 8);
            before.monochromeMemory[i] = uint16_t(machine().readByte(monochromeScreen + 2 * i) |
                                                  machine().readByte(monochromeScreen + 2 * i + 1) << 8);
        }
        const TesterRun run = runTester({"WHLTEST", "/N:3", "/S:S.TXT"});
        const TesterSnapshot& s = run.machine;
        const uint16_t* shown = c.monochromeMemory ? s.shownMonochrome : s.shownColour;
        const uint16_t* other = c.monochromeMemory ? s.shownColour : s.shownMonochrome;
        const uint16_t* untouched = c.monochromeMemory ? before.colourMemory : before.monochromeMemory;
        EXPECT_EQ(rowsOf(shown)[0].rfind(" WHLTEST", 0), 0u) << int(c.mode);
        EXPECT_EQ(attributeAt(shown, 0, 0), c.palette->title) << int(c.mode);
        EXPECT_EQ(attributeAt(shown, 24, 0), c.palette->command) << int(c.mode);
        EXPECT_EQ(cellsOf(other), cellsOf(untouched)) << int(c.mode) << ": the other adapter's memory";
        EXPECT_EQ(s.shownCursorShape, 0x2000) << "hidden";
        // Afterwards: as before.
        EXPECT_EQ(cellsOf(s.colourMemory), cellsOf(before.colourMemory)) << int(c.mode);
        EXPECT_EQ(cellsOf(s.monochromeMemory), cellsOf(before.monochromeMemory)) << int(c.mode);
        EXPECT_EQ(s.cursorShape, 0x0607);
        EXPECT_EQ(s.videoMode, c.mode);
        EXPECT_EQ(s.faultCount, 0) << s.firstFault;
        // The /S file is the screen of the last call, which the display
        // showed after the call that the snapshot saw last.
        const std::vector<std::string> file = linesOf(run.screenFile);
        ASSERT_EQ(file.size(), 25u);
        EXPECT_EQ(file[0], " WHLTEST   WHLDRV on vector 0x60, memory block 131328                    call 3");
        EXPECT_EQ(rowsOf(shown)[0], " WHLTEST   WHLDRV on vector 0x60, memory block 131328                    call 2");
        for (int row = 1; row < 25; ++row)
            EXPECT_EQ(file[row], rowsOf(shown)[row]) << row;
    }
}

// A display in another mode (40 columns, graphics) gets the 80-column colour
// mode for the run and its own mode back at the end.
TEST(TesterDisplay, OtherModesAreChangedAndGivenBack) {
    for (uint8_t mode : {1, 0x13}) {
        installSimulatedDriver(DriverOptions{});
        machine().setVideoMode(mode);
        const TesterRun run = runTester({"WHLTEST", "/N:2"});
        const TesterSnapshot& s = run.machine;
        EXPECT_EQ(s.videoCalls[0], 0x0F00);
        EXPECT_EQ(s.videoCalls[1], 0x0003) << "the colour text mode for the run";
        EXPECT_EQ(attributeAt(s.shownColour, 0, 0), colourPalette.title);
        EXPECT_EQ(s.videoMode, mode);
        EXPECT_EQ(s.faultCount, 0) << s.firstFault;
    }
}

}  // namespace

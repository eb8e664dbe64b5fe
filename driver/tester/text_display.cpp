/*
 * Saves the text page in use and its cursor, hides the cursor, and copies whole composed screens
 * over that page until the saved one is put back. open() settles the address and page that show()
 * and close() rely on, so it comes first. The saved screen is a single buffer shared by the whole
 * file, so only one display can be open at a time.
 */
#include "text_display.h"

namespace {

const uint8_t colourTextMode = 3;
const uint8_t greyTextMode = 2;
const uint8_t monochromeMode = 7;
const uint16_t colourSegment = 0xB800;
const uint16_t monochromeSegment = 0xB000;
const uint16_t hiddenCursor = 0x2000;

// The screen as it was before, given back at the end.
TextScreen before;

}  // namespace

void TextDisplay::open() {
    const VideoState video = readVideoState();
    originalMode_ = video.mode;
    const bool eightyColumnText =
        video.columns == screenColumns &&
        (video.mode == colourTextMode || video.mode == greyTextMode || video.mode == monochromeMode);
    if (!eightyColumnText) {
        setVideoMode(colourTextMode);
        modeChanged_ = 1;
    }
    const uint8_t mode = modeChanged_ ? colourTextMode : video.mode;
    page_ = modeChanged_ ? 0 : video.page;
    colours_ = mode == colourTextMode;
    memory_ = FarPointer{modeChanged_ ? uint16_t(0) : activePageOffset(),
                         mode == monochromeMode ? monochromeSegment : colourSegment};
    cursor_ = readCursor(page_);
    copyFromFar(memory_, &before, sizeof before);
    setCursorShape(hiddenCursor);
}

void TextDisplay::show(const TextScreen& screen) {
    copyToFar(memory_, &screen, sizeof screen);
}

void TextDisplay::close() {
    // After a mode change `before` holds only what the new mode started with, so setting the
    // original mode is the whole restoration.
    if (modeChanged_) {
        setVideoMode(originalMode_);
        return;
    }
    copyToFar(memory_, &before, sizeof before);
    setCursorShape(cursor_.shape);
    setCursorPosition(page_, cursor_.position);
}

/*
 * Takes a run of the installer from its parsed options to a resident driver. The vector is chosen
 * and checked first, then the mouse driver; only then is the control block filled and its address
 * printed for the game. Hooking the vector comes last, together with closing the streams, so
 * everything to be printed must be out before that. A failed check prints to stderr and exits with
 * code 0 while the vector is still untouched. In response mode standard output gets nothing but
 * the game's parameters.
 */
#include "installation.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command_line.h"
#include "control_block.h"
#include "dos_mouse_calls.h"
#include "services.h"
#include "tic_interrupt.h"

namespace {

const uint16_t wheelQueryFunction = 0x0011;
const uint16_t wheelQueryAnswer = 0x574D;
// Offset in the PSP of the word that holds the segment of the program's environment.
const uint16_t environmentWordOffset = 0x2C;

// The record of the installer's own DOS and mouse calls.
Registers installerRegisters;

// The phrase follows the options rather than the mode that takes effect:
// with -d, -w still names the weapons wheel.
void printWheelLine(const DriverOptions& options) {
    fputs("Mouse wheel detected.", stdout);
    if (options.testMode && !options.doomMode)
        fputs(" Test mode.", stdout);
    else if (options.flightWheel && !options.doomMode)
        fputs(" Wheel controls flight.", stdout);
    else if (options.weaponsWheel)
        fputs(" Wheel controls weapons.", stdout);
    fputs("\n", stdout);
}

void printSettingsLine(const DriverOptions& options) {
    const bool heretic = !options.doomMode;
    printf("Sensitivity: %d", options.sensitivity);
    if (options.nonLinear && heretic)
        fputs(" (non linear)", stdout);
    // Runs after applyOptionDefaults, so a missing or refused -m arrives here as 5 and adds no
    // phrase.
    if ((options.lookStepMultiplier == 1 || options.lookStepMultiplier == 2) && heretic)
        fputs(". Modded look step", stdout);
    if (options.alwaysRun && heretic)
        fputs(". Always run on", stdout);
    fputs(".\n", stdout);
}

void printLaunchLine(const DriverOptions& options, int32_t blockAddress, uint8_t killBatchWritten) {
    const char* parameter = options.doomMode ? "control" : "externdriver";
    // Standard output is then meant to become the game's response file, so it carries bare
    // parameters, one to a line.
    if (options.responseMode) {
        printf("-nomouse\n-%s %ld\n", parameter, static_cast<long>(blockAddress));
        return;
    }
    printf("Memory block: %ld (%x:%x)\n", static_cast<long>(blockAddress), static_cast<unsigned>(dataSegment()),
           static_cast<unsigned>(dataOffsetOf(&controlBlock)));
    printf("%s -nomouse -%s %ld\n", options.doomMode ? "DOOM" : "HERETIC", parameter, static_cast<long>(blockAddress));
    if (killBatchWritten)
        fputs("then run KILLTSR to remove driver.\n", stdout);
}

}  // namespace

int32_t controlBlockAddress() {
    // Segment 0x1234 with offset 0x0100 gives 0x12440, printed in decimal as 74816; -u takes the
    // same number back.
    return static_cast<int32_t>(dataSegment()) * 16 + dataOffsetOf(&controlBlock);
}

void writeSettings(const DriverOptions& options, ControlBlock& block) {
    // At most one mode takes effect: Doom, then test, then flight, then weapons.
    block.doomMode = options.doomMode;
    // Each mode looks at the block fields already settled above it, so the order of these lines is
    // the priority. With -t -f -w, testMode becomes 1 and the other two stay 0.
    block.testMode = !block.doomMode && options.testMode;
    block.flightWheel = !block.doomMode && !block.testMode && options.flightWheel;
    block.weaponsWheel = !block.doomMode && !block.testMode && !block.flightWheel && options.weaponsWheel;
    // Needs applyOptionDefaults to have run: the cast keeps only the low 8 bits and would turn 300
    // into 44.
    block.sensitivity = static_cast<uint8_t>(options.sensitivity);
    // The Doom layout has no use for them.
    const uint8_t heretic = !options.doomMode;
    block.alwaysRun = heretic && options.alwaysRun;
    block.nonLinear = heretic && options.nonLinear;
    block.lookStepMultiplier = heretic ? static_cast<uint8_t>(options.lookStepMultiplier) : 0;
}

uint16_t findFreeVector() {
    for (uint16_t vector = firstDriverVector; vector <= lastDriverVector; ++vector)
        if (isVectorFree(vector))
            return vector;
    // 0 can stand for "none free" because it is no driver vector.
    return 0;
}

uint8_t isVectorFree(uint16_t vector) {
    const FarPointer stored = getInterruptVector(static_cast<uint8_t>(vector));
    // Only 0000:0000 counts as free; a vector that points at a bare IRET is taken.
    return stored.segment == 0 && stored.offset == 0;
}

uint8_t probeWheel() {
    // Cleared so that the answer cannot come from an earlier call. A mouse driver that leaves the
    // registers alone returns AX as 0x0011, which reads as no wheel. The low bit of CX must be set
    // as well as the answer in AX.
    memset(&installerRegisters, 0, sizeof installerRegisters);
    installerRegisters.ax = wheelQueryFunction;
    callMouse(installerRegisters);
    return installerRegisters.ax == wheelQueryAnswer && (installerRegisters.cx & 1) != 0;
}

void printDriverBanner(uint16_t vector, uint8_t removal, uint8_t quiet) {
    if (quiet)
        return;
    printf("%s Driver\n", removal ? "Removing" : "Initializing");
    printf("Vector 0x%x\n", static_cast<unsigned>(vector));
}

uint8_t writeKillBatch(char** arguments, int32_t blockAddress) {
    // The program as DOS gave its path: KILLTSR.BAT is run from the folder it
    // is written in, which is seldom the program's own.
    const char* program = arguments[0] != nullptr ? arguments[0] : "";
    FILE* batch = fopen("KILLTSR.BAT", "wt");
    bool written =
        batch != nullptr && fprintf(batch, "@ECHO OFF\n%s /u %ld\n", program, static_cast<long>(blockAddress)) > 0;
    // Buffered text may reach the disk only here, so a full disk can show up at the close even
    // after fprintf succeeded. A failure costs the batch file and the KILLTSR line, not the
    // installation.
    if (batch != nullptr && fclose(batch) != 0)
        written = false;
    if (!written)
        fputs("Unable to write KILLTSR.BAT\n", stderr);
    return written;
}

void goResident(uint16_t vector) {
    setInterruptVector(static_cast<uint8_t>(vector), codeAddressOf(ticInterruptEntry), installerRegisters);
    // Up to the control block's last byte, which ends the resident part.
    const uint16_t paragraphs = residentParagraphs();
    // Closing flushes redirected output and gives the handles back; DOS does not close them for a
    // program that stays resident.
    fclose(stdin);
    fclose(stdout);
    fclose(stderr);
    uint16_t environment = 0;
    // FarPointer takes the offset first, then the segment. The environment is a memory block of
    // its own and would otherwise stay allocated as long as the driver does.
    copyFromFar(FarPointer{environmentWordOffset, pspSegment()}, &environment, sizeof environment);
    freeMemoryBlock(environment, installerRegisters);
    stayResident(0, paragraphs);
}

void installDriver(DriverOptions& options, char** arguments) {
    if (options.vector == 0)
        options.vector = findFreeVector();
    if (options.vector == 0) {
        fputs("Unable to locate a free vector from (0x60-0x67)\n", stderr);
        exit(0);
    }
    // Must come before isVectorFree, which looks at the low byte only: 0x160 would be tested as
    // 0x60.
    if (!isDriverVector(options.vector)) {
        printDriverBanner(options.vector, 0, options.responseMode);
        fprintf(stderr, "Vector 0x%x not in (0x60-0x67)\n", static_cast<unsigned>(options.vector));
        exit(0);
    }
    printDriverBanner(options.vector, 0, options.responseMode);
    if (!isVectorFree(options.vector)) {
        fprintf(stderr, "Vector 0x%x not free\n", static_cast<unsigned>(options.vector));
        exit(0);
    }
    // Before the first INT 33h call: without a driver the probe would jump
    // into the vector table, or read its own registers back from a bare IRET.
    if (!isMouseDriverPresent()) {
        fputs("No mouse driver found\n", stderr);
        exit(0);
    }

    // Clears the block before the first field is set; a later memset would wipe the signature, the
    // vector and the wheel flag, which writeSettings does not set again.
    memset(&controlBlock, 0, sizeof controlBlock);
    static_assert(sizeof CONTROL_BLOCK_SIGNATURE == sizeof controlBlock.signature,
                  "the signature fills its field with its zero byte");
    memcpy(controlBlock.signature, CONTROL_BLOCK_SIGNATURE, sizeof controlBlock.signature);
    controlBlock.vector = options.vector;
    controlBlock.pspSegment = pspSegment();
    controlBlock.wheelPresent = probeWheel();
    if (controlBlock.wheelPresent && !options.responseMode)
        printWheelLine(options);
    // Applied before the settings are printed and stored, so both show the value in effect: -s80
    // prints 10 and stores 10.
    applyOptionDefaults(options);
    if (!options.responseMode)
        printSettingsLine(options);
    writeSettings(options, controlBlock);

    const int32_t blockAddress = controlBlockAddress();
    const uint8_t killBatchWritten = options.killBatch && writeKillBatch(arguments, blockAddress);
    printLaunchLine(options, blockAddress, killBatchWritten);
    goResident(options.vector);
}

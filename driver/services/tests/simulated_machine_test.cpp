// The simulated machine is the ground the resident and installer tests stand
// on, and they take a run without faults for a run without faults: these
// check that it notices what a real machine would punish.
#include <gtest/gtest.h>

#include "bios_calls.h"
#include "dos_mouse_calls.h"
#include "simulated_machine.h"

namespace {

void someRoutine() {}

TEST(SimulatedMachine, ResultsStoredIntoReleasedMemoryAreAFault) {
    machine().reset();
    Registers inData = {};
    machine().mapObject(&inData, sizeof inData, 0x0100);
    releaseOwnMemory(SimulatedMachine::programSegment);
    EXPECT_EQ(machine().freedSegments(), std::vector<uint16_t>{SimulatedMachine::programSegment});
    EXPECT_EQ(machine().dosCalls(), std::vector<uint16_t>{0x4900});
    EXPECT_TRUE(machine().faults().empty()) << "the release itself stores nothing";

    Registers outside = {};
    callMouse(outside);
    EXPECT_TRUE(machine().faults().empty()) << "a record outside the released block";
    callMouse(inData);
    EXPECT_EQ(machine().faults().size(), 1u) << "a record in the program's data went with the block";
}

TEST(SimulatedMachine, WhatARealMachineCouldNotAnswerIsAFault) {
    struct Case {
        const char* name;
        void (*call)();
    };
    const Case cases[] = {
        {"a vector holding 0000:0000", [] { invokeInterrupt(0x60); }},
        {"a vector holding an address where nothing was placed",
         [] {
             machine().setVector(0x61, FarPointer{0x0010, 0x9000});
             invokeInterrupt(0x61);
         }},
        {"an unknown DOS function",
         [] {
             Registers regs = {};
             regs.ax = 0x3000;  // the DOS version
             callInterrupt(dosInterruptNumber, regs);
         }},
        {"the address of a routine that was not placed", [] { codeAddressOf(someRoutine); }},
        {"the resident paragraphs of an image without a resident end", [] { residentParagraphs(); }},
        {"DOS's break exit to the handler DOS started the program with", [] { machine().takeBreakExit(); }},
    };
    for (const Case& c : cases) {
        machine().reset();
        c.call();
        EXPECT_EQ(machine().faults().size(), 1u) << c.name;
    }
}

// Ctrl-Break as the BIOS takes it, and DOS's break exit once the program
// has its own handler on it.
TEST(SimulatedMachine, Breaks) {
    machine().reset();
    machine().keyboard.typeText("ab");
    EXPECT_EQ(readBiosBreakFlag(), 0);
    machine().pressCtrlBreak();
    EXPECT_EQ(readBiosBreakFlag(), 1);
    const Keystroke waiting = peekKeystroke();
    EXPECT_EQ(waiting.waiting, 1);
    EXPECT_EQ(waiting.code, 0x0000);
    EXPECT_EQ(machine().keyboard.waiting(), 1u) << "the keys before it are gone";

    EXPECT_EQ(breakExitTaken(), 0);
    Registers regs = {};
    setInterruptVector(0x23, codeAddressOf(noteBreakExit), regs);
    machine().takeBreakExit();
    EXPECT_EQ(breakExitTaken(), 1);
    EXPECT_TRUE(machine().faults().empty()) << machine().faults()[0];
}

}  // namespace

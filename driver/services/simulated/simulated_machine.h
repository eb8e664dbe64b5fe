// The machine under the host tests: services.h implemented over a simulated
// real-mode PC with DOS and an INT 33h mouse driver. It is one global object,
// machine(); start every test with machine().reset(), and then load the
// program into it as the test needs (the driver's tests have a fixture that
// does it):
//
//   machine().reset();                           // fresh IVT, memory, mouse, logs
//   machine().mapObject(&data, sizeof data, 0x100); // the program's data
//   machine().placeRoutine(entry, {0x180, 0x2000}); // a routine a vector may lead to
//   machine().setResidentEnd(0x15A);             // what INT 21h 31h would keep
//   machine().setVector(0x60, {0x1234, 0xC000}); // occupy a vector
//   machine().mouse.press(rightButton, 2);       // script the next poll
//   machine().mouse.move(10, -3);
//   machine().mouse.reportWheel(true);           // INT 33h 11h answers 574Dh
//   try { installDriver(...); }
//   catch (const SimulatedStayResident& end) {  // INT 21h 31h ends the program
//       // end.returnCode, end.paragraphs
//   }
//   invokeInterrupt(0x60);                       // runs what the vector leads to
//   EXPECT_TRUE(machine().faults().empty());     // no call went astray
//
// Memory: a 1 MiB image reached by copyFromFar/copyToFar. The interrupt vector
// table lies at 0000:0000 in it. The program segment prefix is at
// programSegment, which is also dataSegment(); its word at 2Ch names the
// environment block. Host objects can be mapped into the data segment, so
// that a far copy at an object's linear address reaches the host object.
//
// INT 21h: 25h and 35h set and get vectors in the table; 49h frees a block
// (only programSegment and environmentSegment exist; anything else fails with
// carry set and AX = 9); 31h records AL and DX and throws
// SimulatedStayResident. Any other function is a fault. Once programSegment
// is freed, the mapped objects are DOS's: callInterrupt storing results into a
// record among them is a fault.
// INT 33h: see SimulatedMouse, while vector 33h holds the address reset()
// put there. Every call is logged.
// INT 16h: see SimulatedKeyboard. INT 10h: functions 00h (set mode, which
// clears the text screen), 01h, 02h and 03h (the cursor's shape and position)
// and 0Fh (mode 3, 80 columns, page 0 unless setVideoMode said otherwise).
// Ports 40h and 43h: channel 0 of the system timer, in mode 3 as the BIOS
// programs it (or mode 2), with its latch and read-back commands; any other
// port or command is a fault. Its clock runs only while a program watches
// it: every port access takes clocksPerPortAccess() timer clocks, and
// advanceClock() adds more; the BIOS tick count at 0040:006Ch follows it, one
// tick per 65536 clocks.
// Breaks: pressCtrlBreak() does what the BIOS does on Ctrl-Break (the break
// flag at 0040:0071h, the keystroke 0000h in an emptied buffer), and
// takeBreakExit() what DOS does when it notices a break during a call: it
// raises INT 23h. reset() points that vector at DOS's own handler, which
// would end the program there: a fault. noteBreakExit lies at an address of
// its own, for codeAddressOf.
// Any other interrupt goes through the vector table: an address given to
// placeRoutine() runs that routine, one given to installHandler() runs that
// host handler, an IRET instruction (CFh) returns the registers as they came,
// and anything else (0000:0000 included) is recorded as a fault and returns
// at once.
#pragma once
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services.h"

// Thrown by INT 21h function 31h: the simulated program has ended and stays
// resident.
struct SimulatedStayResident {
    uint8_t returnCode;
    uint16_t paragraphs;
};

enum MouseButton : uint8_t { leftButton = 0, rightButton = 1, middleButton = 2 };

struct MouseCall {
    uint16_t ax;
    uint16_t bx;
    bool operator==(const MouseCall& other) const { return ax == other.ax && bx == other.bx; }
};

// A scripted INT 33h driver. Presses, wheel steps and motion accumulate until
// the call that reads them, which resets them, as a real driver's counters do:
//   function 05h, BX = 0/1/2: BX = presses of that button, AX = buttons down;
//   function 05h, BX = FFFFh: with the wheel extension, BX = wheel steps
//   (as a signed word, or in BL alone after answerWheelInLowByte(true)) and
//   AX = buttons down; without it, as any BX above 2, the highest button's
//   answer: the middle presses, which the call resets (DOSBox's own driver
//   does so);
//   function 0Bh: CX, DX = horizontal and vertical mickeys;
//   function 11h: AX, CX as set by answerWheelQuery (default: registers left
//   as they came, like a driver without the wheel extension).
// The extension is there from reportWheel(true) to reportWheel(false).
// Other functions are logged and change nothing.
class SimulatedMouse {
public:
    void press(MouseButton button, uint16_t count = 1);
    // Buttons down from now on: bit 0 left, bit 1 right, bit 2 middle.
    void hold(uint16_t buttons) { buttonsDown_ = buttons; }
    void turnWheel(int16_t steps) { wheel_ = int16_t(wheel_ + steps); }
    void move(int16_t dx, int16_t dy);
    void reportWheel(bool present);
    // The wheel poll answers the count's low byte with BH = 0, so that it
    // wraps at 8 bits (-3 reads 00FDh), as DOSBox-X's driver does.
    void answerWheelInLowByte(bool lowByte) { wheelInLowByte_ = lowByte; }
    void answerWheelQuery(uint16_t ax, uint16_t cx);
    // Every INT 33h call in order, with the ax and bx it was given.
    const std::vector<MouseCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    void serve(Registers& regs);

private:
    uint16_t presses_[3] = {};
    uint16_t buttonsDown_ = 0;
    int16_t wheel_ = 0;
    int16_t motionX_ = 0;
    int16_t motionY_ = 0;
    bool wheelExtension_ = false;
    bool wheelInLowByte_ = false;
    bool answersWheelQuery_ = false;
    uint16_t wheelQueryAx_ = 0;
    uint16_t wheelQueryCx_ = 0;
    std::vector<MouseCall> calls_;
};

// A scripted BIOS keyboard: keystrokes typed wait in order until INT 16h
// 00h takes them; 01h shows the next one (zero flag clear) or none (set).
class SimulatedKeyboard {
public:
    // `keystroke`: the scan code in the high byte, the character in the low.
    void type(uint16_t keystroke) { waiting_.push_back(keystroke); }
    void typeText(const std::string& characters);
    size_t waiting() const { return waiting_.size() - next_; }
    // Drops every keystroke that waits.
    void empty() { next_ = waiting_.size(); }
    void serve(Registers& regs);

private:
    std::vector<uint16_t> waiting_;
    size_t next_ = 0;
};

class SimulatedMachine {
public:
    static constexpr uint16_t programSegment = 0x2000;
    static constexpr uint16_t environmentSegment = 0x1F00;

    SimulatedMachine() { reset(); }
    void reset();

    FarPointer vector(uint8_t number) const;
    void setVector(uint8_t number, FarPointer address);

    // Maps `size` bytes of a host object at `offset` in the data segment.
    void mapObject(void* object, uint16_t size, uint16_t offset);
    // A host routine that answers when a vector holding `address` is invoked.
    void installHandler(FarPointer address, std::function<void(Registers&)> handler);
    // One of the program's routines lies at `address`: codeAddressOf(routine)
    // gives it, and a vector holding it runs the routine.
    void placeRoutine(void (*routine)(), FarPointer address);
    FarPointer addressOf(void (*routine)());
    // The resident part ends before `offset` in the data segment; until this
    // is set, residentParagraphs() is a fault.
    void setResidentEnd(uint16_t offset) { residentEnd_ = offset; }
    uint16_t residentParagraphs();

    bool isAllocated(uint16_t segment) const;
    // Segments that INT 21h 49h freed, and those it refused, in call order.
    const std::vector<uint16_t>& freedSegments() const { return freed_; }
    const std::vector<uint16_t>& refusedFrees() const { return refusedFrees_; }
    // Every INT 21h call, with the ax it was given.
    const std::vector<uint16_t>& dosCalls() const { return dosCalls_; }
    // Calls that no real machine would have answered: invoked vectors that
    // lead nowhere, unknown DOS functions, unmapped objects.
    const std::vector<std::string>& faults() const { return faults_; }
    void fault(const std::string& what) { faults_.push_back(what); }

    // The system timer's clock, in timer clocks (1193182 a second) since
    // reset(), and the BIOS ticks it started from.
    uint64_t clockNow() const { return clock_; }
    void advanceClock(uint64_t clocks);
    void setClocksPerPortAccess(uint32_t clocks) { clocksPerPortAccess_ = clocks; }
    uint32_t clocksPerPortAccess() const { return clocksPerPortAccess_; }
    void setStartTicks(uint32_t ticks);
    // 3 (square wave, as the BIOS sets it: the count runs down twice a tick)
    // or 2 (rate generator: once a tick).
    void setTimerMode(uint8_t mode) { timerMode_ = mode; }
    uint8_t readPort(uint16_t port);
    void writePort(uint16_t port, uint8_t value);

    // The video BIOS: the mode INT 10h 0Fh reports, and the cursor.
    void setVideoMode(uint8_t mode) { videoMode_ = mode; }
    uint8_t videoMode() const { return videoMode_; }
    uint16_t cursorShape() const { return cursorShape_; }
    uint16_t cursorPosition() const { return cursorPosition_; }
    // Every INT 10h call, with the ax it was given.
    const std::vector<uint16_t>& videoCalls() const { return videoCalls_; }

    void pressCtrlBreak();
    void takeBreakExit();

    uint8_t readByte(uint32_t linear) const;
    void writeByte(uint32_t linear, uint8_t value);
    uint16_t dataOffset(const void* object);
    // True for a mapped host object once INT 21h 49h has freed the program's
    // block, which holds the data segment.
    bool inReleasedMemory(const void* object) const;
    void interrupt(uint8_t number, Registers& regs);

    SimulatedMouse mouse;
    SimulatedKeyboard keyboard;

private:
    struct Mapping {
        uint8_t* object;
        uint16_t size;
        uint32_t linear;
    };
    void serveDos(Registers& regs);
    void serveVideo(Registers& regs);
    void writeBiosTicks();
    uint16_t timerCount() const;
    uint8_t timerStatus() const;
    uint8_t* mapped(uint32_t linear) const;

    std::vector<uint8_t> memory_;
    std::vector<Mapping> mappings_;
    std::map<uint32_t, std::function<void(Registers&)>> handlers_;
    std::map<void (*)(), FarPointer> routines_;
    uint16_t residentEnd_ = 0;
    std::vector<uint16_t> allocated_;
    std::vector<uint16_t> freed_;
    std::vector<uint16_t> refusedFrees_;
    std::vector<uint16_t> dosCalls_;
    std::vector<std::string> faults_;
    uint64_t clock_ = 0;
    uint32_t startTicks_ = 0;
    uint32_t clocksPerPortAccess_ = 0;
    uint8_t timerMode_ = 3;
    std::vector<uint8_t> timerLatch_;  // bytes port 40h gives next, in order
    uint8_t videoMode_ = 3;
    uint16_t cursorShape_ = 0;
    uint16_t cursorPosition_ = 0;
    std::vector<uint16_t> videoCalls_;
};

SimulatedMachine& machine();

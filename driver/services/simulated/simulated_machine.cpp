/*
 * Plays the part of a real-mode PC for the host tests: the functions declared in services.h stand
 * at the end and hand their work to the single object that machine() returns. callInterrupt goes
 * to interrupt(), which serves DOS, video, keyboard and mouse calls itself or follows the vector
 * table kept in the byte image. Memory goes through readByte and writeByte, which turn to a host
 * object where one is mapped. All of this state outlives a test, so reset() comes first, then
 * mappings, routines and vectors. A call that cannot be answered is noted as a fault and returns,
 * whereas INT 21h 31h leaves by an exception.
 */
#include "simulated_machine.h"

#include <algorithm>
#include <cstdio>

#include "bios_calls.h"
#include "dos_mouse_calls.h"

namespace {

const uint32_t memorySize = 1u << 20;
const uint16_t environmentWordOffset = 0x2C;
const uint16_t invalidBlockError = 9;
// Where the simulated DOS and mouse driver "live", so that their vectors are
// taken.
const FarPointer dosEntry = {0x1460, 0x0070};
const FarPointer mouseEntry = {0x0200, 0xC800};
const FarPointer dosBreakExit = {0x1500, 0x0070};
const FarPointer programBreakExit = {0x0190, SimulatedMachine::programSegment};
const uint8_t breakExitInterrupt = 0x23;
const uint32_t biosBreakFlagAddress = 0x471;
const uint8_t ctrlBreakSeen = 0x80;
const uint16_t ctrlBreakKeystroke = 0x0000;
const uint8_t iretInstruction = 0xCF;
const uint32_t biosTicksAddress = 0x46C;
const uint32_t clocksPerTick = 65536;
const uint16_t timerChannel0Port = 0x40;
const uint16_t timerCommandPort = 0x43;
const uint16_t textScreenBytes = 4000;

// Segment times 16 plus offset, wrapped at 1 MiB: 2000:0100 gives 20100h, and FFFF:0010 wraps to
// 0. Different pairs can name the same byte.
uint32_t linearOf(FarPointer address) {
    return (uint32_t(address.segment) * 16 + address.offset) & (memorySize - 1);
}

bool sameAddress(FarPointer a, FarPointer b) {
    return a.segment == b.segment && a.offset == b.offset;
}

// What the program's break exit noted since reset().
uint8_t breakExitFlag = 0;

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", unsigned(value));
    return text;
}

}  // namespace

void SimulatedMouse::press(MouseButton button, uint16_t count) {
    presses_[button] = uint16_t(presses_[button] + count);
}

void SimulatedMouse::move(int16_t dx, int16_t dy) {
    motionX_ = int16_t(motionX_ + dx);
    motionY_ = int16_t(motionY_ + dy);
}

void SimulatedMouse::reportWheel(bool present) {
    wheelExtension_ = present;
    if (present)
        answerWheelQuery(0x574D, 0x0001);
    else
        answersWheelQuery_ = false;
}

// Sets only the answer to function 11h. The wheel poll depends on wheelExtension_, so a test can
// have a driver claim a wheel and yet not deliver its steps.
void SimulatedMouse::answerWheelQuery(uint16_t ax, uint16_t cx) {
    answersWheelQuery_ = true;
    wheelQueryAx_ = ax;
    wheelQueryCx_ = cx;
}

void SimulatedMouse::serve(Registers& regs) {
    // Logged before the switch, which overwrites AX and BX with the answers.
    calls_.push_back(MouseCall{regs.ax, regs.bx});
    switch (regs.ax) {
    case 0x05:
        if (regs.bx == 0xFFFF && wheelExtension_) {
            // With -3 steps pending, BX becomes FFFDh, or 00FDh in low-byte mode.
            regs.bx = wheelInLowByte_ ? uint8_t(wheel_) : uint16_t(wheel_);
            wheel_ = 0;
        } else {
            // Any BX above 1 is clamped to index 2, which keeps FFFFh inside the three-element
            // array. The reference makes the zeroing below reach the stored counter.
            uint16_t& count = presses_[regs.bx < middleButton ? regs.bx : uint16_t(middleButton)];
            regs.bx = count;
            count = 0;
        }
        regs.ax = buttonsDown_;
        regs.cx = 0;
        regs.dx = 0;
        break;
    case 0x0B:
        regs.cx = uint16_t(motionX_);
        regs.dx = uint16_t(motionY_);
        motionX_ = motionY_ = 0;
        break;
    case 0x11:
        if (answersWheelQuery_) {
            regs.ax = wheelQueryAx_;
            regs.cx = wheelQueryCx_;
        }
        break;
    default: break;
    }
}

void SimulatedKeyboard::typeText(const std::string& characters) {
    for (char c : characters)
        type(uint8_t(c));
}

// 01h only looks at the next keystroke and reports through the zero flag; 00h advances next_. A
// real BIOS would wait forever on an empty buffer, so here that is a fault and AX stays as it was.
void SimulatedKeyboard::serve(Registers& regs) {
    const bool waiting = next_ < waiting_.size();
    switch (regs.ax >> 8) {
    case 0x01:
        if (waiting) {
            regs.ax = waiting_[next_];
            regs.flags &= uint16_t(~zeroFlagBit);
        } else {
            regs.flags |= zeroFlagBit;
        }
        break;
    case 0x00:
        if (waiting)
            regs.ax = waiting_[next_++];
        else
            machine().fault("INT 16h 00h waits for a key that never comes");
        break;
    default: machine().fault("unknown keyboard function " + hex(regs.ax >> 8)); break;
    }
}

void SimulatedMachine::reset() {
    memory_.assign(memorySize, 0);
    // Mappings must go before the first writeByte below, or setting up vectors and the prefix
    // could write into host objects of the previous test.
    mappings_.clear();
    handlers_.clear();
    routines_.clear();
    residentEnd_ = 0;
    freed_.clear();
    refusedFrees_.clear();
    dosCalls_.clear();
    faults_.clear();
    mouse = SimulatedMouse();
    keyboard = SimulatedKeyboard();
    clock_ = 0;
    startTicks_ = 0;
    clocksPerPortAccess_ = 20;
    timerMode_ = 3;
    timerLatch_.clear();
    videoMode_ = 3;
    cursorShape_ = 0x0607;
    cursorPosition_ = 0;
    videoCalls_.clear();

    // The only two blocks INT 21h 49h will accept; each can be freed once.
    allocated_ = {programSegment, environmentSegment};
    setVector(dosInterruptNumber, dosEntry);
    setVector(mouseInterruptNumber, mouseEntry);
    setVector(breakExitInterrupt, dosBreakExit);
    // Ending the program cannot be simulated by returning, so reaching DOS's own break handler
    // counts as a fault.
    installHandler(dosBreakExit, [this](Registers&) { fault("DOS's break exit would have ended the program"); });
    breakExitFlag = 0;
    // Gives noteBreakExit an address for codeAddressOf, but vector 23h still leads to DOS's
    // handler until the program changes it.
    placeRoutine(noteBreakExit, programBreakExit);
    // A program segment prefix: INT 20h at its head, the environment segment
    // at 2Ch, and an environment holding one variable.
    const uint32_t psp = uint32_t(programSegment) * 16;
    writeByte(psp, 0xCD);
    writeByte(psp + 1, 0x20);
    writeByte(psp + environmentWordOffset, uint8_t(environmentSegment));
    writeByte(psp + environmentWordOffset + 1, uint8_t(environmentSegment >> 8));
    const char environment[] = "PATH=C:\\";
    // sizeof counts the string's closing zero. The byte after it is already zero from the cleared
    // image, and that second zero ends the environment block.
    for (uint32_t i = 0; i < sizeof environment; ++i)
        writeByte(uint32_t(environmentSegment) * 16 + i, uint8_t(environment[i]));
    writeBiosTicks();
}

void SimulatedMachine::advanceClock(uint64_t clocks) {
    clock_ += clocks;
    writeBiosTicks();
}

void SimulatedMachine::setStartTicks(uint32_t ticks) {
    startTicks_ = ticks;
    writeBiosTicks();
}

void SimulatedMachine::writeBiosTicks() {
    // Worked out afresh from the start value and the clock, not incremented: 131072 clocks after a
    // start of 10 give 12. A value written to the BIOS count by other means lasts only until the
    // next update.
    const uint32_t ticks = uint32_t(startTicks_ + clock_ / clocksPerTick);
    for (uint32_t i = 0; i < 4; ++i)
        writeByte(biosTicksAddress + i, uint8_t(ticks >> (8 * i)));
}

// Mode 3 counts down by 2 from 65536 twice a tick, the output high in the
// first half; mode 2 counts down by 1 once a tick. 65536 reads as 0.
uint16_t SimulatedMachine::timerCount() const {
    // At phase 1000, mode 2 reads 64536 and mode 3 reads 63536. Mode 3 reads 63536 again at phase
    // 33768, so the count alone does not tell which half of the tick it is; the output bit in
    // timerStatus does.
    const uint32_t phase = uint32_t(clock_ % clocksPerTick);
    if (timerMode_ == 2)
        return uint16_t(clocksPerTick - phase);
    return uint16_t(clocksPerTick - 2 * (phase % (clocksPerTick / 2)));
}

uint8_t SimulatedMachine::timerStatus() const {
    // Mode 3 gives B6h in the first half of a tick and 36h in the second; mode 2 gives B4h
    // throughout.
    const bool outputHigh = timerMode_ == 2 || clock_ % clocksPerTick < clocksPerTick / 2;
    // Low byte then high byte, the mode, binary counting.
    return uint8_t((outputHigh ? 0x80 : 0) | 0x30 | timerMode_ << 1);
}

void SimulatedMachine::writePort(uint16_t port, uint8_t value) {
    // The access takes its time first, so the latched count already includes the cost of the
    // command that latched it.
    advanceClock(clocksPerPortAccess_);
    if (port != timerCommandPort) {
        fault("write to port " + hex(port));
        return;
    }
    const uint16_t count = timerCount();
    switch (value) {
    case 0x00: timerLatch_ = {uint8_t(count), uint8_t(count >> 8)}; break;
    // Read-back puts the status ahead of the count, so port 40h must then be read three times
    // instead of twice. Either command replaces bytes not yet read.
    case 0xC2: timerLatch_ = {timerStatus(), uint8_t(count), uint8_t(count >> 8)}; break;
    // Anything else would reprogram the timer that the BIOS clock runs on.
    default: fault("timer command " + hex(value)); break;
    }
}

uint8_t SimulatedMachine::readPort(uint16_t port) {
    advanceClock(clocksPerPortAccess_);
    // Reads are served from the latch only, never from the running count; once its bytes are used
    // up, another read is a fault and yields FFh.
    if (port != timerChannel0Port || timerLatch_.empty()) {
        fault("read of port " + hex(port) + " without a latched value");
        return 0xFF;
    }
    const uint8_t value = timerLatch_.front();
    timerLatch_.erase(timerLatch_.begin());
    return value;
}

void SimulatedMachine::serveVideo(Registers& regs) {
    videoCalls_.push_back(regs.ax);
    switch (regs.ax >> 8) {
    case 0x00: {
        videoMode_ = uint8_t(regs.ax & 0x7F);
        // Mode 7 is the monochrome text mode, whose screen memory lies at B000:0000; the others
        // are cleared at B800:0000 as character and attribute pairs.
        const uint32_t screen = videoMode_ == 7 ? 0xB0000 : 0xB8000;
        for (uint32_t i = 0; i < textScreenBytes; i += 2) {
            writeByte(screen + i, ' ');
            writeByte(screen + i + 1, 0x07);
        }
        cursorPosition_ = 0;
        break;
    }
    case 0x01: cursorShape_ = regs.cx; break;
    case 0x02: cursorPosition_ = regs.dx; break;
    case 0x03:
        regs.cx = cursorShape_;
        regs.dx = cursorPosition_;
        break;
    case 0x0F:
        // Columns go in AH and the mode in AL, so mode 3 answers 5003h. Clearing BH reports page 0
        // and leaves BL alone.
        regs.ax = uint16_t((videoMode_ <= 1 ? 40 : 80) << 8 | videoMode_);
        regs.bx = uint16_t(regs.bx & 0x00FF);
        break;
    default: fault("unknown video function " + hex(regs.ax >> 8)); break;
    }
}

// Each entry is four bytes, offset word first, low bytes first; vector 33h lies at CCh. Since the
// table is ordinary memory, a copyToFar into segment 0 changes vectors as well.
FarPointer SimulatedMachine::vector(uint8_t number) const {
    const uint32_t at = uint32_t(number) * 4;
    return FarPointer{uint16_t(readByte(at) | readByte(at + 1) << 8),
                      uint16_t(readByte(at + 2) | readByte(at + 3) << 8)};
}

void SimulatedMachine::setVector(uint8_t number, FarPointer address) {
    const uint32_t at = uint32_t(number) * 4;
    writeByte(at, uint8_t(address.offset));
    writeByte(at + 1, uint8_t(address.offset >> 8));
    writeByte(at + 2, uint8_t(address.segment));
    writeByte(at + 3, uint8_t(address.segment >> 8));
}

// Keeps a bare pointer, so the object must outlive its use here, up to the next reset(). Bytes
// already in the image at that place are hidden, not copied into the object.
void SimulatedMachine::mapObject(void* object, uint16_t size, uint16_t offset) {
    mappings_.push_back(Mapping{static_cast<uint8_t*>(object), size, linearOf(FarPointer{offset, programSegment})});
}

void SimulatedMachine::installHandler(FarPointer address, std::function<void(Registers&)> handler) {
    // Keyed by linear address, so a vector written as 2019:0000 finds a handler installed at
    // 2000:0190. A second handler at the same address replaces the first.
    handlers_[linearOf(address)] = std::move(handler);
}

// Placing a routine again changes what addressOf gives, but the handler at its earlier address
// stays.
void SimulatedMachine::placeRoutine(void (*routine)(), FarPointer address) {
    routines_[routine] = address;
    installHandler(address, [routine](Registers&) { routine(); });
}

FarPointer SimulatedMachine::addressOf(void (*routine)()) {
    auto placed = routines_.find(routine);
    if (placed != routines_.end())
        return placed->second;
    fault("address asked of a routine that was not placed");
    return FarPointer{0, 0};
}

uint16_t SimulatedMachine::residentParagraphs() {
    if (residentEnd_ == 0)
        fault("resident paragraphs asked before the resident part's end was set");
    // The data segment is the program segment: its offsets count from the PSP.
    return uint16_t((residentEnd_ + 15) / 16);
}

bool SimulatedMachine::isAllocated(uint16_t segment) const {
    return std::find(allocated_.begin(), allocated_.end(), segment) != allocated_.end();
}

// Where mappings overlap, the earliest one wins. Null means that the byte belongs to the image.
uint8_t* SimulatedMachine::mapped(uint32_t linear) const {
    for (const Mapping& m : mappings_)
        if (linear >= m.linear && linear < m.linear + m.size)
            return m.object + (linear - m.linear);
    return nullptr;
}

void SimulatedMachine::pressCtrlBreak() {
    writeByte(biosBreakFlagAddress, uint8_t(readByte(biosBreakFlagAddress) | ctrlBreakSeen));
    // Emptying comes first, so that the break keystroke is the only one left waiting.
    keyboard.empty();
    keyboard.type(ctrlBreakKeystroke);
}

void SimulatedMachine::takeBreakExit() {
    Registers regs = {};
    interrupt(breakExitInterrupt, regs);
}

uint8_t SimulatedMachine::readByte(uint32_t linear) const {
    linear &= memorySize - 1;
    if (const uint8_t* host = mapped(linear))
        return *host;
    return memory_[linear];
}

void SimulatedMachine::writeByte(uint32_t linear, uint8_t value) {
    linear &= memorySize - 1;
    if (uint8_t* host = mapped(linear))
        *host = value;
    else
        memory_[linear] = value;
}

// An object outside the mappings, such as a test's local record, is never counted as released.
bool SimulatedMachine::inReleasedMemory(const void* object) const {
    // Every mapping lies in the data segment, which the program's block holds.
    const uint8_t* p = static_cast<const uint8_t*>(object);
    for (const Mapping& m : mappings_)
        if (p >= m.object && p < m.object + m.size)
            return !isAllocated(programSegment);
    return false;
}

uint16_t SimulatedMachine::dataOffset(const void* object) {
    const uint8_t* p = static_cast<const uint8_t*>(object);
    // Turns a host pointer back into an offset: 4 bytes into an object mapped at 100h gives 104h.
    for (const Mapping& m : mappings_)
        if (p >= m.object && p < m.object + m.size)
            return uint16_t(m.linear - uint32_t(programSegment) * 16 + (p - m.object));
    fault("offset asked of an object outside the data segment");
    return 0;
}

void SimulatedMachine::serveDos(Registers& regs) {
    dosCalls_.push_back(regs.ax);
    const uint8_t function = uint8_t(regs.ax >> 8);
    const uint8_t al = uint8_t(regs.ax);
    switch (function) {
    case 0x25: setVector(al, FarPointer{regs.dx, regs.ds}); break;
    case 0x35: {
        const FarPointer address = vector(al);
        regs.bx = address.offset;
        regs.es = address.segment;
        break;
    }
    case 0x49: {
        auto block = std::find(allocated_.begin(), allocated_.end(), regs.es);
        // A block already freed is no longer in the list, so freeing it twice is refused with
        // carry set and AX = 9.
        if (block == allocated_.end()) {
            refusedFrees_.push_back(regs.es);
            regs.ax = invalidBlockError;
            regs.flags |= carryFlagBit;
        } else {
            allocated_.erase(block);
            freed_.push_back(regs.es);
            regs.flags &= uint16_t(~carryFlagBit);
        }
        break;
    }
    // Leaves through interrupt() and callInterrupt without storing results, since the program does
    // not regain control after this call.
    case 0x31: throw SimulatedStayResident{al, regs.dx};
    default: fault("unknown DOS function " + hex(function)); break;
    }
}

// INT 21h, 10h and 16h are served whatever their vectors hold. The mouse is served only while
// vector 33h still holds mouseEntry exactly; otherwise the call goes to whatever the vector leads
// to, with a host handler taking precedence over the byte in memory.
void SimulatedMachine::interrupt(uint8_t number, Registers& regs) {
    if (number == dosInterruptNumber) {
        serveDos(regs);
        return;
    }
    if (number == videoInterruptNumber) {
        serveVideo(regs);
        return;
    }
    if (number == keyboardInterruptNumber) {
        keyboard.serve(regs);
        return;
    }
    const FarPointer target = vector(number);
    if (number == mouseInterruptNumber && sameAddress(target, mouseEntry)) {
        mouse.serve(regs);
        return;
    }
    auto handler = handlers_.find(linearOf(target));
    if (handler != handlers_.end()) {
        handler->second(regs);
        return;
    }
    if (readByte(linearOf(target)) == iretInstruction)
        return;  // the registers come back as they went in
    fault("INT " + hex(number) + " invoked with vector " + hex(target.segment) + ":" + hex(target.offset));
}

// Built on first use, its constructor calling reset(), and then shared by all callers.
SimulatedMachine& machine() {
    static SimulatedMachine theMachine;
    return theMachine;
}

void callInterrupt(uint8_t number, Registers& regs) {
    machine().interrupt(number, regs);
    // The real one stores the results into the record after the handler has
    // returned: into memory that is DOS's if the call released it.
    if (machine().inReleasedMemory(&regs))
        machine().fault("results stored into memory given back to DOS");
}

uint8_t isMouseDriverPresent() {
    const FarPointer handler = machine().vector(mouseInterruptNumber);
    if (handler.segment == 0 && handler.offset == 0)
        return 0;
    // After reset() the byte at mouseEntry is 0, not an IRET, so a driver counts as present.
    return machine().readByte(linearOf(handler)) != iretInstruction;
}

void noteBreakExit() {
    breakExitFlag = 1;
}

uint8_t breakExitTaken() {
    return breakExitFlag;
}

// Uses a local record, which is not mapped, so no result lands in the freed block. A refusal is
// not returned, but a test can see it in refusedFrees().
void releaseOwnMemory(uint16_t segment) {
    Registers regs = {};
    regs.ax = 0x4900;
    regs.es = segment;
    machine().interrupt(dosInterruptNumber, regs);
}

// The address grows linearly from the start, so a copy that passes offset FFFFh runs on into the
// following memory instead of wrapping within the segment.
void copyFromFar(FarPointer source, void* target, uint16_t count) {
    uint8_t* out = static_cast<uint8_t*>(target);
    for (uint16_t i = 0; i < count; ++i)
        out[i] = machine().readByte(linearOf(source) + i);
}

void copyToFar(FarPointer target, const void* source, uint16_t count) {
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < count; ++i)
        machine().writeByte(linearOf(target) + i, in[i]);
}

uint8_t readPort(uint16_t port) {
    return machine().readPort(port);
}
void writePort(uint16_t port, uint8_t value) {
    machine().writePort(port, value);
}

uint16_t pspSegment() {
    return SimulatedMachine::programSegment;
}
// Same segment as the prefix, which is why data offsets and the resident end both count from the
// PSP.
uint16_t dataSegment() {
    return SimulatedMachine::programSegment;
}
uint16_t dataOffsetOf(const void* object) {
    return machine().dataOffset(object);
}
FarPointer codeAddressOf(void (*routine)()) {
    return machine().addressOf(routine);
}
uint16_t residentParagraphs() {
    return machine().residentParagraphs();
}

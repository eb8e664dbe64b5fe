#include "simulated_run.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <sstream>

#include "command_line.h"
#include "installation.h"
#include "uninstall_client.h"

namespace {

SimulatedStayResident residentCall;
bool wentResident = false;

ResidentStandIn standInPlace;
uint16_t standInCalls = 0;
ControlBlock standInSaw[4];

// Goes through the machine byte by byte, because the address is one in simulated memory and not a
// host pointer.
ControlBlock readBlockAt(int32_t address)
{
    ControlBlock block;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&block);
    for (uint32_t i = 0; i < sizeof block; ++i)
        bytes[i] = machine().readByte(uint32_t(address) + i);
    return block;
}

void writeBlockAt(int32_t address, const ControlBlock& block)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (uint32_t i = 0; i < sizeof block; ++i)
        machine().writeByte(uint32_t(address) + i, bytes[i]);
}

// One call handles one step. With request 'U' it answers requestAck 'U'; when the next call finds
// ack and confirm both 'U', it sets requestResult and zeroes the vector.
void answerHandshake(Registers&)
{
    ControlBlock block = readBlockAt(standInPlace.address);
    // Only the first four calls are kept, but the count goes on, so surplus calls still show.
    if (standInCalls < 4)
        standInSaw[standInCalls] = block;
    ++standInCalls;
    const uint8_t request = block.request;
    const uint8_t ack = block.requestAck;
    const uint8_t confirm = block.requestConfirm;
    block.request = block.requestAck = block.requestConfirm = block.requestResult = 0;
    if (standInPlace.acknowledges) {
        if (ack != 0 && ack == confirm) {
            block.requestResult = uninstallRequest;
            machine().setVector(uint8_t(standInPlace.vector), FarPointer{0, 0});
        } else if (request != 0) {
            block.requestAck = request;
        }
    }
    writeBlockAt(standInPlace.address, block);
}

std::string takeSnapshot()
{
    MachineSnapshot s;
    // Counts must start at zero for the appending below, and unused array entries should read as
    // zero.
    memset(&s, 0, sizeof s);
    memcpy(&s.block, &controlBlock, sizeof controlBlock);
    s.stayedResident = wentResident;
    s.returnCode = residentCall.returnCode;
    s.paragraphs = residentCall.paragraphs;
    for (uint8_t i = 0; i < 8; ++i)
        s.driverVectors[i] = machine().vector(uint8_t(0x60 + i));
    for (uint16_t segment : machine().freedSegments())
        if (s.freedCount < 8)
            s.freed[s.freedCount++] = segment;
    for (uint16_t segment : machine().refusedFrees())
        if (s.refusedCount < 8)
            s.refused[s.refusedCount++] = segment;
    // F_GETFD fails on a closed descriptor. If 0 and 2 are closed, the mask becomes 5.
    for (int fd = 0; fd < 3; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            s.closedStreams |= uint8_t(1 << fd);
    s.faultCount = uint16_t(machine().faults().size());
    for (uint16_t ax : machine().dosCalls())
        if (s.dosCallCount < 16)
            s.dosCalls[s.dosCallCount++] = ax;
    s.standInCalls = standInCalls;
    memcpy(s.standInSaw, standInSaw, sizeof standInSaw);
    s.standInBlock = readBlockAt(standInPlace.address);
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

} // namespace

FarPointer standInEntry(const ResidentStandIn& standIn)
{
    // Keeps the same distance between entry and block as in the simulated driver. The result is
    // split so that the offset is below 16: linear 0x3A5C7 would become segment 0x3A5C, offset 7.
    const uint32_t linear = uint32_t(standIn.address) + simulatedEntry.offset - simulatedBlockOffset;
    return FarPointer{uint16_t(linear & 0xF), uint16_t(linear >> 4)};
}

void placeResidentStandIn(const ResidentStandIn& standIn, const ControlBlock& block)
{
    standInPlace = standIn;
    standInCalls = 0;
    writeBlockAt(standIn.address, block);
    const FarPointer entry = standInEntry(standIn);
    copyEntryCode(entry);
    machine().setVector(uint8_t(standIn.vector), entry);
    // Code bytes, vector and host routine share one address: the client compares the bytes the
    // vector leads to, and an interrupt through it runs answerHandshake.
    machine().installHandler(entry, answerHandshake);
}

SimulatedRun runSimulated(const std::function<void()>& program, const StandardInput& input,
                          const TemporaryFolder& folder)
{
    SimulatedRun run;
    run.child = runInChild(
        [&] {
            try {
                program();
            } catch (const SimulatedStayResident& call) {
                // Going resident arrives as an exception, so its values are stored here for
                // takeSnapshot to pick up. A program that calls exit never gets here and
                // wentResident stays false.
                residentCall = call;
                wentResident = true;
            }
        },
        input, folder, takeSnapshot);
    memset(&run.machine, 0, sizeof run.machine);
    // Without a snapshot of the full size the machine part stays all zero.
    if (run.child.snapshot.size() == sizeof run.machine)
        memcpy(&run.machine, run.child.snapshot.data(), sizeof run.machine);
    return run;
}

SimulatedRun runDriver(Arguments arguments, uint8_t responseMode, const TemporaryFolder& folder)
{
    return runSimulated(
        [&] {
            DriverOptions options;
            options.responseMode = responseMode;
            parseCommandLine(arguments.count(), arguments.values(), options);
            // The client ends in exit on every path, so installation is reached only without the
            // uninstall option.
            if (options.uninstall)
                runUninstallClient(options);
            installDriver(options, arguments.values());
        },
        StandardInput::file(""), folder);
}

ControlBlock freshBlock(uint16_t vector)
{
    ControlBlock block;
    memset(&block, 0, sizeof block);
    // Nine bytes take in the terminating zero after the eight characters.
    memcpy(block.signature, "WHLDRVV4", 9);
    block.vector = vector;
    block.pspSegment = SimulatedMachine::programSegment;
    return block;
}

bool sameBytes(const ControlBlock& a, const ControlBlock& b)
{
    // Compares padding too, so blocks built by hand need to be zeroed before their fields are set.
    return memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const ControlBlock& block)
{
    std::ostringstream text;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i) {
        if (i % 16 == 0)
            text << "\n  " << i << ":";
        // The cast makes the byte print as a number instead of a character, and the return to
        // decimal keeps the row offsets decimal.
        text << ' ' << std::hex << int(bytes[i]) << std::dec;
    }
    return text.str();
}

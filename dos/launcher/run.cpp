// RUN.COM: runs a DOS program with its standard streams redirected to files
// and records how it ended; the DOSBox shell cannot redirect standard error.
//
//   RUN <stdout> <stderr> <stdin> <result> <program> [arguments...]
//
// <stdout>, <stderr>: files created (or emptied) for the program's standard
//          output and standard error; the same name for both sends both to
//          one file.
// <stdin>:  file opened for reading as the program's standard input.
// <result>: file that receives one line: the exit code in decimal, followed
//          by " resident" when the program terminated and stayed resident,
//          " ctrl-c" or " critical" when DOS ended it; or "error N" when
//          the program could not be started (N is DOS's error code).
// Any of the four may be "-": that stream or the result is left alone.
// <program>: path with extension (.COM or .EXE); no PATH search is made.
// [arguments...]: passed to the program exactly as typed after <program>.
//
// RUN's own exit code is the program's, so IF ERRORLEVEL sees it too; 255
// when RUN could not start it.
#include <dos_psp.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

extern "C" uint16_t execProgram(const char* path, void* parameterBlock);
extern "C" char __memory_paragraphs[];  // its address is the value

namespace {

const int launchFailed = 255;
const uint16_t standardHandleCount = 3;

struct ExecParameters {
    uint16_t environmentSegment;  // 0: a copy of RUN's environment
    uint16_t tailOffset, tailSegment;
    uint16_t firstFcbOffset, firstFcbSegment;
    uint16_t secondFcbOffset, secondFcbSegment;
};

struct CommandTail {
    uint8_t length;
    char text[127];
};

uint16_t dataSegment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

uint16_t offsetOf(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// INT 21h with AX, BX, CX and DX; gives AX, or -1 when DOS sets carry.
int32_t callDos(uint16_t ax, uint16_t bx, uint16_t cx = 0, const void* dx = nullptr) {
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(bx), "c"(cx), "d"(offsetOf(dx)) : "memory");
    return failed ? -1 : ax;
}

// Gives the program's memory above RUN's stack back to DOS for the child.
bool shrinkToImage() {
    return callDos(0x4A00, offsetOf(__memory_paragraphs)) >= 0;
}

const char* skipBlanks(const char* text, const char* end) {
    while (text < end && (*text == ' ' || *text == '\t'))
        ++text;
    return text;
}

const char* skipWord(const char* text, const char* end) {
    while (text < end && *text != ' ' && *text != '\t' && *text != '\r')
        ++text;
    return text;
}

// The child's command tail: RUN's own tail after its first `words` words.
void buildChildTail(uint16_t words, CommandTail& tail) {
    const char* text = reinterpret_cast<const char*>(runtimePsp.commandTail);
    const char* end = text + runtimePsp.commandTailLength;
    for (uint16_t index = 0; index < words; ++index)
        text = skipWord(skipBlanks(text, end), end);
    const uint16_t length = static_cast<uint16_t>(end - text);
    memcpy(tail.text, text, length);
    tail.text[length] = '\r';
    tail.length = static_cast<uint8_t>(length);
}

struct Redirection {
    int32_t saved[standardHandleCount] = {-1, -1, -1};

    // Points standard handle `target` at a newly opened file.
    bool redirect(uint16_t target, const char* name, bool forWriting) {
        const int32_t file = forWriting ? callDos(0x3C00, 0, 0, name) : callDos(0x3D00, 0, 0, name);
        if (file < 0)
            return false;
        saved[target] = callDos(0x4500, target);
        const bool moved = callDos(0x4600, static_cast<uint16_t>(file), target) >= 0;
        callDos(0x3E00, static_cast<uint16_t>(file));
        return moved;
    }

    bool copyHandle(uint16_t from, uint16_t target) {
        saved[target] = callDos(0x4500, target);
        return callDos(0x4600, from, target) >= 0;
    }

    void restore() {
        for (uint16_t handle = 0; handle < standardHandleCount; ++handle) {
            if (saved[handle] < 0)
                continue;
            callDos(0x4600, static_cast<uint16_t>(saved[handle]), handle);
            callDos(0x3E00, static_cast<uint16_t>(saved[handle]));
            saved[handle] = -1;
        }
    }
};

bool isGiven(const char* name) {
    return strcmp(name, "-") != 0;
}

void writeResult(const char* name, const char* format, uint16_t value, const char* how) {
    if (!isGiven(name))
        return;
    FILE* result = fopen(name, "wt");
    if (result == nullptr)
        return;
    fprintf(result, format, value, how);
    fclose(result);
}

const char* endingText(uint8_t type) {
    switch (type) {
    case 1: return " ctrl-c";
    case 2: return " critical";
    case 3: return " resident";
    default: return "";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        fputs("Usage: RUN <stdout> <stderr> <stdin> <result> <program> [arguments...]\n", stderr);
        return launchFailed;
    }
    const char* outName = argv[1];
    const char* errName = argv[2];
    const char* inName = argv[3];
    const char* resultName = argv[4];
    const char* program = argv[5];

    static CommandTail childTail;
    buildChildTail(5, childTail);
    static ExecParameters parameters;
    const uint16_t segment = dataSegment();
    parameters = {0,       offsetOf(&childTail),           segment, offsetOf(runtimePsp.firstFcb),
                  segment, offsetOf(runtimePsp.secondFcb), segment};

    fflush(nullptr);
    Redirection redirection;
    bool ready = true;
    if (isGiven(inName))
        ready = redirection.redirect(0, inName, false) && ready;
    if (isGiven(outName))
        ready = redirection.redirect(1, outName, true) && ready;
    if (isGiven(errName)) {
        ready = (isGiven(outName) && strcmp(errName, outName) == 0 ? redirection.copyHandle(1, 2)
                                                                   : redirection.redirect(2, errName, true)) &&
                ready;
    }
    if (!ready) {
        redirection.restore();
        fputs("RUN: cannot open a redirection file\n", stderr);
        writeResult(resultName, "error %u%s\n", 0, "");
        return launchFailed;
    }

    const uint16_t error = shrinkToImage() ? execProgram(program, &parameters) : 8;
    redirection.restore();
    if (error != 0) {
        fprintf(stderr, "RUN: cannot run %s (DOS error %u)\n", program, error);
        writeResult(resultName, "error %u%s\n", error, "");
        return launchFailed;
    }
    const uint16_t ending = static_cast<uint16_t>(callDos(0x4D00, 0));
    const uint8_t code = static_cast<uint8_t>(ending);
    writeResult(resultName, "%u%s\n", code, endingText(static_cast<uint8_t>(ending >> 8)));
    return code;
}

// The command line of mendiff: options, the three files, the search, and the
// patch written once.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "check_line.h"
#include "crc32.h"
#include "exit_codes.h"
#include "input_file.h"
#include "match_search.h"
#include "operation_planner.h"
#include "patch_encoder.h"
#include "patch_output.h"
#include "patch_summary.h"
#include "progress_line.h"

namespace {

const char* const usageText =
    "Usage: mendiff [options] <original file> <new file> <patch file>\n"
    "  -v               Summary: bytes copied, replaced and inserted, operations, patch size.\n"
    "  -n               No check line (the sizes and CRC-32s of both files) at the patch's start.\n"
    "  -m <MiB>         At most this much memory for the index of the original (default: its size);\n"
    "                   less finds fewer copies anywhere in the original, never wrong ones.\n"
    "  -h, --help       Help (this text).\n"
    "  --version        The version of mendiff.\n"
    "Writes a patch with which mender makes the <new file> out of the <original file>:\n"
    "    mendiff data01.tar data02.tar data02.dif\n"
    "    mender data01.tar data02.dif data02.tar\n"
    "A file name \"-\" is standard input (for one of the inputs) or standard output.\n";

// The value of -m: a whole number of MiB, up to a size no machine has.
bool readMebibytes(const char* text, int64_t& bytes) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    // strtoull itself accepts leading blanks and a sign, so the first character must be a digit,
    // which also turns away an empty value. errno catches overflow, and the limit of 2^40 MiB
    // keeps the shifted result at 2^60 or less, within int64_t. For example, "64" gives 67108864.
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > (1ull << 40))
        return false;
    bytes = static_cast<int64_t>(value) << 20;
    return true;
}

// Inputs above this size get a progress line, when standard error is a
// terminal.
const int64_t progressFrom = 4 << 20;

// Prints the message and hands back the code, so that main can report and leave in one return.
// usageText also passes through here as a format, so it must hold no percent sign.
int fail(int code, const char* format, const char* name = "") {
    fprintf(stderr, format, name);
    return code;
}

// Encodes the operations, counts them and writes the patch in pieces.
class PatchWriting : public OperationSink {
public:
    explicit PatchWriting(PatchOutput& output) : output_(output) {}

    // Encoded bytes gather until they reach 1 MiB and then go out, so the output gets large pieces
    // and the whole patch is never held in memory. What remains below that size stays in the
    // encoder until drain() is called from outside.
    void put(const Operation& operation) override {
        summary_.count(operation);
        encoder_.put(operation);
        if (encoder_.bytes().size() >= (1 << 20))
            drain();
    }

    // Before the first operation, where every applier drops what it reads.
    void putCheckLine(Bytes original, Bytes changed) {
        // The line goes straight to the output, past the encoder, and counts in written_ but not
        // in the summary's operations.
        const CheckLine check = {original.size, crc32Update(0, original.data, original.size), changed.size,
                                 crc32Update(0, changed.data, changed.size)};
        uint8_t line[checkLineLimit];
        const int32_t length = formatCheckLine(check, line);
        output_.write(line, length);
        written_ += length;
    }

    void drain() {
        output_.write(encoder_.bytes().data(), encoder_.bytes().size());
        written_ += static_cast<int64_t>(encoder_.bytes().size());
        // Without this the next drain would write the same bytes again.
        encoder_.clear();
    }

    const PatchSummary& summary() const { return summary_; }
    int64_t written() const { return written_; }

private:
    PatchOutput& output_;
    PatchEncoder encoder_;
    PatchSummary summary_;
    int64_t written_ = 0;
};

std::vector<Copy> search(Bytes original, Bytes changed, int64_t indexMemory, ProgressLine& line) {
    // This may be 0 where the number is unknown; findCopies then searches the segments on the
    // calling thread alone.
    const unsigned threads = std::thread::hardware_concurrency();
    if (!line.shown())
        return findCopies(original, changed, threads, indexMemory);
    // Declared before the future, so it is destroyed after it: if this function is left early, the
    // future's destructor waits for the search, which still uses `progress`.
    SearchProgress progress;
    std::future<std::vector<Copy>> copies =
        std::async(std::launch::async, [&] { return findCopies(original, changed, threads, indexMemory, &progress); });
    // The search runs on another thread while this one updates the line every 200 ms. get() then
    // hands over the copies, or rethrows what the search threw.
    while (copies.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
        line.searching(progress);
    return copies.get();
}

}  // namespace

int main(int argc, char* argv[]) {
    // A patch beyond the file size limit is a failed write, not the end of
    // the program with the patch cut short.
    signal(SIGXFSZ, SIG_IGN);
    bool summary = false;
    bool checkLine = true;
    int64_t indexMemory = unlimitedMemory;
    int first = 1;
    // A lone "-" is a file name and ends the options, as does an argument without a dash. "--" is
    // stepped over, so a file name after it may begin with a dash. After the loop `first` is the
    // index of the original's name.
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        if (strcmp(argv[first], "-v") == 0) {
            summary = true;
        } else if (strcmp(argv[first], "-n") == 0) {
            checkLine = false;
        } else if (strcmp(argv[first], "-m") == 0) {
            // The test for a following argument comes first, so readMebibytes never gets the null
            // at argv[argc]. The extra step below skips the value.
            if (first + 1 == argc || !readMebibytes(argv[first + 1], indexMemory)) {
                fprintf(stderr, "Option -m needs a whole number of MiB.\n");
                return fail(exitUsage, usageText);
            }
            ++first;
        } else if (strcmp(argv[first], "--help") == 0) {
            fputs(usageText, stdout);
            return exitWritten;
        } else if (strcmp(argv[first], "--version") == 0) {
            fputs("mendiff (WHLDRV and MENDER) " MENDIFF_VERSION "\n", stdout);
            return exitWritten;
        } else if (strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            // -h shares the usage text on standard error and the exit code of an unknown option;
            // --help prints to standard output and returns 0.
            if (strcmp(argv[first], "-h") != 0)
                fprintf(stderr, "Unknown option %s.\n", argv[first]);
            return fail(exitUsage, usageText);
        }
    }
    if (argc - first != 3)
        return fail(exitUsage, usageText);
    const char* originalName = argv[first];
    const char* changedName = argv[first + 1];
    const char* patchName = argv[first + 2];
    if (strcmp(originalName, "-") == 0 && strcmp(changedName, "-") == 0)
        return fail(exitUsage, "Standard input can stand for one of the two inputs only.\n");

    InputFile original, changed;
    // Both inputs are opened and their known sizes checked before either is read, so a wrong
    // second name is reported without loading the first file.
    if (!original.open(originalName))
        return fail(exitOriginalNotRead, "Could not open original file %s for reading.\n", originalName);
    if (!changed.open(changedName))
        return fail(exitNewNotRead, "Could not open new file %s for reading.\n", changedName);
    const char* const tooLarge = "%s is larger than a patch can describe (2147483647 bytes).\n";
    if (original.tooLarge())
        return fail(exitTooLarge, tooLarge, originalName);
    if (changed.tooLarge())
        return fail(exitTooLarge, tooLarge, changedName);
    // A pipe or a growing file can pass the check above and still prove too large while being
    // read, so tooLarge() is asked again to choose the message.
    if (!original.read())
        return original.tooLarge() ? fail(exitTooLarge, tooLarge, originalName)
                                   : fail(exitOriginalNotRead, "Could not read original file %s.\n", originalName);
    if (!changed.read())
        return changed.tooLarge() ? fail(exitTooLarge, tooLarge, changedName)
                                  : fail(exitNewNotRead, "Could not read new file %s.\n", changedName);

    // The patch file is opened only once both inputs are in memory, so an unreadable input leaves
    // it untouched.
    PatchOutput output;
    switch (output.open(patchName, original, changed)) {
    case PatchOutput::notOpened:
        return fail(exitPatchNotOpened, "Could not open patch file %s for writing.\n", patchName);
    case PatchOutput::isAnInput:
        return fail(exitPatchNotOpened, "Patch file %s is one of the inputs; nothing was written.\n", patchName);
    case PatchOutput::opened: break;
    }

    // These point into the buffers of `original` and `changed`, which must live until the patch is
    // written.
    const Bytes originalBytes = original.bytes(), changedBytes = changed.bytes();
    // Either file can be big enough to bring up the line, but progress is measured against the new
    // file: an 8 MiB original with a small new file shows it too.
    ProgressLine line(isatty(STDERR_FILENO) && std::max(originalBytes.size, changedBytes.size) > progressFrom,
                      changedBytes.size);
    const std::vector<Copy> copies = search(originalBytes, changedBytes, indexMemory, line);
    line.writing();
    PatchWriting writing(output);
    if (checkLine)
        writing.putCheckLine(originalBytes, changedBytes);
    planOperations(changedBytes, copies, writing);
    // Sends the last piece, which put() leaves behind when it is under 1 MiB; it has to come
    // before finish().
    writing.drain();
    line.clear();
    if (!output.finish())
        return fail(exitPatchWriteFailed, "Error writing patch file.\n");
    // Printed only after finish() has succeeded, and on standard error, so it cannot mix with a
    // patch sent to standard output. The size includes the check line.
    if (summary)
        writing.summary().print(stderr, writing.written());
    return exitWritten;
}

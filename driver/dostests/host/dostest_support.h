// What the DOSBox tests of WHLDRV share: the programs they put into a
// session, the streams of a launched run, and the installed driver's address.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session_setup.h"

// Copies WHLDRV.COM, the launcher and the test tools into the session's C:\.
void addDriverAndTools(const dosbox::SessionSetup& session);

// One program run through the launcher, its files named after a short tag:
// TAG.OUT, TAG.ERR and TAG.RC (standard output, standard error, result).
struct ProgramRun {
    std::string tag;
    std::string output() const { return tag + ".OUT"; }
    std::string error() const { return tag + ".ERR"; }
    std::string result() const { return tag + ".RC"; }
};

// Adds the batch line that runs `program` with `arguments` as `run`;
// `input` names a file for standard input, "-" for none.
void addRun(dosbox::SessionSetup& session, const ProgramRun& run, const std::string& program,
            const std::vector<std::string>& arguments, const std::string& input = "-");

struct RunStreams {
    std::string output;
    std::string error;
    dosbox::LaunchResult result;
};
RunStreams readRun(const dosbox::SessionSetup& session, const ProgramRun& run);

// The block address that the driver printed in "Memory block: %ld (%x:%x)".
struct PrintedBlock {
    int32_t address = 0;
    uint16_t segment = 0;
    uint16_t offset = 0;
    std::string addressText;   // as printed
    std::string segmentText;
    std::string offsetText;
};
std::optional<PrintedBlock> findPrintedBlock(const std::string& output);

// The address behind "-externdriver " or "-control " (launch line or response
// lines), as printed; empty when there is none.
std::string findGameAddress(const std::string& output);

// Replaces every "{A}", "{S}" and "{O}" of `pattern` by the printed address,
// segment and offset, so that an expected console text can name them.
std::string withBlock(std::string pattern, const PrintedBlock& block);

// The blank-separated words of `text`.
std::vector<std::string> splitWords(const std::string& text);

// The text file's lines without their CR LF; lines starting with '#' left out.
std::vector<std::string> readLines(const std::string& hostPath);
std::vector<std::string> splitDosLines(const std::string& text);

// The vector lines that VECTORS.COM printed, as "60 0000:0000".
std::string vectorLine(const std::string& vectorsOutput, const std::string& vector);

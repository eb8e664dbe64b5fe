/*
 * Puts the driver and its tools into a DOSBox session, queues program runs there and turns the
 * text they leave behind into values a test can compare. A run is queued with addRun before the
 * session is run and collected with readRun afterwards, and the same ProgramRun must go to both,
 * since its tag alone links them. The remaining functions work on plain text without a session:
 * findPrintedBlock extracts the driver's address, which withBlock then puts into expected texts.
 */
#include "dostest_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

const char* const toolNames[] = {"MOUSESIM.COM", "GAMESIM.COM", "FREEMEM.COM", "VECTORS.COM", "WITHADDR.COM",
                                 "MEMBLOCK.COM", "FAULTY.COM", "TENANT.COM", "TICKS.COM", "BREAKER.COM"};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void addDriverAndTools(const dosbox::SessionSetup& session) {
    session.installLauncher();
    session.copyFile(WHLDRV_COM, "WHLDRV.COM");
    for (const char* tool : toolNames)
        session.copyFile(std::string(DOSTEST_TOOLS_DIR) + "/" + tool, tool);
}

void addRun(dosbox::SessionSetup& session, const ProgramRun& run, const std::string& program,
            const std::vector<std::string>& arguments, const std::string& input) {
    dosbox::Launch launch;
    launch.program = program;
    launch.arguments = arguments;
    launch.standardOutput = run.output();
    launch.standardError = run.error();
    launch.standardInput = input;
    launch.result = run.result();
    session.addLaunch(launch);
}

RunStreams readRun(const dosbox::SessionSetup& session, const ProgramRun& run) {
    RunStreams streams;
    streams.output = session.readFile(run.output()).value_or("<no " + run.output() + ">");
    streams.error = session.readFile(run.error()).value_or("<no " + run.error() + ">");
    streams.result = dosbox::readLaunchResult(session, run.result());
    return streams;
}

namespace {

// The run of characters from `set` that starts at `at`.
std::string spanOf(const std::string& text, size_t at, const char* set) {
    // `at` may equal the text's length, which gives an empty run; beyond that substr throws.
    size_t end = text.find_first_not_of(set, at);
    return text.substr(at, (end == std::string::npos ? text.size() : end) - at);
}

const char* const decimal = "0123456789";
const char* const lowerHex = "0123456789abcdef";

}  // namespace

// Each piece must be non-empty and followed by its exact separator, or there is no result. In
// "Memory block: 74565 (1234:5)" the address starts at 14, the segment at 21 and the offset at 26.
std::optional<PrintedBlock> findPrintedBlock(const std::string& output) {
    const std::string lead = "Memory block: ";
    size_t at = output.find(lead);
    if (at == std::string::npos)
        return std::nullopt;
    PrintedBlock block;
    at += lead.size();
    block.addressText = spanOf(output, at, decimal);
    at += block.addressText.size();
    if (block.addressText.empty() || output.compare(at, 2, " (") != 0)
        return std::nullopt;
    block.segmentText = spanOf(output, at + 2, lowerHex);
    at += 2 + block.segmentText.size();
    if (block.segmentText.empty() || output.compare(at, 1, ":") != 0)
        return std::nullopt;
    block.offsetText = spanOf(output, at + 1, lowerHex);
    at += 1 + block.offsetText.size();
    if (block.offsetText.empty() || output.compare(at, 1, ")") != 0)
        return std::nullopt;
    // The texts hold only digits of their base by now, so the conversions can throw only for a
    // number out of range.
    block.address = static_cast<int32_t>(std::stol(block.addressText));
    block.segment = static_cast<uint16_t>(std::stoul(block.segmentText, nullptr, 16));
    block.offset = static_cast<uint16_t>(std::stoul(block.offsetText, nullptr, 16));
    return block;
}

std::string findGameAddress(const std::string& output) {
    // "-externdriver " wins wherever it stands; "-control " is tried only when the former is
    // absent.
    for (const char* parameter : {"-externdriver ", "-control "}) {
        size_t at = output.find(parameter);
        if (at != std::string::npos)
            return spanOf(output, at + std::string(parameter).size(), decimal);
    }
    return std::string();
}

std::string withBlock(std::string pattern, const PrintedBlock& block) {
    replaceAll(pattern, "{A}", block.addressText);
    replaceAll(pattern, "{S}", block.segmentText);
    replaceAll(pattern, "{O}", block.offsetText);
    return pattern;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> splitDosLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A line end at the very end adds no empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> readLines(const std::string& hostPath) {
    std::ifstream in(hostPath);
    if (!in)
        throw std::runtime_error("cannot read " + hostPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#')
            lines.push_back(line);
    return lines;
}

std::string vectorLine(const std::string& vectorsOutput, const std::string& vector) {
    for (const std::string& line : splitDosLines(vectorsOutput))
        if (line.compare(0, vector.size() + 1, vector + " ") == 0)
            return line;
    return "<no line for vector " + vector + ">";
}

// MENDER.COM's build of the check line's reader and of the CRC-32, in
// DOSBox: CHKLINE.COM reads every patch start of the table, and a few longer
// records, in one session. It must find what the table says, with the CRCs
// that the host's build gives.
#include <dosbox_session.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <sstream>

#include "check_line_cases.h"
#include "crc32.h"

namespace {

// The table's cases, then records longer than any line, whose CRCs take the
// DOS build through more than its first few hundred bytes.
const std::vector<CheckLineCase>& records() {
    static const std::vector<CheckLineCase> all = [] {
        std::vector<CheckLineCase> records = checkLineCases();
        std::string pattern(16000, '\0');
        for (size_t index = 0; index < pattern.size(); ++index)
            pattern[index] = static_cast<char>(index * 31 % 251);
        records.push_back({"LongPattern", noCheckLine, {}, pattern});
        records.push_back({"LongEscapes", noCheckLine, {}, std::string(9000, '\xA7')});
        return records;
    }();
    return all;
}

std::string expectedLine(const CheckLineCase& c) {
    const uint32_t crc = crc32Update(0, reinterpret_cast<const uint8_t*>(c.patchStart.data()),
                                     static_cast<int32_t>(c.patchStart.size()));
    const CheckLine check = c.found == checkLineRead ? c.check : CheckLine{0, 0, 0, 0};
    char line[100];
    snprintf(line, sizeof line, "%08x %08x %d %d:%08x %d:%08x\r", crc, crc, static_cast<int>(c.found),
             check.originalSize, check.originalCrc, check.newSize, check.newCrc);
    return line;
}

std::string casesFile() {
    std::string bytes;
    for (const CheckLineCase& c : records()) {
        const uint32_t length = static_cast<uint32_t>(c.patchStart.size());
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(length >> shift & 0xFF);
        bytes += c.patchStart;
    }
    return bytes;
}

class CheckLineInDosbox : public testing::TestWithParam<CheckLineCase> {
protected:
    static void SetUpTestSuite() {
        session = new dosbox::Session;
        session->installLauncher();
        session->copyFile(CHECK_LINE_PROBE_COM, "CHKLINE.COM");
        session->writeFile("CASES.BIN", casesFile());
        session->addLaunch({"C:\\CHKLINE.COM", {}, "OUT.TXT", "ERR.TXT", "-", "RESULT.TXT"});
        result = session->run();
        std::istringstream out(session->readFile("OUT.TXT").value_or(""));
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
    }

    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    static dosbox::Session* session;
    static dosbox::SessionResult result;
    static std::vector<std::string> lines;
};

dosbox::Session* CheckLineInDosbox::session = nullptr;
dosbox::SessionResult CheckLineInDosbox::result;
std::vector<std::string> CheckLineInDosbox::lines;

TEST_P(CheckLineInDosbox, FindsWhatTheHostFinds) {
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time:\n" << result.log;
    const dosbox::LaunchResult run = dosbox::readLaunchResult(*session, "RESULT.TXT");
    ASSERT_TRUE(run.started) << "CHKLINE.COM did not run: " << run.text;
    ASSERT_EQ(run.exitCode, 0) << session->readFile("ERR.TXT").value_or("");
    ASSERT_EQ(lines.size(), records().size());
    size_t index = 0;
    while (records()[index].name != std::string(GetParam().name)) ++index;
    EXPECT_EQ(lines[index], expectedLine(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Records, CheckLineInDosbox, testing::ValuesIn(records()),
                         [](const testing::TestParamInfo<CheckLineCase>& info) { return std::string(info.param.name); });

}  // namespace

// mendiff as a user runs it: the exit codes and messages of its failures,
// the summary, the standard streams, and round trips through the real
// mender.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "check_line.h"
#include "crc32.h"
#include "file_pairs.h"
#include "program_run.h"
#include "temporary_folder.h"

namespace {

// The expected text is compared whole, so a change of one character in the program's help must be
// made here too. Both the failures, which expect it on standard error, and the `--help` cases,
// which expect it on standard output, use it.
const std::string usage =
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

// Runs the built program with the test's folder as its working place, so the tables can name files
// without a path and the cases never meet each other's files.
ProcessResult mendiff(const TemporaryFolder& folder, const std::vector<std::string>& args,
                      const std::string& standardInput = "") {
    return runProgram(MENDIFF_PATH, folder.path(), args, standardInput);
}

// In every failure case the folder holds orig.bin and new.bin (different
// contents) and, where a case says so, patch.pat with older content.
struct FailureCase {
    // Also the test's name in GoogleTest, so it may hold letters, digits and underscores only and
    // must be unique in the table.
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // Compared for equality, not searched for, so a further warning or a missing line end fails
    // the case.
    std::string standardError;
    bool patchExisted = false;  // patch.pat must keep its content
};

// Stands outside the table because the test both writes it and compares with it; `usage`, by
// contrast, must be defined before the table, whose rows copy it while the file's objects are
// initialized in order.
const std::string oldPatch = "an older patch";

// The code tells the kind of failure: 2 the command line, 3 the original, 4 the new file, 5 a
// patch file that cannot be opened or is an input, 9 a failed write, 11 an input that is too
// large. For the folder ".", the message ends in two dots: the name and the full stop. On Linux,
// /dev/full opens normally and fails on writing, which is why DiskFull ends with 9 and not 5.
const FailureCase failureCases[] = {
    {"NoArguments", {}, 2, usage},
    {"Help", {"-h", "orig.bin", "new.bin", "patch.pat"}, 2, usage},
    {"UnknownOption", {"-x", "orig.bin", "new.bin", "patch.pat"}, 2, "Unknown option -x.\n" + usage},
    {"TwoNames", {"orig.bin", "new.bin"}, 2, usage},
    {"MemoryMissing", {"-m"}, 2, "Option -m needs a whole number of MiB.\n" + usage},
    {"MemoryNotANumber", {"-m", "12k", "orig.bin", "new.bin", "patch.pat"}, 2,
     "Option -m needs a whole number of MiB.\n" + usage},
    {"MemoryNegative", {"-m", "-1", "orig.bin", "new.bin", "patch.pat"}, 2,
     "Option -m needs a whole number of MiB.\n" + usage},
    {"FourNames", {"orig.bin", "new.bin", "patch.pat", "more"}, 2, usage},
    {"BothInputsStandard", {"-", "-", "patch.pat"}, 2, "Standard input can stand for one of the two inputs only.\n"},
    {"OriginalMissing", {"missing.bin", "new.bin", "patch.pat"}, 3,
     "Could not open original file missing.bin for reading.\n"},
    {"OriginalIsAFolder", {".", "new.bin", "patch.pat"}, 3, "Could not read original file ..\n"},
    {"NewMissing", {"orig.bin", "missing.bin", "patch.pat"}, 4, "Could not open new file missing.bin for reading.\n"},
    {"NewIsAFolder", {"orig.bin", ".", "patch.pat"}, 4, "Could not read new file ..\n"},
    {"PatchFolderMissing", {"orig.bin", "new.bin", "no/patch.pat"}, 5,
     "Could not open patch file no/patch.pat for writing.\n"},
    {"PatchIsAFolder", {"orig.bin", "new.bin", "."}, 5, "Could not open patch file . for writing.\n"},
    {"PatchIsTheOriginal", {"orig.bin", "new.bin", "orig.bin"}, 5,
     "Patch file orig.bin is one of the inputs; nothing was written.\n"},
    {"PatchIsTheNewFile", {"orig.bin", "new.bin", "./new.bin"}, 5,
     "Patch file ./new.bin is one of the inputs; nothing was written.\n"},
    {"PatchIsALinkToTheNewFile", {"orig.bin", "new.bin", "link.bin"}, 5,
     "Patch file link.bin is one of the inputs; nothing was written.\n"},
    {"DiskFull", {"orig.bin", "new.bin", "/dev/full"}, 9, "Error writing patch file.\n"},
    {"OriginalTooLarge", {"huge.bin", "new.bin", "patch.pat"}, 11,
     "huge.bin is larger than a patch can describe (2147483647 bytes).\n", true},
    {"NewTooLarge", {"orig.bin", "huge.bin", "patch.pat"}, 11,
     "huge.bin is larger than a patch can describe (2147483647 bytes).\n", true},
};

// GoogleTest finds this by the argument's type and shows the name in its messages; without it, it
// would dump the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class MendiffFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(MendiffFailure, EndsWithItsCodeAndMessage) {
    const FailureCase& c = GetParam();
    TemporaryFolder folder;
    // Fixed seeds give the same two files in each case. The edits come about every 1000 bytes, so
    // the inputs differ, and an input overwritten by the other or by a patch shows in the
    // comparisons below.
    const std::string original = file_pairs::randomBytes(1, 100000, 8);
    const std::string changed = file_pairs::edited(original, 2, 1000, 10);
    writeFile(folder.file("orig.bin"), original);
    writeFile(folder.file("new.bin"), changed);
    // A hard link is a second name for the same file with nothing in the name to show it, so
    // PatchIsALinkToTheNewFile passes only if files are compared by identity and not by path.
    std::filesystem::create_hard_link(folder.file("new.bin"), folder.file("link.bin"));
    // A file one byte beyond the limit, without the disk space.
    writeFile(folder.file("huge.bin"), "");
    // 2147483648 is 2147483647, the limit that the message names, plus one.
    std::filesystem::resize_file(folder.file("huge.bin"), 2147483648u);
    if (c.patchExisted)
        writeFile(folder.file("patch.pat"), oldPatch);

    ProcessResult result = mendiff(folder, c.args);

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(result.standardOutput, "");
    // Compared inside EXPECT_TRUE so that a failure prints this short message and not two strings
    // of about 100000 binary bytes.
    EXPECT_TRUE(folder.read("orig.bin") == original) << "the original changed";
    EXPECT_TRUE(folder.read("new.bin") == changed) << "the new file changed";
    // Both ways are checked because they go wrong differently: an older patch may be truncated
    // before the failure is noticed, and a new one may be left half written.
    if (c.patchExisted)
        EXPECT_EQ(folder.read("patch.pat"), oldPatch);
    else
        EXPECT_FALSE(folder.exists("patch.pat")) << "a patch file was left";
}

INSTANTIATE_TEST_SUITE_P(Table, MendiffFailure, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A plain TEST can share this suite name, since the table's cases are reported under
// Table/MendiffFailure.
TEST(MendiffFailure, PatchCutShortIsRemoved) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), file_pairs::randomBytes(1, 1000));
    // Random bytes unrelated to the original leave practically nothing to copy, so the patch is
    // about as large as this file, far over the limit set below.
    writeFile(folder.file("new.bin"), file_pairs::randomBytes(2, 100000));
    // A file size limit of a few KiB makes the patch's writes fail.
    ProcessResult result = runProgram(
        "/bin/sh", folder.path(), {"-c", std::string("ulimit -f 8 && exec ") + MENDIFF_PATH + " orig.bin new.bin patch.pat"},
        "");
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. Code 9 therefore
    // also shows that the program outlives the signal and reports the failed write itself.
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_EQ(result.standardError, "Error writing patch file.\n");
    EXPECT_FALSE(folder.exists("patch.pat"));
    // With position 0, rfind looks at the start of the name only: it returns 0 for a name that
    // begins with ".patch.pat." and npos for others, so this is a test for a prefix.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".patch.pat.", 0), 0u) << "a temporary file was left";
}

// The words users of command-line tools try first: their text on standard
// output and code 0, with nothing opened; after "--" they are file names.
struct InformationCase {
    const char* name;
    std::vector<std::string> args;
    std::string standardOutput;
};

// `--help` differs from `-h` in the table of failures, which gives the same text on standard error
// with code 2. PACKAGE_VERSION must be a string literal, as it is joined to its neighbours when
// compiled.
const InformationCase informationCases[] = {
    {"Help", {"--help"}, usage},
    {"HelpBeforeNames", {"-v", "--help", "orig.bin", "new.bin", "patch.pat"}, usage},
    {"Version", {"--version"}, "mendiff (WHLDRV and MENDER) " PACKAGE_VERSION "\n"},
};

void PrintTo(const InformationCase& c, std::ostream* out) {
    *out << c.name;
}

class MendiffInformation : public testing::TestWithParam<InformationCase> {};

TEST_P(MendiffInformation, GoesToStandardOutputWithCodeZero) {
    // The folder stays empty, so in HelpBeforeNames the files named do not exist: code 0 shows
    // that the word wins before an input is opened.
    TemporaryFolder folder;
    ProcessResult result = mendiff(folder, GetParam().args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, GetParam().standardOutput);
    EXPECT_EQ(result.standardError, "");
    EXPECT_FALSE(folder.exists("patch.pat"));
}

INSTANTIATE_TEST_SUITE_P(Table, MendiffInformation, testing::ValuesIn(informationCases),
                         [](const testing::TestParamInfo<InformationCase>& info) { return std::string(info.param.name); });

TEST(MendiffInformation, WordsAfterDoubleDashAreFileNames) {
    TemporaryFolder folder;
    writeFile(folder.file("--help"), "ABCDEFGHIJ");
    writeFile(folder.file("--version"), "ABxyEFGHIJ");
    // If either word still counted as an option, its text would appear on standard output and no
    // patch would be made; the checks below rule out both.
    ProcessResult made = mendiff(folder, {"--", "--help", "--version", "patch.pat"});
    EXPECT_EQ(made.exitCode, 0) << made.standardError;
    EXPECT_EQ(made.standardOutput, "");
    EXPECT_TRUE(folder.exists("patch.pat"));
}

// A patch over an older file replaces it whole and keeps its permissions;
// a name that is a link to a file writes the file and keeps the link.
TEST(MendiffPatchFile, ReplacesAnOlderFileAndKeepsItsMode) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), "ABCDEFGHIJ");
    writeFile(folder.file("new.bin"), "ABxyEFGHIJ");
    writeFile(folder.file("patch.pat"), "an older and longer patch");
    // 0640 is neither the 0644 that a new file gets under the common umask 022 nor the 0600 usual
    // for temporary files, so under that umask the mode has to be carried over from the old file.
    std::filesystem::permissions(folder.file("patch.pat"), std::filesystem::perms(0640));
    ASSERT_EQ(mendiff(folder, {"-n", "orig.bin", "new.bin", "patch.pat"}).exitCode, 0);
    // Nine bytes: 2 and the four data bytes, then 3 for the copy of the six bytes EFGHIJ. The
    // literal is split after \xA6 because a hex escape takes in all hex digits that follow, and A
    // and B are such digits. The option `-n` keeps the check line out of the comparison.
    EXPECT_EQ(folder.read("patch.pat"), "\xA7\xA6" "ABxy\xA7\xA3\x05");
    EXPECT_EQ(std::filesystem::status(folder.file("patch.pat")).permissions(), std::filesystem::perms(0640));
}

TEST(MendiffPatchFile, WritesThroughALink) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), "ABCDEFGHIJ");
    writeFile(folder.file("new.bin"), "ABxyEFGHIJ");
    std::filesystem::create_directory(folder.file("patches"));
    writeFile(folder.file("patches/real.pat"), "older");
    // The target is relative, so it is resolved from the folder that holds the link, not from
    // where a program runs.
    std::filesystem::create_symlink("patches/real.pat", folder.file("patch.pat"));
    ASSERT_EQ(mendiff(folder, {"-n", "orig.bin", "new.bin", "patch.pat"}).exitCode, 0);
    // Renaming a finished file over the link's own name would fail here: the link would become a
    // plain file and real.pat would still hold "older".
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("patch.pat")));
    EXPECT_EQ(folder.read("patches/real.pat"), "\xA7\xA6" "ABxy\xA7\xA3\x05");
}

// The counterpart of PatchCutShortIsRemoved with the same inputs and limit: here the name already
// holds a patch, which must survive, so it may not be opened for truncation before the new one is
// complete.
TEST(MendiffPatchFile, AFailedWriteLeavesAnOlderPatchAsItWas) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), file_pairs::randomBytes(1, 1000));
    writeFile(folder.file("new.bin"), file_pairs::randomBytes(2, 100000));
    writeFile(folder.file("patch.pat"), "an older patch");
    ProcessResult result = runProgram(
        "/bin/sh", folder.path(), {"-c", std::string("ulimit -f 8 && exec ") + MENDIFF_PATH + " orig.bin new.bin patch.pat"},
        "");
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_EQ(folder.read("patch.pat"), "an older patch");
}

// The size is narrowed to int32_t, so this is for strings below 2 GiB; the pairs of the table are
// far smaller.
uint32_t crcOf(const std::string& bytes) {
    return crc32Update(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// Every pair of the table through mendiff and back through mender, with the
// check line and without.
class MendiffRoundTrip : public testing::TestWithParam<FilePair> {};

TEST_P(MendiffRoundTrip, MenderGivesTheNewFileBack) {
    const FilePair& pair = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), pair.original);
    writeFile(folder.file("new.bin"), pair.changed);
    writeFile(folder.file("patch.pat"), "an older and longer patch than some of these");

    // The patch with the check line is made first and the bare one second; both stay in the
    // folder, since they are compared after the loop.
    for (const char* patchName : {"patch.pat", "bare.pat"}) {
        std::vector<std::string> args = {"orig.bin", "new.bin", patchName};
        if (patchName == std::string("bare.pat"))
            args.insert(args.begin(), "-n");
        ProcessResult made = mendiff(folder, args);
        // An ASSERT, because going on without a patch would make mender's failure hide the real
        // one.
        ASSERT_EQ(made.exitCode, 0) << made.standardError;
        EXPECT_EQ(made.standardError, "");
        ProcessResult applied = runProgram(MENDER_PATH, folder.path(), {"orig.bin", patchName, "out.bin"}, "");
        ASSERT_EQ(applied.exitCode, 0) << applied.standardError;
        EXPECT_TRUE(folder.read("out.bin") == pair.changed) << patchName;
    }

    // The check line names both files, and the patch goes on after it as
    // the patch without it is.
    const std::string patch = folder.read("patch.pat");
    CheckLine check;
    // Also an ASSERT: the fields of `check` mean something only once the line has been read.
    ASSERT_EQ(readCheckLine(reinterpret_cast<const uint8_t*>(patch.data()), static_cast<int32_t>(patch.size()), check),
              checkLineRead);
    EXPECT_EQ(check.originalSize, static_cast<int32_t>(pair.original.size()));
    EXPECT_EQ(check.originalCrc, crcOf(pair.original));
    EXPECT_EQ(check.newSize, static_cast<int32_t>(pair.changed.size()));
    EXPECT_EQ(check.newCrc, crcOf(pair.changed));
    // The rest of a patch may hold the same two bytes by chance, but find returns the first place,
    // which is the end of the check line at the start. With a line of 68 bytes it finds 66, and
    // the patch proper begins at 68.
    const size_t lineEnd = patch.find("\r\n") + 2;
    EXPECT_TRUE(patch.substr(lineEnd) == folder.read("bare.pat"));
}

INSTANTIATE_TEST_SUITE_P(Pairs, MendiffRoundTrip, testing::ValuesIn(filePairs()),
                         [](const testing::TestParamInfo<FilePair>& info) { return std::string(info.param.name); });

// With no memory for the index, or little, the patch finds fewer copies
// but still gives the new file back.
TEST(MendiffMemory, ALimitedIndexStillGivesTheNewFileBack) {
    TemporaryFolder folder;
    const std::string original = file_pairs::randomBytes(5, 3 << 20, 8);
    std::vector<std::pair<size_t, size_t>> order;
    // Inserting at the front reverses the pieces: 32 of them, the last of the original, 45728
    // bytes long, coming first. From the end of one full piece the next starts 200000 bytes back,
    // far outside the 512 bytes that the search near the last copy reaches, so such jumps depend
    // on the index that `-m` limits.
    for (size_t start = 0; start < original.size(); start += 100000)
        order.insert(order.begin(), {start, std::min<size_t>(100000, original.size() - start)});
    const std::string changed = file_pairs::edited(file_pairs::pieces(original, order), 6, 2000, 20, 8);
    writeFile(folder.file("orig.bin"), original);
    writeFile(folder.file("new.bin"), changed);
    // No index memory, less than the 3 MiB original, and far more than it. Only the round trip is
    // checked, not the patch's size, which may differ between the limits.
    for (const char* limit : {"0", "1", "4096"}) {
        ProcessResult made = mendiff(folder, {"-m", limit, "orig.bin", "new.bin", "patch.pat"});
        ASSERT_EQ(made.exitCode, 0) << made.standardError;
        ProcessResult applied = runProgram(MENDER_PATH, folder.path(), {"orig.bin", "patch.pat", "out.bin"}, "");
        ASSERT_EQ(applied.exitCode, 0) << applied.standardError;
        EXPECT_TRUE(folder.read("out.bin") == changed) << "-m " << limit;
    }
}

TEST(MendiffStreams, PatchOnStandardOutputOriginalFromStandardInput) {
    TemporaryFolder folder;
    const std::string original = file_pairs::randomBytes(3, 70000, 8);
    const std::string changed = file_pairs::edited(original, 4, 500, 12, 8);
    writeFile(folder.file("new.bin"), changed);

    // The original is not yet in the folder at this point, so the program can have it from
    // standard input only. With the patch on standard output, anything else printed there would
    // corrupt it.
    ProcessResult made = mendiff(folder, {"-", "new.bin", "-"}, original);
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    writeFile(folder.file("orig.bin"), original);
    writeFile(folder.file("patch.pat"), made.standardOutput);
    // Without a third name, mender writes the new file to standard output.
    ProcessResult applied = runProgram(MENDER_PATH, folder.path(), {"orig.bin", "patch.pat"}, "");
    ASSERT_EQ(applied.exitCode, 0);
    EXPECT_TRUE(applied.standardOutput == changed);
}

TEST(MendiffStreams, NewFileFromStandardInputAndNamesAfterDoubleDash) {
    TemporaryFolder folder;
    writeFile(folder.file("-orig"), "ABCDEFGHIJ");
    // After `--` a name may begin with a dash, yet a lone "-" still means standard input. Options
    // such as `-n` have to come before it.
    ProcessResult made = mendiff(folder, {"-n", "--", "-orig", "-", "-patch"}, "ABxyEFGHIJ");
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    // Copying two bytes costs more than replacing them.
    EXPECT_EQ(folder.read("-patch"), "\xA7\xA6" "ABxy\xA7\xA3\x05");
}

// On a terminal (here the one `script` gives it), inputs over 4 MiB get a
// progress line that is cleared at the end; into a file, nothing is written
// (every other test sees an empty standard error).
TEST(MendiffProgress, ShowsOnATerminalAndClearsItself) {
    TemporaryFolder folder;
    // 5 MiB, to be over the size from which progress is shown.
    const std::string original = file_pairs::randomBytes(8, 5 << 20);
    writeFile(folder.file("orig.bin"), original);
    writeFile(folder.file("new.bin"), file_pairs::edited(original, 9, 100000, 50));
    // `-c` gives the command, `-e` passes on its exit code, and `-q` leaves out script's own start
    // and end messages, which would spoil the check of the last bytes. The terminal joins both
    // streams, so the progress written to standard error arrives in standardOutput.
    ProcessResult run = runProgram("/usr/bin/script", folder.path(),
                                   {"-qec", std::string(MENDIFF_PATH) + " orig.bin new.bin patch.pat", "/dev/null"}, "");
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("\rmendiff: "), std::string::npos) << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("\rmendiff: writing the patch\033[K"), std::string::npos);
    // What ProgressLine::clear writes: the carriage return, an empty text and the escape that
    // clears the rest of the line, 4 bytes in all.
    const std::string cleared = "\r\033[K";
    // Stops the test on shorter output, where the unsigned subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(run.standardOutput.size(), cleared.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - cleared.size()), cleared);
}

// The patch's first line, with the figures that zlib gives for both files.
TEST(MendiffCheckLine, IsThePatchsFirstLine) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    writeFile(folder.file("new.bin"), "ABCDEFGHIJxyMNOPQRSTUVWXYZklm");
    ProcessResult made = mendiff(folder, {"orig.bin", "new.bin", "-"});
    ASSERT_EQ(made.exitCode, 0) << made.standardError;
    // The new file has 10 letters, "xy", 14 letters and "klm", 29 bytes in all. The line is fixed
    // text, so a change to its layout shows here even if writer and reader change together.
    const std::string line = "MENDIFF-CHECK 1 original=26:abf77822 new=29:bff18c81 line=28c42f16\r\n";
    EXPECT_EQ(made.standardOutput.substr(0, line.size()), line);
}

TEST(MendiffSummary, CountsWhatThePatchDoes) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    writeFile(folder.file("new.bin"), "ABCDEFGHIJxyMNOPQRSTUVWXYZklm");
    ProcessResult made = mendiff(folder, {"-v", "orig.bin", "new.bin", "patch.pat"});
    ASSERT_EQ(made.exitCode, 0);
    // 24 is the 10 letters before "xy" and the 14 after it. "xy" stands in for K and L and counts
    // as replaced; "klm" comes after the original's end and counts as inserted. Beyond the check
    // line the patch has 15 bytes: 3 for the first copy, 4 for "xy" with its mode switch, 3 for
    // the second copy and 5 for "klm".
    EXPECT_EQ(made.standardError,
              "Copied from the original: 24 bytes\n"
              "Replaced: 2 bytes\n"
              "Inserted: 3 bytes\n"
              "Operations: EQL 2 MOD 1 INS 1 DEL 0 BKT 0\n"
              "Patch: 83 bytes\n");
    // 68 of them are the check line.
    EXPECT_EQ(folder.read("patch.pat").size(), 83u);
}

}  // namespace

// Names that lead to an input file in ways only a POSIX file system offers:
// links, paths through other folders, and standard streams redirected from or
// to the named files. Such an output is refused before anything is opened
// for writing; an output that only looks like an input is written as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "mender_cases.h"
#include "mender_process.h"

namespace fs = std::filesystem;

namespace {

struct AliasCase {
    const char* name;
    // Makes the output's name in the folder, beside orig.bin and patch.pat.
    std::function<void(const TemporaryFolder&)> makeName;
    std::vector<std::string> args;
    int expectedExit;
    std::string expectedStderr;
};

void linkTo(const TemporaryFolder& folder, const char* target, const char* name) {
    fs::create_hard_link(folder.file(target), folder.file(name));
}

void symlinkTo(const TemporaryFolder& folder, const char* target, const char* name) {
    fs::create_symlink(target, folder.file(name));
}

const AliasCase aliasCases[] = {
    {"HardLinkToOriginal", [](const TemporaryFolder& f) { linkTo(f, "orig.bin", "alias.bin"); },
     {"orig.bin", "patch.pat", "alias.bin"}, 5, outputIsOriginal},
    {"HardLinkToPatch", [](const TemporaryFolder& f) { linkTo(f, "patch.pat", "alias.bin"); },
     {"orig.bin", "patch.pat", "alias.bin"}, 5, outputIsPatch},
    {"SymbolicLinkToOriginal", [](const TemporaryFolder& f) { symlinkTo(f, "orig.bin", "alias.bin"); },
     {"orig.bin", "patch.pat", "alias.bin"}, 5, outputIsOriginal},
    {"OriginalThroughSymbolicLink", [](const TemporaryFolder& f) { symlinkTo(f, "orig.bin", "alias.bin"); },
     {"alias.bin", "patch.pat", "orig.bin"}, 5, outputIsOriginal},
    {"PathThroughOtherFolder", [](const TemporaryFolder& f) { fs::create_directory(f.file("sub")); },
     {"orig.bin", "patch.pat", "sub/../orig.bin"}, 5, outputIsOriginal},
    {"FolderThroughSymbolicLink", [](const TemporaryFolder& f) { symlinkTo(f, ".", "here"); },
     {"orig.bin", "here/patch.pat", "patch.pat"}, 5, outputIsPatch},
    // A copy has the same bytes but is a file of its own.
    {"CopyOfOriginalIsWritten",
     [](const TemporaryFolder& f) { fs::copy_file(f.file("orig.bin"), f.file("alias.bin")); },
     {"orig.bin", "patch.pat", "alias.bin"}, 0, ""},
    // The link leads to a file that does not exist yet: the output creates it.
    {"DanglingSymbolicLinkIsWritten", [](const TemporaryFolder& f) { symlinkTo(f, "new.bin", "alias.bin"); },
     {"orig.bin", "patch.pat", "alias.bin"}, 0, ""},
};

void PrintTo(const AliasCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputNamesInputTest : public testing::TestWithParam<AliasCase> {};

TEST_P(OutputNamesInputTest, RefusedOnlyWhenItIsTheInput) {
    const AliasCase& c = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), sampleOriginal);
    writeFile(folder.file("patch.pat"), samplePatch);
    c.makeName(folder);

    ProcessResult result = runMender(folder.path(), c.args, "");

    EXPECT_EQ(result.exitCode, c.expectedExit);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, c.expectedStderr);
    EXPECT_EQ(folder.read("orig.bin"), sampleOriginal) << "the original was changed";
    EXPECT_EQ(folder.read("patch.pat"), samplePatch) << "the patch was changed";
    if (c.expectedExit == 0) {
        EXPECT_EQ(folder.read("alias.bin"), "xyCDEzGH");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, OutputNamesInputTest, testing::ValuesIn(aliasCases),
                         [](const testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// The shell's `<` and `>>` give the program the named files as standard
// streams (`>` would empty the file before the program starts).
struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    const char* inputFile;   // standard input
    const char* outputFile;  // standard output, appended to
    int expectedExit;
    std::string expectedStderr;
};

const StreamCase streamCases[] = {
    {"OriginalFromStdinIsOutput", {"-", "patch.pat", "orig.bin"}, "orig.bin", "other.bin", 5, outputIsOriginal},
    {"PatchFromStdinIsOutput", {"orig.bin", "-", "patch.pat"}, "patch.pat", "other.bin", 5, outputIsPatch},
    {"StdoutIsOriginal", {"orig.bin", "patch.pat"}, "other.bin", "orig.bin", 5, outputIsOriginal},
    {"StdoutIsPatch", {"orig.bin", "patch.pat", "-"}, "other.bin", "patch.pat", 5, outputIsPatch},
    {"StdoutIsOriginalFromStdin", {"-", "patch.pat"}, "orig.bin", "orig.bin", 5, outputIsOriginal},
    {"OriginalFromStdinToOtherFile", {"-", "patch.pat"}, "orig.bin", "other.bin", 0, ""},
    {"StdinIsAFolderAsOriginal", {"-", "patch.pat", "out.bin"}, ".", "other.bin", 3,
     "Could not open data file - for reading.\n"},
    {"StdinIsAFolderAsPatch", {"orig.bin", "-", "out.bin"}, ".", "other.bin", 4,
     "Could not open patch file - for reading.\n"},
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardStreamsTest : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreamsTest, RefusedOnlyWhenTheyAreTheInput) {
    const StreamCase& c = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), sampleOriginal);
    writeFile(folder.file("patch.pat"), samplePatch);
    writeFile(folder.file("other.bin"), "");

    ProcessResult result = runProgramOnFiles(MENDER_PATH, folder.path(), c.args, c.inputFile, c.outputFile);

    EXPECT_EQ(result.exitCode, c.expectedExit);
    EXPECT_EQ(result.standardError, c.expectedStderr);
    EXPECT_EQ(folder.read("orig.bin"), sampleOriginal) << "the original was changed";
    EXPECT_EQ(folder.read("patch.pat"), samplePatch) << "the patch was changed";
    EXPECT_EQ(folder.read("other.bin"), c.expectedExit == 0 ? sampleResult : "");
}

INSTANTIATE_TEST_SUITE_P(Streams, StandardStreamsTest, testing::ValuesIn(streamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace

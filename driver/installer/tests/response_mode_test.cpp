/*
 * Checks how the program decides that standard input is a response file and how it copies that
 * input out. Each check runs in a child process with its own standard input, because detection and
 * echo work on the global stdin. The child reports through its streams: the flag goes to standard
 * error and the echoed text to standard output, so the parent can compare the two separately.
 */
#include "response_mode.h"

#include <stdio.h>

#include <gtest/gtest.h>

#include "child_process.h"

namespace {

// Runs detection and, when it says so, the echo, the way the program's entry
// does; prints the flag on standard error so the test can see it.
ChildResult detectAndEcho(const StandardInput& input)
{
    TemporaryFolder folder;
    return runInChild(
        [] {
            const uint8_t responseMode = detectResponseMode();
            fprintf(stderr, "%d", responseMode);
            if (responseMode)
                echoResponseInput();
        },
        input, folder);
}

// The pipe does carry text, so the expected 0 there comes from the kind of stream and not from
// missing content. With the flag at 0 the echo is skipped, hence the empty output in all three
// cases.
TEST(DetectResponseMode, OffForInputWithoutContent)
{
    const StandardInput inputs[] = {
        StandardInput::terminal(),
        StandardInput::file(""),
        StandardInput::pipe("unseekable streams are never taken for a file\n"),
    };
    for (const StandardInput& input : inputs) {
        const ChildResult result = detectAndEcho(input);
        ASSERT_TRUE(result.bodyReturned);
        EXPECT_EQ(result.err, "0");
        EXPECT_EQ(result.out, "");
    }
}

TEST(DetectResponseMode, LeavesAFileAtItsStart)
{
    TemporaryFolder folder;
    const ChildResult result = runInChild(
        [] {
            const uint8_t responseMode = detectResponseMode();
            char line[32];
            // A null result means that nothing could be read, and the placeholder keeps a null
            // pointer away from %s.
            const char* read = fgets(line, sizeof line, stdin);
            fprintf(stderr, "%d %s", responseMode, read ? read : "(nothing)");
        },
        StandardInput::file("first\nsecond\n"), folder);
    ASSERT_TRUE(result.bodyReturned);
    EXPECT_EQ(result.err, "1 first\n");
}

TEST(DetectResponseMode, ClearsEndOfFileAndErrorIndications)
{
    for (const char* content : {"", "-file ext.wad\n"}) {
        TemporaryFolder folder;
        const ChildResult result = runInChild(
            [] {
                fgetc(stdin);      // an empty file reaches its end here
                fputc('x', stdin); // a read-only stream records an error
                // Taken before detection and expected to be 1, which proves that the setup really
                // left an error for detection to clear.
                const bool errorBefore = ferror(stdin) != 0;
                const uint8_t responseMode = detectResponseMode();
                fprintf(stderr, "%d %d %d %d", errorBefore, responseMode, feof(stdin) != 0,
                        ferror(stdin) != 0);
            },
            StandardInput::file(content), folder);
        ASSERT_TRUE(result.bodyReturned);
        // The empty file must give "1 0 0 0" and the other one "1 1 0 0": error seen before, flag,
        // then end of file and error both cleared.
        EXPECT_EQ(result.err, std::string("1 ") + (*content ? "1" : "0") + " 0 0") << content;
    }
}

TEST(EchoResponseInput, CopiesEveryLineWhole)
{
    // The longer lines end in a different letter, so a character lost or repeated at the end of a
    // line changes the output.
    const std::string longLine(98, 'a');
    const std::string longerLine = std::string(99, 'b') + "c";
    const std::string veryLongLine = std::string(250, 'd') + "e";
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // A last line without a line feed gains one, while present line feeds are neither dropped nor
    // doubled. The zero byte case passes its length of 22 explicitly, since a string built from
    // the bare literal would stop after "-file a".
    const Case cases[] = {
        {"one line", "-file\n", "-file\n"},
        {"last line without line feed", "-file\n-warp 2", "-file\n-warp 2\n"},
        {"empty lines stay", "\n-file\n\n\nx\n", "\n-file\n\n\nx\n"},
        {"only an empty line", "\n", "\n"},
        {"98 characters", longLine + "\n" + longLine, longLine + "\n" + longLine + "\n"},
        {"100 characters", longerLine + "\nnext\n", longerLine + "\nnext\n"},
        {"a long last line without line feed", "x\n" + veryLongLine, "x\n" + veryLongLine + "\n"},
        {"97 characters and a line feed fill the buffer", std::string(97, 'f') + "\n\n",
         std::string(97, 'f') + "\n\n"},
        {"a zero byte inside a line", std::string("-file a\0b.wad\n-warp 1\n", 22),
         std::string("-file a\0b.wad\n-warp 1\n", 22)},
    };
    for (const Case& c : cases) {
        const ChildResult result = detectAndEcho(StandardInput::file(c.input));
        ASSERT_TRUE(result.bodyReturned) << c.name;
        EXPECT_EQ(result.err, "1") << c.name;
        EXPECT_EQ(result.out, c.expected) << c.name;
    }
}

} // namespace

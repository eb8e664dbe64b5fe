// The DOSBox-X session itself: what goes in and comes back, keys at a
// program's prompt, and the ends that must fail a test rather than hang it.
#include <gtest/gtest.h>

#include <chrono>

#include "dosbox_x_session.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// CHOICE waits for a key at the console: each answer takes one key event.
TEST(DosboxXSession, KeysAnswerAProgramAndFilesComeBack) {
    dosbox_x::Session session;
    session.writeFile("IN.TXT", "text\r\n");
    session.addCommand("ECHO first");
    session.addCommand("CHOICE /C:YN Go");
    session.addCommand("IF ERRORLEVEL 2 ECHO no> ANSWERS.TXT");
    session.addCommand("ECHO second");
    session.addCommand("CHOICE /C:YN Go");
    session.addCommand("IF NOT ERRORLEVEL 2 ECHO yes>> ANSWERS.TXT");
    session.addCommand("MKDIR SUB");
    session.addCommand("COPY IN.TXT SUB\\COPY.TXT");
    session.input().waitFor("first").pause(milliseconds(300)).key('N');
    session.input().waitFor("second").pause(milliseconds(300)).key('Y');

    const dosbox_x::SessionResult result = session.run(seconds(30));
    ASSERT_TRUE(result.ok()) << result.problem << "\n" << result.console;
    EXPECT_EQ(result.attempts, result.crashes + 1);
    EXPECT_EQ(session.readFile("ANSWERS.TXT").value_or("<none>"), "no\r\nyes\r\n");
    EXPECT_EQ(session.readFile("SUB\\COPY.TXT").value_or("<none>"), "text\r\n");
    EXPECT_NE(result.console.find("C:\\>CHOICE /C:YN Go\r\nGo [Y,N]?N\r\n"), std::string::npos) << result.console;
}

// A program that waits for a key nobody sends is ended by the time limit;
// the console so far comes back (the emulator passes it on line by line, so
// the prompt, whose line has no end yet, is not in it).
TEST(DosboxXSession, TheTimeLimitEndsAHungSession) {
    dosbox_x::Session session;
    session.addCommand("CHOICE /C:YN Waiting");
    const dosbox_x::SessionResult result = session.run(seconds(5));
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.problem, "the time limit of 5 s passed");
    EXPECT_EQ(result.attempts, 1);
    EXPECT_NE(result.console.find("C:\\>CHOICE /C:YN Waiting\r\n"), std::string::npos) << result.console;
}

// Input that waits for a line the session never prints was not all sent.
TEST(DosboxXSession, InputThatCouldNotBeSentIsAProblem) {
    dosbox_x::Session session;
    session.addCommand("ECHO done");
    session.input().waitFor("never").wheel(1);
    const dosbox_x::SessionResult result = session.run(seconds(30));
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.problem, "the session ended while input step 1 ({\"waitFor\":\"never\"}) waited");
}

}  // namespace

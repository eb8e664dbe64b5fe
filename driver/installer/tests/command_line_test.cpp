/*
 * Checks how command line arguments turn into a DriverOptions record, how values outside their
 * range fall back to defaults, and which arguments end the run with the usage screen. The grammar
 * rows are parsed inside the test process, and the record is reduced to ParsedFields and compared
 * with an expected value built as a change to the start values. Help ends the program itself, so
 * those runs go through runInChild and are judged by exit code and captured streams.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "arguments.h"
#include "child_process.h"

namespace {

// Every field of DriverOptions that the parser can touch, for comparing whole
// records in one assertion.
struct ParsedFields {
    // fieldsOf and startValues fill these members by position, so a new or moved member has to be
    // changed there and in tied() as well.
    uint16_t vector;
    int32_t blockAddress;
    int uninstall, sensitivity, lookStepMultiplier;
    int alwaysRun, flightWheel, weaponsWheel, killBatch, doomMode, nonLinear, testMode;

    // Gives a tuple of references, which compares the members one by one. A member missing here
    // would be ignored by operator==, and no row could fail on it.
    auto tied() const
    {
        return std::tie(vector, blockAddress, uninstall, sensitivity, lookStepMultiplier, alwaysRun,
                        flightWheel, weaponsWheel, killBatch, doomMode, nonLinear, testMode);
    }
    bool operator==(const ParsedFields& other) const { return tied() == other.tied(); }
};

ParsedFields fieldsOf(const DriverOptions& o)
{
    return {o.vector, o.blockAddress, o.uninstall, o.sensitivity, o.lookStepMultiplier,
            o.alwaysRun, o.flightWheel, o.weaponsWheel, o.killBatch, o.doomMode,
            o.nonLinear, o.testMode};
}

// GoogleTest finds this by argument type and prints with it when EXPECT_EQ fails. std::dec follows
// the vector because std::hex stays in force on the stream.
void PrintTo(const ParsedFields& f, std::ostream* os)
{
    *os << "{v=0x" << std::hex << f.vector << std::dec << " u=" << f.uninstall << "/"
        << f.blockAddress << " s=" << f.sensitivity << " m=" << f.lookStepMultiplier
        << " a=" << f.alwaysRun << " f=" << f.flightWheel << " w=" << f.weaponsWheel
        << " k=" << f.killBatch << " d=" << f.doomMode << " n=" << f.nonLinear
        << " t=" << f.testMode << "}";
}

// The fourth value is sensitivity, which starts at 10; the rest start at 0. A multiplier of 0
// means none was given, and applyOptionDefaults turns it into 5.
const ParsedFields startValues{0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0};

// Changes a copy, so a row names just the fields that its arguments set.
ParsedFields with(std::function<void(ParsedFields&)> change)
{
    ParsedFields f = startValues;
    change(f);
    return f;
}

struct GrammarCase {
    const char* name;
    Arguments arguments;
    ParsedFields expected;
};

// A row that expects startValues shows that its arguments were ignored or converted nothing. A
// value letter takes its text from the rest of its own argument or, when nothing follows it, from
// the next one. In -s -a the text is "-a": no number comes out, sensitivity stays 10 and alwaysRun
// stays 0.
std::vector<GrammarCase> grammarCases()
{
    return {
        {"no arguments", {"WHLDRV"}, startValues},
        {"program path is not examined", {"-a"}, startValues},
        {"one argument sets only its first letter", {"W", "-af"},
         with([](auto& f) { f.alwaysRun = 1; })},
        {"separate flags", {"W", "-a", "-f"},
         with([](auto& f) { f.alwaysRun = 1; f.flightWheel = 1; })},
        {"every flag in upper case", {"W", "A", "F", "W", "K", "D", "N", "T"},
         with([](auto& f) {
             f.alwaysRun = f.flightWheel = f.weaponsWheel = f.killBatch = 1;
             f.doomMode = f.nonLinear = f.testMode = 1;
         })},
        {"words without a lead count by their first letter", {"W", "doom", "fly", "slow"},
         with([](auto& f) { f.doomMode = 1; f.flightWheel = 1; })},
        {"every flag with slash and dash", {"W", "/w", "-k", "--d", "/-n", "-/t"},
         with([](auto& f) { f.weaponsWheel = f.killBatch = f.doomMode = f.nonLinear = f.testMode = 1; })},
        {"leads in any mix", {"W", "--//s30"}, with([](auto& f) { f.sensitivity = 30; })},
        {"value in the next argument", {"W", "/s", "30"}, with([](auto& f) { f.sensitivity = 30; })},
        {"upper case value letter", {"W", "-S30"}, with([](auto& f) { f.sensitivity = 30; })},
        {"blanks before the letter", {"W", "  -s30"}, with([](auto& f) { f.sensitivity = 30; })},
        {"a tab is no lead: the argument is ignored", {"W", "\t-s30", "\ta"}, startValues},
        {"value text skips white space", {"W", "-s 30"}, with([](auto& f) { f.sensitivity = 30; })},
        {"an option as value text is consumed", {"W", "-s", "-a"}, startValues},
        {"the argument after a value is examined afresh", {"W", "-s", "20", "30"},
         with([](auto& f) { f.sensitivity = 20; })},
        {"trailing text after a number", {"W", "-s20abc"}, with([](auto& f) { f.sensitivity = 20; })},
        {"negative sensitivity passes unchanged", {"W", "-s-5"}, with([](auto& f) { f.sensitivity = -5; })},
        {"later value wins", {"W", "-s20", "-s", "40"}, with([](auto& f) { f.sensitivity = 40; })},
        {"unconvertible later value keeps the earlier", {"W", "-s20", "-sx"},
         with([](auto& f) { f.sensitivity = 20; })},
        {"value letter ending the last argument", {"W", "-s"}, startValues},
        {"multiplier", {"W", "-m2"}, with([](auto& f) { f.lookStepMultiplier = 2; })},
        {"multiplier in the next argument", {"W", "M", "7"}, with([](auto& f) { f.lookStepMultiplier = 7; })},
        {"vector", {"W", "-v0x61"}, with([](auto& f) { f.vector = 0x61; })},
        {"vector in the next argument", {"W", "-v", "0x61"}, with([](auto& f) { f.vector = 0x61; })},
        {"vector upper case letter and digits", {"W", "/V0x6A"}, with([](auto& f) { f.vector = 0x6a; })},
        {"vector without 0x converts nothing", {"W", "-v61"}, startValues},
        {"vector with 0X converts nothing", {"W", "-v0X61"}, startValues},
        {"vector out of range passes unchanged", {"W", "-v0x68"}, with([](auto& f) { f.vector = 0x68; })},
        {"vector 0x0", {"W", "-v0x0"}, startValues},
        {"scan conventions: 0X after 0x, a plus sign, a leading zero", {"W", "-v0x0X63", "-s+25", "-m02"},
         with([](auto& f) { f.vector = 0x63; f.sensitivity = 25; f.lookStepMultiplier = 2; })},
        {"a blank before 0x converts nothing", {"W", "-v 0x61"}, startValues},
        {"blanks between 0x and the digits", {"W", "-v0x 61"}, with([](auto& f) { f.vector = 0x61; })},
        {"-u alone", {"W", "-u"}, with([](auto& f) { f.uninstall = 1; })},
        {"-u with a number", {"W", "/u", "131328"},
         with([](auto& f) { f.uninstall = 1; f.blockAddress = 131328; })},
        {"-u joined", {"W", "-U655360"},
         with([](auto& f) { f.uninstall = 1; f.blockAddress = 655360; })},
        {"-u beyond 1 MB", {"W", "-u", "1179648"},
         with([](auto& f) { f.uninstall = 1; f.blockAddress = 1179648; })},
        {"-u with a negative number", {"W", "-u-16"},
         with([](auto& f) { f.uninstall = 1; f.blockAddress = -16; })},
        {"-u with a word", {"W", "-u", "abc"}, with([](auto& f) { f.uninstall = 1; })},
        {"unknown letters, digits, H and bare leads", {"W", "-x", "5", "-H", "--", "/", "", "-z9"},
         startValues},
        {"-u with installation options", {"W", "-v0x62", "-s5", "-k", "-d", "-u", "99"},
         with([](auto& f) {
             // -u does not cancel the options before it: each is recorded, and 99 becomes the
             // block address.
             f.vector = 0x62; f.sensitivity = 5; f.killBatch = 1; f.doomMode = 1;
             f.uninstall = 1; f.blockAddress = 99;
         })},
    };
}

TEST(ParseCommandLine, GrammarTable)
{
    for (GrammarCase& c : grammarCases()) {
        DriverOptions options;
        parseCommandLine(c.arguments.count(), c.arguments.values(), options);
        EXPECT_EQ(fieldsOf(options), c.expected) << c.name;
        // responseMode is not part of ParsedFields, so it needs its own check.
        EXPECT_EQ(options.responseMode, 0) << c.name;
    }
}

// The grammar table sees responseMode stay 0, which a parser that clears the field would also
// pass; starting from 1 tells the two apart.
TEST(ParseCommandLine, KeepsResponseModeSetBeforeIt)
{
    Arguments arguments{"W", "-a"};
    DriverOptions options;
    options.responseMode = 1;
    parseCommandLine(arguments.count(), arguments.values(), options);
    EXPECT_EQ(options.responseMode, 1);
}

// Sensitivity is kept from 1 to 50 and otherwise becomes 10; the multiplier is kept when it is 1,
// 2 or 5 and otherwise becomes 5. The two do not depend on each other: 51 is above the limit and
// gives 10, while the 3 beside it gives 5.
TEST(ApplyOptionDefaults, Table)
{
    struct Case {
        int16_t sensitivityIn, sensitivityOut;
        int16_t multiplierIn, multiplierOut;
    };
    const Case cases[] = {
        {10, 10, 0, 5}, {0, 10, 1, 1}, {-5, 10, 2, 2}, {51, 10, 3, 5},
        {1, 1, 5, 5}, {50, 50, -1, 5}, {-32768, 10, 32767, 5}, {32767, 10, -32768, 5},
    };
    for (const Case& c : cases) {
        DriverOptions options;
        options.sensitivity = c.sensitivityIn;
        options.lookStepMultiplier = c.multiplierIn;
        applyOptionDefaults(options);
        EXPECT_EQ(options.sensitivity, c.sensitivityOut) << "s=" << c.sensitivityIn;
        EXPECT_EQ(options.lookStepMultiplier, c.multiplierOut) << "m=" << c.multiplierIn;
    }
}

// Compared character for character, so the empty first line and the blank that ends the "Usage:"
// line count too.
const char usageScreen[] =
    "\nWheelhand Driver.\n"
    "Usage: WHLDRV [-v0x<vector>] [-u<address>] [-s<sensitivity>|-n] \n"
    "              [-a] [-f|w] [-k] [-d] [-t] [-m<multiplier>]\n"
    "                 where <vector> is from (60-67),\n"
    "                 <address> is memory block output by the driver before,\n"
    "                 <sensitivity> is from (1-50),\n"
    "                 \"n\" changes how sensitivity is applied,\n"
    "                 \"a\" is for always run,\n"
    "                 \"f\" is for flight mousewheel control\n"
    "                 \"w\" is for weapons mousewheel control\n"
    "                 \"d\" is for Doom/Ultimate Doom/Doom II/...\n\n"
    "                 \"k\" will generate KILLTSR.BAT in current directory\n"
    "                 \"t\" is to active test mode for developers\n"
    "                 <multiplier> can be 1, 2 or 5 and is for use with modded game\n\n"
    "Or:    TYPE RESPONSE | WHLDRV [...] > RESP.TMP\n"
    "       HERETIC @RESP.TMP\n"
    "if -k: KILLTSR\n";

// A lower case h or a ? in the place of an option ends the run, with or without leads. "heretic"
// counts by its first letter, and in -s 20 h the 20 is used up as a value before h is examined.
// Upper case H is ignored, as the grammar table shows.
TEST(ShowUsage, HelpLettersEndTheRunWithTheUsageScreen)
{
    std::vector<Arguments> helpRuns = {
        {"W", "-h"}, {"W", "/?"}, {"W", "-?", "-u", "131328"}, {"W", "-s", "20", "h"},
        {"W", "-a", "--?"}, {"W", "heretic", "-k"},
    };
    for (Arguments& arguments : helpRuns) {
        TemporaryFolder folder;
        // Parsing does not come back from a help letter, so outside a child it would end the test
        // program.
        const ChildResult result = runInChild(
            [&] {
                DriverOptions options;
                parseCommandLine(arguments.count(), arguments.values(), options);
            },
            StandardInput::file(""), folder);
        EXPECT_TRUE(result.exited) << arguments.joined();
        EXPECT_EQ(result.exitCode, 0) << arguments.joined();
        EXPECT_EQ(result.out, usageScreen) << arguments.joined();
        EXPECT_EQ(result.err, "") << arguments.joined();
    }
}

// Here h and ? are used up as the value text of -s and -m, where they convert nothing, so parsing
// goes on to the end.
TEST(ShowUsage, ValueTextIsNeverTakenForHelp)
{
    Arguments arguments{"W", "-s", "h", "-m", "?"};
    TemporaryFolder folder;
    const ChildResult result = runInChild(
        [&] {
            DriverOptions options;
            parseCommandLine(arguments.count(), arguments.values(), options);
        },
        StandardInput::file(""), folder);
    // bodyReturned is false when the body ends the program, so it tells a normal return from a
    // help run.
    EXPECT_TRUE(result.bodyReturned);
    EXPECT_EQ(result.out, "");
}

} // namespace

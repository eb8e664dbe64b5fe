// Patch starts and what a reader of the check line must make of them. The
// unit test holds the host's reader to them, the DOSBox test MENDER.COM's
// build of the same reader.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check_line.h"

// One row of the table: the bytes handed to the reader and the answer it must give. Rows are
// filled by position, so a change in the order of these fields, or of those in CheckLine, silently
// shifts the meaning of the rows.
struct CheckLineCase {
    // Must be unique, since gtest refuses two parameters of one name and the DOSBox test searches
    // the names to find its output line. That test also adds records called LongPattern and
    // LongEscapes, so both are taken. The format test looks up MendiffsForm and SizesAtTheirLimits
    // by name and throws if either is gone.
    const char* name;  // a C identifier, so it can name a test
    // The tag with its space decides between the two failures: "MENDIFF-CHECK " alone is
    // damagedCheckLine, while "MENDIFF-CHECK\r\n" has a carriage return as its 14th byte and is
    // noCheckLine. The DOSBox test compares this as a printed number, so both builds must number
    // the outcomes alike.
    CheckLineFound found;
    // The order is original size, original CRC, new size, new CRC, whatever order the line has
    // them in: NewBeforeOriginal reads new=5:0000000a original=6:0000000b and expects {6, 0xb, 5,
    // 0xa}. The other outcomes leave {} here, which is not compared; for them the host test
    // requires that the reader leave the caller's CheckLine untouched.
    CheckLine check;  // what was read, when found is checkLineRead
    // May run on past the line, as a real patch does, or stop short of its end. A std::string
    // keeps zero bytes, but one built from a bare literal ends at the first, so ZeroByteInTheLine
    // passes its length of 70. The DOS probe gives up on a record of more than 16384 bytes.
    std::string patchStart;
};

// Lets gtest print a row's name in its messages instead of a dump of the object's bytes. It must
// stay in the global namespace with CheckLineCase, because gtest finds it through the argument's
// type.
inline void PrintTo(const CheckLineCase& c, std::ostream* out) {
    *out << c.name;
}

// Shared by the host and DOSBox tests, so a row added here is tried on both builds of the reader.
// Many limits are held from both sides: a key of 16 letters is read and one of 17 is damaged,
// version 99999 is read and 100000 is damaged, size 2147483647 is read and 2147483648 is damaged.
// Keep both rows of such a pair when a limit moves.
inline const std::vector<CheckLineCase>& checkLineCases() {
    // The figure after line= depends on the text before it: LineNotLast and SpaceBeforeLineEnd
    // have the same text up to there and share eedd1cd3. After an edit to that text the figure
    // must be worked out again, or a damaged row may be refused for its CRC and no longer test the
    // rule it is named for. LineCrcOneBitOff shows that one wrong digit is enough: it is
    // MendiffsForm with dd changed to dc.
    static const std::vector<CheckLineCase> cases = {
        // Well-formed: mendiff's own line, every field at its limits, and room to grow (keys it
        // does not know, later versions).
        {"MendiffsForm", checkLineRead, {1048576, 0x89abcdef, 1050000, 0x01234567},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dd\r\n"},
        {"PatchGoesOnAfterIt", checkLineRead, {8, 0x00000000, 3, 0xffffffff},
         "MENDIFF-CHECK 1 original=8:00000000 new=3:ffffffff line=9e8f7fcb\r\n\xa7\xa3\x07"},
        {"SizesAtTheirLimits", checkLineRead, {0, 0x00000000, 2147483647, 0xffffffff},
         "MENDIFF-CHECK 1 original=0:00000000 new=2147483647:ffffffff line=0183d114\r\n"},
        {"NewBeforeOriginal", checkLineRead, {6, 0x0000000b, 5, 0x0000000a},
         "MENDIFF-CHECK 1 new=5:0000000a original=6:0000000b line=0648bb50\r\n"},
        {"UnknownKeysIgnored", checkLineRead, {1, 0x00000001, 2, 0x00000002},
         "MENDIFF-CHECK 1 made-by=mendiff/2.0 original=1:00000001 x= new=2:00000002 abcdefghijklmnop=a=b:c"
         " line=2e021fdf\r\n"},
        {"LaterVersion", checkLineRead, {1, 0x00000001, 2, 0x00000002},
         "MENDIFF-CHECK 2 original=1:00000001 new=2:00000002 block-crcs=1a2b3c4d,5e6f7a8b line=e816d6ce\r\n"},
        {"HighestVersion", checkLineRead, {1, 0x00000001, 2, 0x00000002},
         "MENDIFF-CHECK 99999 original=1:00000001 new=2:00000002 line=0b42b2f6\r\n"},
        // 255 bytes with the CR LF.
        {"LongestLine", checkLineRead, {1, 0x00000001, 2, 0x00000002},
         std::string("MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 pad=") + std::string(184, 'p') +
             " line=480d414f\r\n"},
        // No check line: the patch does not begin with the 14 bytes of the tag and its space.
        {"EmptyPatch", noCheckLine, {}, ""},
        {"OpcodeFirst", noCheckLine, {}, "\xa7\xa3\x07"},
        {"ShorterThanTheTag", noCheckLine, {}, "MENDIFF-CHEC"},
        {"TagWithoutItsSpace", noCheckLine, {}, "MENDIFF-CHECK\r\n"},
        {"OtherWordAfterTheTag", noCheckLine, {},
         "MENDIFF-CHECKS 1 original=1:00000001 new=2:00000002 line=a6cf68f1\r\n"},
        {"LowerCaseTag", noCheckLine, {}, "mendiff-check 1 original=1:00000001 new=2:00000002 line=787314a8\r\n"},
        {"SpaceBeforeTheTag", noCheckLine, {}, " MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 line=f2a036a9\r\n"},
        // Damaged: the tag, then no check line.
        {"StrayText", damagedCheckLine, {}, "MENDIFF-CHECK is the tag of the line that mendiff writes.\r\n"},
        {"StrayTextWithTheKeys", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 line=00000000\r\n"},
        {"LineCrcOneBitOff", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dc\r\n"},
        {"LineCrcUpperCase", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 LINE=8c86f9dd\r\n"},
        {"TagAlone", damagedCheckLine, {}, "MENDIFF-CHECK "},
        {"TagAndLineEnd", damagedCheckLine, {}, "MENDIFF-CHECK \r\n"},
        {"VersionAlone", damagedCheckLine, {}, "MENDIFF-CHECK 1\r\n"},
        {"VersionZero", damagedCheckLine, {}, "MENDIFF-CHECK 0 original=1:00000001 new=2:00000002 line=7badc846\r\n"},
        {"VersionLeadingZero", damagedCheckLine, {},
         "MENDIFF-CHECK 01 original=1:00000001 new=2:00000002 line=37e5e0aa\r\n"},
        {"VersionSixDigits", damagedCheckLine, {},
         "MENDIFF-CHECK 100000 original=1:00000001 new=2:00000002 line=a026064a\r\n"},
        {"VersionNotANumber", damagedCheckLine, {},
         "MENDIFF-CHECK 1a original=1:00000001 new=2:00000002 line=65b3101b\r\n"},
        {"NoVersion", damagedCheckLine, {}, "MENDIFF-CHECK original=1:00000001 new=2:00000002 line=7235ece6\r\n"},
        {"OriginalMissing", damagedCheckLine, {}, "MENDIFF-CHECK 1 new=2:00000002 line=b7421711\r\n"},
        {"NewMissing", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:00000001 line=78e8e3be\r\n"},
        {"LineMissing", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:00000001 new=2:00000002\r\n"},
        {"LineNotLast", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 line=eedd1cd3 x=1\r\n"},
        {"OriginalTwice", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 original=1:00000001 line=04e9bf9e\r\n"},
        {"UnknownKeyTwice", damagedCheckLine, {},
         "MENDIFF-CHECK 1 x=1 original=1:00000001 new=2:00000002 x=1 line=63f18c6c\r\n"},
        {"SizeLeadingZero", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=01:00000001 new=2:00000002 line=7e4dbf3a\r\n"},
        {"SizeBeyond32Bits", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=2147483648:00000002 line=c9f9d1af\r\n"},
        {"SizeElevenDigits", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=10000000000:00000002 line=c1c74793\r\n"},
        {"SizeNegative", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=-1:00000001 new=2:00000002 line=4cbff9b7\r\n"},
        {"SizeEmpty", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=:00000001 new=2:00000002 line=64e8f4d2\r\n"},
        {"ColonMissing", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1 new=2:00000002 line=b24e41b6\r\n"},
        {"CrcUpperCase", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:0000000A new=2:00000002 line=31bbafca\r\n"},
        {"CrcSevenDigits", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:0000001 new=2:00000002 line=03d4f18b\r\n"},
        {"CrcNineDigits", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:000000001 new=2:00000002 line=8b80ccf8\r\n"},
        {"CrcNotHex", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:0000000g new=2:00000002 line=7515bd53\r\n"},
        {"TwoSpaces", damagedCheckLine, {}, "MENDIFF-CHECK 1 original=1:00000001  new=2:00000002 line=4469a8b4\r\n"},
        {"SpaceBeforeLineEnd", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 line=eedd1cd3 \r\n"},
        {"TabBetweenTokens", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001\tnew=2:00000002 line=106a3522\r\n"},
        {"KeyUpperCase", damagedCheckLine, {},
         "MENDIFF-CHECK 1 Original=1:00000001 original=1:00000001 new=2:00000002 line=b94e412c\r\n"},
        {"KeyWithADigit", damagedCheckLine, {},
         "MENDIFF-CHECK 1 x2=1 original=1:00000001 new=2:00000002 line=e4d52ba9\r\n"},
        {"KeySeventeenLetters", damagedCheckLine, {},
         "MENDIFF-CHECK 1 abcdefghijklmnopq=1 original=1:00000001 new=2:00000002 line=93022973\r\n"},
        {"KeyEmpty", damagedCheckLine, {}, "MENDIFF-CHECK 1 =1 original=1:00000001 new=2:00000002 line=9d2da064\r\n"},
        {"TokenWithoutValue", damagedCheckLine, {},
         "MENDIFF-CHECK 1 flag original=1:00000001 new=2:00000002 line=088be15a\r\n"},
        {"CutBeforeTheLineFeed", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dd\r"},
        {"NoLineEnd", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dd"},
        {"LineFeedAlone", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dd\n"},
        {"CarriageReturnAlone", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1048576:89abcdef new=1050000:01234567 line=8c86f9dd\r\xa7\xa3\x07"},
        {"EscapeInTheLine", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 x=\xa7 new=2:00000002 line=570ca406\r\n"},
        {"DeleteCharacterInTheLine", damagedCheckLine, {},
         "MENDIFF-CHECK 1 original=1:00000001 x=\x7f new=2:00000002 line=b0bb1ed9\r\n"},
        {"ZeroByteInTheLine", damagedCheckLine, {},
         std::string("MENDIFF-CHECK 1 original=1:00000001 x=\x00 new=2:00000002 line=e137cafa\r\n", 70)},
        {"OneByteTooLong", damagedCheckLine, {},
         std::string("MENDIFF-CHECK 1 original=1:00000001 new=2:00000002 pad=") + std::string(185, 'p') +
             " line=642ccff1\r\n"},
    };
    // The table is built on the first call and lives until the program exits, so references to its
    // rows stay valid. A caller that wants more rows copies it first, as the DOSBox test does.
    return cases;
}

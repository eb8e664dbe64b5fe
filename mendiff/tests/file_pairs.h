// Pairs of files that mendiff must turn into patches which give the new file
// back: the edge cases of the format and of the search, small enough to run
// in DOSBox too.
#pragma once

#include <stdint.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

struct FilePair {
    const char* name;  // a C identifier, so it can name a test
    std::string original;
    std::string changed;
};

// Tests name a pair by its name.
inline void PrintTo(const FilePair& pair, std::ostream* out) {
    *out << pair.name;
}

namespace file_pairs {

// Random bytes; about one in `escapeEvery` is 0xA7 and as many are one of the
// bytes with a role after it (0 for none of either).
inline std::string randomBytes(uint32_t seed, size_t length, int escapeEvery = 0) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        int value = static_cast<int>(random() & 0xFF);
        if (escapeEvery > 0 && random() % escapeEvery == 0)
            value = 0xA2 + static_cast<int>(random() % 6);
        byte = static_cast<char>(value);
    }
    return bytes;
}

// The original with an edit about every `every` bytes: replaced, inserted
// or left-out runs of up to `longest` bytes.
inline std::string edited(const std::string& original, uint32_t seed, int every, int longest, int escapeEvery = 0) {
    std::mt19937 random(seed);
    std::string changed;
    size_t at = 0;
    while (at < original.size()) {
        size_t keep = std::min<size_t>(original.size() - at, 1 + random() % (2 * every));
        changed.append(original, at, keep);
        at += keep;
        const size_t length = 1 + random() % longest;
        const std::string fresh = randomBytes(random(), length, escapeEvery);
        switch (random() % 3) {
        case 0: changed += fresh; at += length; break;  // replaced
        case 1: changed += fresh; break;                // inserted
        default: at += length; break;                   // left out
        }
    }
    return changed;
}

// The pieces of `original` in the order given, as (start, length).
inline std::string pieces(const std::string& original, const std::vector<std::pair<size_t, size_t>>& order) {
    std::string changed;
    for (const auto& [start, length] : order) changed.append(original, start, length);
    return changed;
}

// Every 0xA7 position in a run of replaced bytes, with each byte after it.
inline std::string escapesAtEveryPosition(const std::string& original) {
    std::string changed;
    size_t at = 0;
    const std::string followers = "\xA2\xA3\xA4\xA5\xA6\xA7\x41";
    for (int position = 0; position < 12; ++position) {
        for (char follower : followers) {
            changed.append(original, at, 40);
            std::string run = "abcdefghijkl";
            run[position] = '\xA7';
            if (position + 1 < 12)
                run[position + 1] = follower;
            changed += run;
            at += 40 + run.size();
        }
    }
    changed.append(original, at, std::string::npos);
    return changed;
}

inline std::string text(int version) {
    std::string lines;
    for (int line = 0; line < 3000; ++line) {
        if (version == 1 && line % 97 == 5)
            continue;
        lines += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog";
        if (version == 1 && line % 50 == 7)
            lines += ", and then it rests";
        lines += '\n';
    }
    return lines;
}

}  // namespace file_pairs

inline std::vector<FilePair> filePairs() {
    using namespace file_pairs;
    const std::string original = randomBytes(1, 200000, 64);
    std::vector<std::pair<size_t, size_t>> backwards;
    for (int start = 190000; start >= 10000; start -= 20000) backwards.push_back({start, 10000});
    backwards.push_back({5, 3});
    return {
        {"BothEmpty", "", ""},
        {"EmptyOriginal", "", randomBytes(2, 3000, 8)},
        {"EmptyNew", original, ""},
        {"Identical", original, original},
        {"IdenticalShort", "abc", "abc"},
        {"OnlyEscapes", original, std::string(5000, '\xA7')},
        {"EscapesAtEveryPosition", original, escapesAtEveryPosition(original)},
        {"EscapeLast", original, original.substr(0, 1000) + "\xA7"},
        {"BackwardCopies", original, pieces(original, backwards)},
        {"SparseEdits", original, edited(original, 3, 5000, 20, 16)},
        {"DenseEdits", original, edited(original, 4, 60, 6, 8)},
        {"EscapeHeavyEdits", std::string(original.size(), '\xA7'), edited(std::string(original.size(), '\xA7'), 5, 40, 9, 2)},
        {"Unrelated", randomBytes(6, 30000), randomBytes(7, 30000, 8)},
        {"TextVersions", text(0), text(1)},
        {"ZerosShifted", std::string(100000, '\0') + original.substr(0, 5000),
         "x" + std::string(99000, '\0') + original.substr(0, 5000) + std::string(300, '\0')},
    };
}

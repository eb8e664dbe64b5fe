// The floors of the patch format for one pair of files, measured:
//  - found: the smallest patch with the copies that mendiff's search
//    finds: the least of mendiff's own patch of them and the cheapest
//    choice of them, each kept whole or left out, at the exact price of
//    every byte (data and its escapes, mode switches, hops, EQL and length
//    forms);
//  - exact: a lower bound of every patch of this format, from the longest
//    match in the original at each position of the new file (a suffix
//    array of both files): each data run costs its bytes and a mode switch,
//    each copy 3 bytes (ESC EQL and the shortest length), each hop nothing.
//  - parsed: the patch of a cost-based parse over mendiff's copies, the
//    longest match at each position and the copies that go on from the
//    last one (parsed_floor.h): what an optimal parser could reach with
//    those candidates, at the exact price of every byte.
// For the floor of a compressed patch the data bytes of the exact floor's
// parse (the bytes no cheaper copy covers) go to <prefix>.floor-data; to see
// where mendiff's compressed patch goes, its data bytes, its other bytes and
// its replaced bytes, as they are and as differences, go to
// <prefix>.patch-data, .patch-operations, .replaced and
// .replaced-differences (PatchParts).
//   format_floor <original> <new> <file name prefix>
// Prints: mendiff <bytes> found <bytes> exact <bytes> data <bytes> parsed <bytes>.
#include <divsufsort.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data_cost.h"
#include "match_search.h"
#include "operation_planner.h"
#include "parsed_floor.h"
#include "patch_encoder.h"

namespace {

std::vector<uint8_t> readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::cerr << "cannot read " << name << "\n";
        exit(1);
    }
    return bytes;
}

// Counts the bytes of the patch that the planner writes, and writes its
// parts apart: the data bytes of MOD and INS as they are (escapes left out);
// the bytes of everything else (mode switches, EQL, DEL and BKT with their
// length numbers); and the MOD bytes as they are and as differences from the
// original bytes they replace, which is what a format of byte differences
// would hold.
class PatchParts : public OperationSink {
public:
    PatchParts(Bytes original, const std::string& prefix)
        : original_(original),
          data_(prefix + ".patch-data", std::ios::binary),
          operations_(prefix + ".patch-operations", std::ios::binary),
          replaced_(prefix + ".replaced", std::ios::binary),
          differences_(prefix + ".replaced-differences", std::ios::binary) {}

    void put(const Operation& operation) override {
        encoder_.put(operation);
        const std::vector<uint8_t>& encoded = encoder_.bytes();
        bytes_ += static_cast<int64_t>(encoded.size());
        size_t operationBytes = encoded.size();
        switch (operation.opcode) {
        case MOD:
            for (int32_t i = 0; i < operation.length; ++i) {
                const int64_t at = position_ + i;
                differences_.put(static_cast<char>(operation.data[i] - (at < original_.size ? original_.data[at] : 0)));
            }
            position_ += operation.length;
            replaced_.write(reinterpret_cast<const char*>(operation.data), operation.length);
            [[fallthrough]];
        case INS:
            operationBytes = mode_ != operation.opcode ? 2 : 0;
            data_.write(reinterpret_cast<const char*>(operation.data), operation.length);
            break;
        case EQL:
        case DEL: position_ += operation.length; break;
        case BKT: position_ -= operation.length; break;
        default: break;
        }
        operations_.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(operationBytes));
        mode_ = operation.opcode;
        encoder_.clear();
    }
    int64_t bytes() const { return bytes_; }

private:
    Bytes original_;
    PatchEncoder encoder_;
    PatchByte mode_ = ESC;
    int64_t position_ = 0;
    int64_t bytes_ = 0;
    std::ofstream data_;
    std::ofstream operations_;
    std::ofstream replaced_;
    std::ofstream differences_;
};

// Patch bytes from the end of `last` to the end of `next`: the data between
// and its mode switch, the way to `next`'s source (a second mode switch, a
// DEL or a BKT) and its EQL.
int64_t costBetween(const DataCost& dataCost, const Copy& last, const Copy& next) {
    const int64_t literal = next.target - (static_cast<int64_t>(last.target) + last.length);
    const int64_t shift = next.source - (static_cast<int64_t>(last.source) + last.length);
    return (literal > 0 ? 2 + dataCost(next.target - literal, next.target) : 0) + positioningCost(literal, shift) +
           2 + lengthNumberSize(next.length);
}

// The least patch bytes with the copies `copies`, each kept whole or left
// out: a shortest path over them in the order of their targets, where up
// to `reach` copies before one may be left out on the way to it.
int64_t foundFloor(Bytes changed, const std::vector<Copy>& copies) {
    const size_t reach = 64;
    const DataCost dataCost(changed);
    const size_t count = copies.size();
    std::vector<int64_t> cost(count + 1, 0);
    auto copyAt = [&](size_t k) { return k == 0 ? Copy{0, 0, 0} : copies[k - 1]; };
    for (size_t k = 1; k <= count; ++k) {
        cost[k] = INT64_MAX;
        for (size_t i = k - std::min(k, reach); i < k; ++i)
            cost[k] = std::min(cost[k], cost[i] + costBetween(dataCost, copyAt(i), copies[k - 1]));
    }
    int64_t best = INT64_MAX;
    for (size_t k = count - std::min(count, reach); k <= count; ++k) {
        const Copy copy = copyAt(k);
        const int64_t rest = changed.size - (static_cast<int64_t>(copy.target) + copy.length);
        best = std::min(best, cost[k] + (rest > 0 ? 2 + dataCost(changed.size - rest, changed.size) : 0));
    }
    return best;
}

// The longest match in the original at each position of the new file, from
// the suffix array of both files one after the other and the common prefix
// of neighbouring suffixes (Kärkkäinen's permuted LCP, in place). A match
// that runs over the original's end into the new file is counted whole:
// a longer match only lowers the bound.
LongestMatches longestMatches(const std::vector<uint8_t>& original, const std::vector<uint8_t>& changed) {
    const int64_t o = static_cast<int64_t>(original.size()), n = static_cast<int64_t>(changed.size());
    std::vector<uint8_t> both(original);
    both.insert(both.end(), changed.begin(), changed.end());
    const int64_t total = o + n;
    std::vector<int32_t> suffixes(static_cast<size_t>(total));
    if (divsufsort(both.data(), suffixes.data(), static_cast<int32_t>(total)) != 0) {
        std::cerr << "suffix sorting failed\n";
        exit(1);
    }
    // prefixes[p]: the common prefix of the suffix at p and the one before
    // it in the array.
    std::vector<int32_t> prefixes(static_cast<size_t>(total));
    prefixes[suffixes[0]] = -1;
    for (int64_t k = 1; k < total; ++k) prefixes[suffixes[k]] = suffixes[k - 1];
    int64_t common = 0;
    for (int64_t p = 0; p < total; ++p) {
        const int64_t before = prefixes[p];
        if (before < 0) {
            common = 0;
        } else {
            while (p + common < total && before + common < total && both[p + common] == both[before + common])
                ++common;
        }
        prefixes[p] = static_cast<int32_t>(common);
        common = std::max<int64_t>(common - 1, 0);
    }
    std::vector<uint8_t>().swap(both);
    LongestMatches longest{std::vector<int32_t>(static_cast<size_t>(n), 0), std::vector<int32_t>(static_cast<size_t>(n), 0)};
    // The nearest suffix of the original before (then after) each suffix of
    // the new file in the array shares the smallest common prefix met on the
    // way.
    auto sweep = [&](int64_t first, int64_t end, int64_t step) {
        int64_t shared = -1, source = 0;
        for (int64_t k = first; k != end; k += step) {
            const int64_t p = suffixes[k];
            if (step > 0 && shared >= 0)
                shared = std::min<int64_t>(shared, prefixes[p]);
            if (p < o) {
                shared = INT32_MAX;
                source = p;
            } else if (shared >= 0 && shared < INT32_MAX) {
                const int32_t length = static_cast<int32_t>(std::min(shared, o + n - p));
                if (length > longest.length[p - o]) {
                    longest.length[p - o] = length;
                    longest.source[p - o] = static_cast<int32_t>(source);
                }
            }
            if (step < 0 && shared >= 0)
                shared = std::min<int64_t>(shared, prefixes[p]);
        }
    };
    sweep(0, total, 1);
    sweep(total - 1, -1, -1);
    // A match of L bytes at t leaves one of L - 1 at t + 1; raising the
    // measured lengths to that keeps the bound and the window below
    // monotonic.
    for (int64_t t = 1; t < n; ++t) {
        if (longest.length[t - 1] - 1 > longest.length[t]) {
            longest.length[t] = longest.length[t - 1] - 1;
            longest.source[t] = longest.source[t - 1] + 1;
        }
    }
    return longest;
}

struct ExactFloor {
    int64_t bytes;
    std::vector<uint8_t> data;  // the bytes the cheapest parse writes as data
};

// The lower bound over every parse of the new file into data and copies of
// the longest matches (or their beginnings): data[t] is the cost from t on
// after a data byte, copied[t] after a copy or at the start.
ExactFloor exactFloor(const std::vector<uint8_t>& changed, const std::vector<int32_t>& longest) {
    const int64_t n = static_cast<int64_t>(changed.size());
    std::vector<uint32_t> data(static_cast<size_t>(n + 1), 0), copied(static_cast<size_t>(n + 1), 0);
    std::vector<int32_t> copyEnd(static_cast<size_t>(n), -1);
    // The ends of the copies from t, t + 1 to t + longest[t], by rising
    // copied[]: the window's far end never grows as t falls.
    std::deque<int64_t> ends;
    for (int64_t t = n - 1; t >= 0; --t) {
        while (!ends.empty() && copied[ends.back()] >= copied[t + 1]) ends.pop_back();
        ends.push_back(t + 1);
        while (!ends.empty() && ends.front() > t + longest[t]) ends.pop_front();
        uint32_t copy = UINT32_MAX;
        if (longest[t] > 0 && !ends.empty()) {
            copy = 3 + copied[ends.front()];
            copyEnd[t] = static_cast<int32_t>(ends.front());
        }
        data[t] = std::min(1 + data[t + 1], copy);
        copied[t] = std::min(3 + data[t + 1], copy);
    }
    ExactFloor floor{copied[0], {}};
    bool afterData = false;
    for (int64_t t = 0; t < n;) {
        const uint32_t here = afterData ? data[t] : copied[t];
        if (copyEnd[t] >= 0 && here == 3 + copied[copyEnd[t]]) {
            t = copyEnd[t];
            afterData = false;
        } else {
            floor.data.push_back(changed[t]);
            ++t;
            afterData = true;
        }
    }
    return floor;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: format_floor <original> <new> <file name prefix>\n";
        return 2;
    }
    std::vector<uint8_t> original = readFile(argv[1]), changed = readFile(argv[2]);
    if (original.size() + changed.size() > static_cast<size_t>(INT32_MAX)) {
        std::cerr << "the two files are larger than a suffix array of 32-bit positions takes\n";
        return 1;
    }
    // The search reads 8 bytes past each end.
    const size_t originalSize = original.size(), changedSize = changed.size();
    original.resize(originalSize + 8);
    changed.resize(changedSize + 8);
    const Bytes originalBytes{original.data(), static_cast<int32_t>(originalSize)};
    const Bytes changedBytes{changed.data(), static_cast<int32_t>(changedSize)};
    int64_t mendiffBytes = 0, found = 0;
    std::vector<Copy> copies;
    {
        copies = findCopies(originalBytes, changedBytes, std::thread::hardware_concurrency());
        PatchParts sink(originalBytes, argv[3]);
        planOperations(changedBytes, copies, sink);
        mendiffBytes = sink.bytes();
        // The planner also moves a byte or two between a copy and the data
        // beside it, which the choice of whole copies does not.
        found = std::min(mendiffBytes, foundFloor(changedBytes, copies));
    }
    original.resize(originalSize);
    changed.resize(changedSize);
    ExactFloor exact;
    int64_t parsed = 0;
    {
        const LongestMatches longest = longestMatches(original, changed);
        exact = exactFloor(changed, longest.length);
        original.resize(originalSize + 8);
        changed.resize(changedSize + 8);
        parsed = parsedFloor(Bytes{original.data(), static_cast<int32_t>(originalSize)},
                             Bytes{changed.data(), static_cast<int32_t>(changedSize)}, longest, copies);
    }
    std::ofstream(std::string(argv[3]) + ".floor-data", std::ios::binary)
        .write(reinterpret_cast<const char*>(exact.data.data()), static_cast<std::streamsize>(exact.data.size()));
    printf("mendiff %lld found %lld exact %lld data %lld parsed %lld\n", static_cast<long long>(mendiffBytes),
           static_cast<long long>(found), static_cast<long long>(exact.bytes),
           static_cast<long long>(exact.data.size()), static_cast<long long>(parsed));
    return 0;
}

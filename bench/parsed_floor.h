// A patch of the format made by a cost-based parse of the new file over
// several candidate copies at each position, at the exact price of every
// byte: what an optimal parser could reach with those candidates
// (format_floor).
#pragma once

#include <stdint.h>

#include <vector>

#include "operation_planner.h"

// The longest match in the original at each position of the new file, and
// one place of it.
struct LongestMatches {
    std::vector<int32_t> length;
    std::vector<int32_t> source;
};

// The patch bytes of the cheapest parse found (the two cheapest ways into
// each position after a copy and the two after data, each leaving the
// original position elsewhere, and mendiff's own way) whose copies, at each
// position of the new file, go on from the way's last original position
// (replaced bytes, inserted bytes, or the copy cut short), come from the
// longest match, or are one of `found` (mendiff's copies): each whole (up
// to 4 KiB), or cut to its first 4 to 32 bytes. Not the least patch of
// those copies (the ways dropped may lead to cheaper hops), but one that
// could be written.
int64_t parsedFloor(Bytes original, Bytes changed, const LongestMatches& longest, const std::vector<Copy>& found);

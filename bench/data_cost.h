// The patch bytes that data runs of the new file take, 0xA7 escapes
// included; for the floors of the format (format_floor.cpp).
#pragma once

#include <stdint.h>

#include <vector>

#include "operation_planner.h"
#include "patch_format.h"

// Patch bytes of data runs of the new file: a doubled escape for every
// 0xA7 that a byte with a role after ESC (or the run's end) follows; any
// other 0xA7 takes the byte after it into a lone escape.
class DataCost {
public:
    explicit DataCost(Bytes changed) : changed_(changed), doubled_(static_cast<size_t>(changed.size) + 1, 0) {
        for (int64_t at = 0; at < changed.size; ++at)
            doubled_[at + 1] = doubled_[at] + (changed.data[at] == ESC && at + 1 < changed.size &&
                                               hasRoleAfterEscape(changed.data[at + 1]));
    }

    // The bytes from `from` to `to`.
    int64_t operator()(int64_t from, int64_t to) const {
        if (to <= from)
            return 0;
        return to - from + doubled_[to - 1] - doubled_[from] + (changed_.data[to - 1] == ESC ? 1 : 0);
    }

private:
    Bytes changed_;
    std::vector<int32_t> doubled_;  // before each position
};

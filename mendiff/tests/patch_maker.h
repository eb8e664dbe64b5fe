// The whole of mendiff in this process (search, planner, encoder) and
// mender's own applier beside it, for tests and the fuzz target.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "operation.h"
#include "operation_planner.h"

// A file's bytes with the 8 readable bytes after the end that the search
// needs.
class PaddedBytes {
public:
    explicit PaddedBytes(const std::string& bytes);
    Bytes bytes() const { return Bytes{storage_.data(), static_cast<int32_t>(storage_.size() - 8)}; }

private:
    std::vector<uint8_t> storage_;
};

std::string patchFor(const std::string& original, const std::string& changed, unsigned threads = 4);

// The encoding of `operations` alone.
std::string encoded(const std::vector<Operation>& operations);

// What mender's applier makes of `patch` applied to `original`; `exitCode`
// is the code it would end with (0: applied).
struct Applied {
    int exitCode;
    std::string output;
};
Applied applyPatchTo(const std::string& original, const std::string& patch);

// The progress line of a long run, on standard error when it is a terminal:
// one line, rewritten in place, cleared at the end.
#pragma once

#include <stdint.h>

#include <string>

#include "match_search.h"

class ProgressLine {
public:
    // Shown only when `wanted`; `total` is the size of the new file.
    ProgressLine(bool wanted, int64_t total) : shown_(wanted), total_(total) {}

    bool shown() const { return shown_; }
    void searching(const SearchProgress& progress);
    void writing();
    void clear();

private:
    void line(const char* text);

    bool shown_;
    int64_t total_;
    std::string shownText_;
};

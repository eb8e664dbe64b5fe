#include "progress_line.h"

#include <stdio.h>

void ProgressLine::searching(const SearchProgress& progress) {
    char text[80];
    const int64_t percent = total_ > 0 ? progress.searched * 100 / total_ : 100;
    snprintf(text, sizeof text, "mendiff: %d%% searched%s", static_cast<int>(percent),
             progress.indexing ? ", indexing the original" : "");
    line(text);
}

void ProgressLine::writing() {
    line("mendiff: writing the patch");
}

void ProgressLine::clear() {
    line("");
}

void ProgressLine::line(const char* text) {
    if (!shown_ || shownText_ == text)
        return;
    // Back to the start of the line, the text, and the rest of the line cleared.
    fprintf(stderr, "\r%s\033[K", text);
    fflush(stderr);
    shownText_ = text;
}

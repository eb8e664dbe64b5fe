#include "progress_line.h"

#include <stdio.h>
#include <string.h>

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
    if (!shown_)
        return;
    const int length = static_cast<int>(strlen(text));
    fprintf(stderr, "\r%s%*s\r%s", text, length_ > length ? length_ - length : 0, "", length > 0 ? text : "");
    fflush(stderr);
    length_ = length;
}

// The runtime's one addition to the stream interface.
#pragma once
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Stops line-feed translation and Ctrl-Z handling on the stream; used to
// send binary data through standard input or output.
void setStreamBinary(FILE* stream);

#ifdef __cplusplus
}
#endif

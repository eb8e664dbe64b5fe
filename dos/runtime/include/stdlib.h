// Program end. exit() flushes and closes every open stream first, so a run
// that fails part way keeps what it wrote.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1

__attribute__((noreturn)) void exit(int status);

#ifdef __cplusplus
}
#endif

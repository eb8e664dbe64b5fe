/*
 * Ends through exit(), which never returns, as the [[noreturn]] declaration requires.
 */
#include "end_program.h"

#include <stdlib.h>

void endProgram(int exitCode) {
    exit(exitCode);
}

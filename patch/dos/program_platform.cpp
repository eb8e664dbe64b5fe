#include "program_platform.h"

#include <dos_path.h>

// DOS has no file size limit and no signals.
void reportWritesPastSizeLimit() {}

// MENDER.COM keeps its fixed texts: every word is an option or a file name.
bool answeredOnlyArgument(const char*, const char*) {
    return false;
}

// DOS opens no folder as a file.
bool readsAFolder(FILE*) {
    return false;
}

// DOS opens a device by its name in any folder; the runtime tells it from a
// file once it is open.
uint16_t readFileStart(const char* name, uint8_t* buffer, uint16_t size) {
    return readDiskFileStart(name, buffer, size);
}

// MENDER.COM's stack, out of the one 64 KiB segment that the buffers share:
// the deepest path measured in DOSBox over the case table (a traced copy
// that fails, and its message) takes 1.6 KiB; 3 KiB leaves room for the
// interrupt handlers that run on it.
asm(".globl __stack_size\n.set __stack_size, 0xC00\n");

// File names as DOS itself resolves them.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { fullPathSize = 128 };

// Writes the fully qualified name of `name` (drive, every folder, the file)
// into `fullName`, as DOS resolves it: relative paths, "." and "..", and SUBST
// drives lead to one spelling for one file. False when DOS cannot resolve it
// (no such drive or folder).
int resolveFullPath(const char* name, char fullName[fullPathSize]);

// Reads up to `size` bytes from the start of the file `name` into `buffer`,
// without a stream, and gives how many it read: 0 also where the name cannot
// be opened and where DOS resolves it to a character device (CON, NUL, AUX,
// PRN, in any folder and with any extension), which is opened but never
// read: a read would take from the device, and may wait for it.
uint16_t readDiskFileStart(const char* name, void* buffer, uint16_t size);

#ifdef __cplusplus
}
#endif

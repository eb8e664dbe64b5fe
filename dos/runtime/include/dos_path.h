// File names as DOS itself resolves them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { fullPathSize = 128 };

// Writes the fully qualified name of `name` (drive, every folder, the file)
// into `fullName`, as DOS resolves it: relative paths, "." and "..", and SUBST
// drives lead to one spelling for one file. False when DOS cannot resolve it
// (no such drive or folder).
int resolveFullPath(const char* name, char fullName[fullPathSize]);

#ifdef __cplusplus
}
#endif

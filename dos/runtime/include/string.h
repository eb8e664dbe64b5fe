// Memory and string routines. The memory routines are leaf functions that
// use only DS:SI and ES:DI, so resident code that runs on a foreign stack
// (SS different from DS) may call them.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memset(void* target, int value, size_t count);
void* memcpy(void* target, const void* source, size_t count);
void* memmove(void* target, const void* source, size_t count);
int memcmp(const void* a, const void* b, size_t count);
void* memchr(const void* area, int value, size_t count);
size_t strlen(const char* text);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t count);
char* strchr(const char* text, int c);
char* strrchr(const char* text, int c);

#ifdef __cplusplus
}
#endif

// Buffered streams over DOS file handles. Standard input and output are text
// streams; fopen takes "r"/"w" with an optional "b" (binary) or "t" (text).
// Text mode writes a line feed as CR LF, drops CR on input and ends input at
// Ctrl-Z. Positions are raw file offsets, also for text streams.
#pragma once
#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RuntimeStream FILE;

extern FILE runtimeStdin, runtimeStdout, runtimeStderr;
#define stdin (&runtimeStdin)
#define stdout (&runtimeStdout)
#define stderr (&runtimeStderr)

#define EOF (-1)
#define _IOFBF 0
#define _IOLBF 1
#define _IONBF 2
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

FILE* fopen(const char* name, const char* mode);
int fclose(FILE* stream);
int fflush(FILE* stream);  // a null stream flushes every open stream
// Before the first transfer: lends the stream `buffer` of `size` bytes (at
// most 65535 are used; a null buffer keeps the stream's own) and sets the mode.
int setvbuf(FILE* stream, char* buffer, int mode, size_t size);

int fgetc(FILE* stream);
int getc(FILE* stream);
char* fgets(char* buffer, int size, FILE* stream);
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);

int fputc(int c, FILE* stream);
int putc(int c, FILE* stream);
int putchar(int c);
int fputs(const char* text, FILE* stream);
int puts(const char* text);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);

int fseek(FILE* stream, long offset, int origin);
long ftell(FILE* stream);
void rewind(FILE* stream);
int feof(FILE* stream);
int ferror(FILE* stream);
void clearerr(FILE* stream);

// Conversions: %d %i %u %x %X %o %c %s %%, with an l modifier, the flags
// '-' and '0', and a field width.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* stream, const char* format, va_list arguments);
// Into `buffer`: at most size - 1 characters and a terminating zero; gives
// the length the whole text would have.
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments);

// Conversions: %d %i %u %x %o with h and l modifiers; white space in the
// format matches any run of white space, other characters match themselves.
int sscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

#ifdef __cplusplus
}
#endif

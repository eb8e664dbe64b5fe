// Reports what the runtime's text streams do, for the DOS-only part of the
// runtime test: line ends, Ctrl-Z, raw positions, seeking on standard input
// and the switch to binary mode. With the argument "seek" it only measures
// standard input, which then may be the console.
#include <dos_stream.h>
#include <stdio.h>
#include <string.h>

namespace {

void measureStandardInput()
{
    const long start = ftell(stdin);
    const int movedToEnd = fseek(stdin, 0, SEEK_END);
    const long end = ftell(stdin);
    const int movedBack = fseek(stdin, 0, SEEK_SET);
    printf("stdin start %ld end seek %d at %ld\n", start, movedToEnd, end);
    printf("back %d at %ld\n", movedBack, ftell(stdin));
    clearerr(stdin);
}

void readStandardInput()
{
    printf("stdin:");
    for (int c; (c = fgetc(stdin)) != EOF;)
        printf(" %x", c);
    printf(" end %d at %ld\n", feof(stdin), ftell(stdin));
    clearerr(stdin);
    const int again = fgetc(stdin);
    printf("after clearerr %d eof %d\n", again, feof(stdin));
}

void writeAndReadTextFile()
{
    FILE* out = fopen("TEXT.DAT", "wt");
    fputs("a\nb\n", out);
    fprintf(out, "%d\n", 5);
    fwrite("c\nd", 1, 3, out);
    const long written = ftell(out);
    printf("text written at %ld close %d\n", written, fclose(out));

    FILE* in = fopen("TEXT.DAT", "r");
    char line[8];
    while (fgets(line, sizeof line, in) != nullptr)
        printf("line %d [%c] at %ld\n", static_cast<int>(strlen(line)), line[0], ftell(in));
    fclose(in);

    in = fopen("TEXT.DAT", "rb");
    char raw[32];
    const int count = static_cast<int>(fread(raw, 1, sizeof raw, in));
    printf("raw %d:", count);
    for (int index = 0; index < count; ++index)
        printf(" %x", static_cast<unsigned char>(raw[index]));
    printf("\n");
    fclose(in);

    in = fopen("TEXT.DAT", "rt");
    printf("text fread %d\n", static_cast<int>(fread(raw, 1, sizeof raw, in)));
    fclose(in);
}

} // namespace

int main(int argc, char** argv)
{
    measureStandardInput();
    if (argc > 1 && strcmp(argv[1], "seek") == 0)
        return 0;
    readStandardInput();
    writeAndReadTextFile();
    fputs("to stderr\n", stderr);
    setStreamBinary(stdout);
    printf("binary\n");
    return 0;
}

#include <stdio.h>
int main(int argc, char** argv)
{
    printf("argc=%d\n", argc);
    for (int i = 0; i < argc; ++i)
        printf("[%s]\n", argv[i]);
    fprintf(stderr, "err %5ld|%-4d|%04x|%3o|%c\n", 42L, -7, 0xab, 8, 'z');
    return 3;
}

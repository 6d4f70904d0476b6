// The browser of the prefix (installed as IEXPLORE.EXE): opens its one argument, an
// address or a file, with the desktop's default program through xdg-open. The argument
// goes to xdg-open as one argument of its own; no shell ever sees it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: IEXPLORE.EXE <address or file>\n");
        return 2;
    }
    // xdg-open would read a leading "-" as one of its own options.
    if (argv[1][0] == '-') {
        std::fprintf(stderr, "IEXPLORE.EXE: refusing to open \"%s\"\n", argv[1]);
        return 2;
    }
    char program[] = "xdg-open";
    char* arguments[] = {program, argv[1], nullptr};
    ::execvp(program, arguments);
    std::fprintf(stderr, "IEXPLORE.EXE: cannot start xdg-open: %s\n", std::strerror(errno));
    return 127;
}

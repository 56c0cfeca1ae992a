// The packaging tool: vorn_pack STUB PROGRAM ENTRY-NAME OUTPUT writes OUTPUT as
// STUB followed by a ZIP archive carrying PROGRAM as ENTRY-NAME.
#include "updater/pack.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s STUB PROGRAM ENTRY-NAME OUTPUT\n", argv[0]);
        return 2;
    }
    try {
        vorn::updater::packFiles(argv[1], argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}

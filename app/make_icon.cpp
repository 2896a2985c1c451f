// Build tool: writes the program's icon as a PNG file for the desktop entry.
#include "app/appicon.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    return appIconImage(128).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}

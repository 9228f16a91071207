// yarvtiles SOURCE OUTPUT: a tile description (text) to a tile file.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvtiles TILE_DESCRIPTION TILE_FILE", 1,
                         [](const std::string &source, char **out) { return Convert_Tiles(source, out[0]); });
}

// yarvsprite SOURCE OUTPUT: a sprite description (text) to a packed sprite file.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvsprite SPRITE_DESCRIPTION SPRITE_FILE", 1,
                         [](const std::string &source, char **out) { return Convert_Sprite(source, out[0]); });
}

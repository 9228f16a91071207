// yarvfont SOURCE IMAGE FONT: a font drawn as text to its PCX image and font file.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvfont FONT_DESCRIPTION IMAGE_PCX FONT_FILE", 2,
                         [](const std::string &source, char **out) { return Convert_Font(source, out[0], out[1]); });
}

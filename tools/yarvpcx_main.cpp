// yarvpcx SOURCE OUTPUT: a picture drawn as text, with its palette, to an 8-bit PCX.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvpcx PICTURE_DESCRIPTION PCX_FILE", 1,
                         [](const std::string &source, char **out) { return Convert_Picture(source, out[0]); });
}

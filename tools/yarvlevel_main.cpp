// yarvlevel SOURCE OUTPUT: a level description (text) to a level file.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvlevel LEVEL_DESCRIPTION LEVEL_FILE", 1,
                         [](const std::string &source, char **out) { return Convert_Level(source, out[0]); });
}

// yarvobjects SOURCE OUTPUT: a placed-objects description (text) to an object layout file.
#include "demoart.h"

int main(int argc, char **argv)
{
    return Run_Converter(argc, argv, "yarvobjects OBJECTS_DESCRIPTION OBJECT_FILE", 1,
                         [](const std::string &source, char **out) { return Convert_Objects(source, out[0]); });
}

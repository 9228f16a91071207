// Writes a tracker module (XM) from a module description (tools/soundart.h, docs/sound-files.md).
#include "soundart.h"
#include "tool_source.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    // Exit code 2 is for usage errors; read, parse and write failures below give 1.
    if (argc != 3) {
        fprintf(stderr, "usage: %s SOURCE.txt OUTPUT.xm\n", argv[0]);
        return 2;
    }
    std::string source;
    if (!Read_Tool_Source(argv[0], argv[1], source))
        return 1;
    XMModuleText module;
    std::string error;
    if (!Parse_Module_Description(source, module, error)) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    // The module is written as parsed, including any overrides and damaged values it holds.
    const std::string bytes = XM_File_Bytes(module);
    return Write_Tool_Output(argv[0], argv[2], bytes) ? 0 : 1;
}

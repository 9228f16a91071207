// Writes a picture drawn as text (tools/txtart.h) as a TGA, a PCX or an icon, by the output's
// extension.
#include "tool_source.h"
#include "txtart.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool Ends_With(const std::string &text, const std::string &end)
{
    // The size check comes first, so compare is never given a start before the text begins.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // argv[2] is only read when it exists.
    const std::string output = argc == 3 ? argv[2] : "";
    // Exit code 2 means a wrong argument count or an output that does not end in .tga, .pcx or
    // .ico; the match is case-sensitive.
    if (argc != 3 || !(Ends_With(output, ".tga") || Ends_With(output, ".pcx") || Ends_With(output, ".ico"))) {
        fprintf(stderr, "usage: %s SOURCE.txt OUTPUT.tga|OUTPUT.pcx|OUTPUT.ico\n", argv[0]);
        return 2;
    }
    std::string source;
    if (!Read_Tool_Source(argv[0], argv[1], source))
        return 1;
    TextArt art;
    std::string error;
    if (!Parse_Text_Art(source, &art, &error)) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    // The extension was checked above, so any output that is neither .tga nor .pcx gets the icon
    // writer.
    const std::vector<uint8_t> bytes = Ends_With(output, ".tga")   ? Text_Art_Tga(art)
                                       : Ends_With(output, ".pcx") ? Text_Art_Pcx(art)
                                                                   : Text_Art_Ico(art);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // The stream state is checked after the flush, so a failed open or a failed write both give
    // exit 1.
    if (!out.flush()) {
        fprintf(stderr, "%s: cannot write \"%s\"\n", argv[0], output.c_str());
        return 1;
    }
    return 0;
}

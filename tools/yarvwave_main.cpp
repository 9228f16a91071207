// Writes a wave file, or an Ogg Vorbis file for an output named ".ogg", from a sound description
// (tools/soundart.h, docs/sound-files.md).
#include "oggart.h"
#include "soundart.h"
#include "tool_source.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// The encoder's variable-bit-rate quality (-0.1 to 1): about 128 kbit/s for stereo at 44100 Hz.
constexpr float OGG_QUALITY = 0.4f;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s SOURCE.txt OUTPUT.wav|OUTPUT.ogg\n", argv[0]);
        return 2;
    }
    std::string source;
    if (!Read_Tool_Source(argv[0], argv[1], source))
        return 1;
    WaveFormat format;
    std::vector<int32_t> values;
    std::string error;
    if (!Parse_Sound_Description(source, format, values, error)) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    const std::string output = argv[2];
    const bool ogg = output.size() > 4 && output.compare(output.size() - 4, 4, ".ogg") == 0;
    const std::string bytes = ogg ? Ogg_Vorbis_Bytes(Float_Samples(values, format.bits), format.channels,
                                                     int(format.rate), OGG_QUALITY)
                                  : Wave_File_Bytes(format, values);
    if (bytes.empty()) {
        fprintf(stderr, "%s: %s: the Ogg Vorbis encoder takes no sound at %u Hz\n", argv[0], argv[1], format.rate);
        return 1;
    }
    return Write_Tool_Output(argv[0], argv[2], bytes) ? 0 : 1;
}

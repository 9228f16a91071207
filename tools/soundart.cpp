// Wave files from sample values or from a text description.
#include "soundart.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

void Put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out += (char)(v >> (8 * i));
}

void Put16(std::string &out, uint16_t v)
{
    out += (char)v;
    out += (char)(v >> 8);
}

} // namespace

std::string Wave_File_Bytes(const WaveFormat &f, const std::vector<int32_t> &values)
{
    const uint32_t bytes_per = f.bits == 16 ? 2 : 1;
    const uint32_t data = (uint32_t)values.size() * bytes_per;
    std::string out = "RIFF";
    Put32(out, 36 + data + (data & 1));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, f.channels);
    Put32(out, f.rate);
    Put32(out, f.rate * f.channels * bytes_per);
    Put16(out, (uint16_t)(f.channels * bytes_per));
    Put16(out, f.bits);
    out += "data";
    Put32(out, data);
    for (int32_t v : values) {
        if (f.bits == 16)
            Put16(out, (uint16_t)v);
        else
            out += (char)(uint8_t)v;
    }
    if (data & 1)
        out += '\0';
    return out;
}

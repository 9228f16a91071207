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

namespace {

// The largest sample value of a format, and its silence.
int32_t Peak(const WaveFormat &f)
{
    return f.bits == 16 ? 32767 : 127;
}

int32_t Zero(const WaveFormat &f)
{
    return f.bits == 16 ? 0 : 128;
}

void Put_Frames(std::vector<int32_t> &values, const WaveFormat &f, int32_t centred)
{
    for (int ch = 0; ch < f.channels; ch++)
        values.push_back(Zero(f) + centred);
}

} // namespace

bool Parse_Sound_Description(const std::string &text, WaveFormat &f, std::vector<int32_t> &values, std::string &error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool have_format = false;
    // Descriptions make short sounds: a minute at the highest rate is plenty.
    constexpr long MOST_FRAMES = 60L * 192000;
    long frames_total = 0;
    while (std::getline(lines, line)) {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        auto fail = [&](const char *why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (word == "format") {
            long channels = 0, bits = 0, rate = 0;
            if (!(words >> channels >> bits >> rate) || (channels != 1 && channels != 2) ||
                (bits != 8 && bits != 16) || rate < 1 || rate > 192000)
                return fail("format wants channels (1, 2), bits (8, 16) and a rate (1-192000)");
            if (have_format)
                return fail("a second format");
            f = {(uint16_t)channels, (uint16_t)bits, (uint32_t)rate};
            have_format = true;
            continue;
        }
        if (!have_format)
            return fail("the format line comes first");
        if (word == "samples") {
            long v;
            while (words >> v) {
                if (v < (f.bits == 16 ? -32768 : 0) || v > (f.bits == 16 ? 32767 : 255))
                    return fail("a sample value out of the format's range");
                values.push_back((int32_t)v);
            }
            if (!words.eof())
                return fail("samples wants numbers");
            if (values.size() % f.channels)
                return fail("samples of a stereo sound come in pairs");
            continue;
        }
        long frames = 0;
        if (!(words >> frames) || frames < 0 || (frames_total += frames) > MOST_FRAMES)
            return fail("a count of frames (at most a minute in all) follows the word");
        if (word == "silence") {
            for (long i = 0; i < frames; i++)
                Put_Frames(values, f, 0);
        } else if (word == "tone") {
            double hz = 0, level = 0;
            if (!(words >> hz >> level) || hz <= 0 || level < 0 || level > 1)
                return fail("tone wants frames, a frequency in Hz and a level from 0 to 1");
            for (long i = 0; i < frames; i++)
                Put_Frames(values, f, (int32_t)std::lround(level * Peak(f) * std::sin(2 * M_PI * hz * i / f.rate)));
        } else if (word == "noise") {
            double level = 0;
            unsigned long seed = 0;
            if (!(words >> level >> seed) || level < 0 || level > 1)
                return fail("noise wants frames, a level from 0 to 1 and a seed");
            uint32_t state = (uint32_t)seed * 2654435761u + 1;
            for (long i = 0; i < frames; i++) {
                state = state * 1664525u + 1013904223u;
                const double unit = (double)(state >> 8) / (double)(1u << 24) * 2 - 1;
                Put_Frames(values, f, (int32_t)std::lround(level * Peak(f) * unit));
            }
        } else {
            return fail("unknown word (format, silence, tone, noise, samples)");
        }
    }
    if (!have_format) {
        error = "no format line";
        return false;
    }
    return true;
}

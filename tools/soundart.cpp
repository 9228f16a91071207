// Wave files from sample values or from a text description.
#include "soundart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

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

namespace {

void Pack_Note(std::string &out, const XMNoteText &n)
{
    const uint8_t fields[5] = {n.note, n.instrument, n.volume, n.effect, n.parameter};
    uint8_t mask = 0x80;
    for (int i = 0; i < 5; i++)
        mask |= fields[i] ? uint8_t(1 << i) : 0;
    if (mask == 0x9F && n.note < 0x80) {
        out.append(reinterpret_cast<const char *>(fields), 5);
        return;
    }
    out += char(mask);
    for (int i = 0; i < 5; i++)
        if (fields[i])
            out += char(fields[i]);
}

std::string Packed_Pattern(const XMPatternText &p, uint16_t channels)
{
    if (p.raw)
        return p.packed;
    std::string out;
    for (size_t i = 0; i < size_t(p.rows) * channels; i++)
        Pack_Note(out, i < p.notes.size() ? p.notes[i] : XMNoteText{});
    return out;
}

std::string Sample_Data(const XMSampleText &s)
{
    if (s.raw)
        return s.data;
    std::string out;
    int32_t previous = 0;
    for (int32_t v : s.values) {
        const int32_t delta = v - previous;
        previous = v;
        if (s.sixteen)
            Put16(out, uint16_t(delta));
        else
            out += char(uint8_t(delta));
    }
    return out;
}

void Put_Envelope(std::string &out, const XMEnvelopeText &e)
{
    for (size_t i = 0; i < 12; i++) {
        const auto point = i < e.points.size() ? e.points[i] : std::pair<uint16_t, uint16_t>{0, 0};
        Put16(out, point.first);
        Put16(out, point.second);
    }
}

std::string Instrument_Bytes(const XMInstrumentText &in)
{
    std::string out;
    const uint16_t samples = uint16_t(in.samples_declared >= 0 ? in.samples_declared : int32_t(in.samples.size()));
    const uint32_t size = uint32_t(in.header_size >= 0 ? in.header_size : samples ? 263 : 29);
    Put32(out, size);
    out += std::string(22, 'i');
    out += '\0';
    Put16(out, samples);
    // Without samples the header ends here (29 bytes); a header size given otherwise is written
    // as it stands, the bytes after it not padded.
    if (!samples)
        return out;
    Put32(out, 40);
    out.append(reinterpret_cast<const char *>(in.note_sample), 96);
    Put_Envelope(out, in.volume);
    Put_Envelope(out, in.panning);
    auto points = [](const XMEnvelopeText &e) {
        return char(e.points_byte >= 0 ? e.points_byte : int(std::min<size_t>(e.points.size(), 12)));
    };
    out += points(in.volume);
    out += points(in.panning);
    for (uint8_t b : {in.volume.sustain, in.volume.loop_start, in.volume.loop_end, in.panning.sustain,
                      in.panning.loop_start, in.panning.loop_end, in.volume.type, in.panning.type})
        out += char(b);
    out += std::string(4, '\0'); // vibrato
    Put16(out, in.fadeout);
    out += std::string(22, '\0');
    for (const XMSampleText &s : in.samples) {
        const uint32_t unit = s.sixteen ? 2 : 1;
        const std::string data = Sample_Data(s);
        Put32(out, uint32_t(s.length_bytes >= 0 ? s.length_bytes : int64_t(data.size())));
        Put32(out, s.loop_start * unit);
        Put32(out, s.loop_length * unit);
        out += char(s.volume);
        out += char(s.finetune);
        out += char(s.loop | (s.sixteen ? 0x10 : 0));
        out += char(s.panning);
        out += char(s.relative_note);
        out += char(s.reserved);
        out += std::string(22, 's');
    }
    for (const XMSampleText &s : in.samples)
        out += Sample_Data(s);
    return out;
}

} // namespace

std::string XM_File_Bytes(const XMModuleText &m)
{
    std::string out = "Extended Module: ";
    out += std::string(20, 'n');
    out += char(m.byte37);
    out += std::string(20, 't');
    Put16(out, 0x0104);
    const uint32_t header = uint32_t(m.header_size >= 0 ? m.header_size : 276);
    Put32(out, header);
    const uint16_t length = uint16_t(m.song_length >= 0 ? m.song_length : int32_t(m.orders.size()));
    const uint16_t instruments =
        uint16_t(m.instruments_declared >= 0 ? m.instruments_declared : int32_t(m.instruments.size()));
    for (uint16_t v : {length, m.restart, m.channels, uint16_t(m.patterns.size()), instruments, m.flags, m.speed, m.bpm})
        Put16(out, v);
    for (uint32_t i = 0; i + 20 < header; i++)
        out += char(i < m.orders.size() ? m.orders[i] : 0);
    for (const XMPatternText &p : m.patterns) {
        const std::string packed = Packed_Pattern(p, m.channels);
        Put32(out, 9);
        out += '\0';
        Put16(out, p.rows);
        Put16(out, uint16_t(packed.size()));
        out += packed;
    }
    for (const XMInstrumentText &in : m.instruments)
        out += Instrument_Bytes(in);
    for (uint16_t v : m.vgd) {
        out += "VGD";
        out += std::string(2, '\0');
        Put16(out, v);
    }
    return out + m.trailer;
}

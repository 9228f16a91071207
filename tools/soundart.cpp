// Wave files from sample values or from a text description.
#include "soundart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

void Put32(std::string &out, uint32_t v)
{
    // Little-endian, low byte first, as both RIFF and XM store their fields.
    for (int i = 0; i < 4; i++)
        out += (char)(v >> (8 * i));
}

void Put16(std::string &out, uint16_t v)
{
    out += (char)v;
    out += (char)(v >> 8);
}

// The next line of a description that holds a word, its comment (from '#') cut off, with its words
// and the first of them; false at the end of the text.
bool Next_Description_Line(std::istringstream &lines, int &number, std::string &line, std::istringstream &words,
                           std::string &word)
{
    // number counts every line read, blank and comment-only ones included, so errors name the line
    // as it stands in the text.
    while (std::getline(lines, line)) {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // clear drops the eof and fail flags left from reading the previous line before the stream
        // takes the new one.
        words.clear();
        words.str(line);
        // Lines that hold no word once the comment is cut are skipped.
        if (words >> word)
            return true;
    }
    return false;
}

} // namespace

std::string Wave_File_Bytes(const WaveFormat &f, const std::vector<int32_t> &values)
{
    // Any width other than 16 bits is written as one byte per value.
    const uint32_t bytes_per = f.bits == 16 ? 2 : 1;
    const uint32_t data = (uint32_t)values.size() * bytes_per;
    std::string out = "RIFF";
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (8 + 16) and
    // the data chunk header (8) make 36, plus the data and its pad byte. Three 8-bit values give
    // 36 + 3 + 1 = 40.
    Put32(out, 36 + data + (data & 1));
    out += "WAVEfmt ";
    Put32(out, 16);
    // Format 1 is PCM; the 16 fmt bytes are format, channels, rate, byte rate, block align and
    // bits.
    Put16(out, 1);
    Put16(out, f.channels);
    Put32(out, f.rate);
    // 44100 Hz stereo 16-bit gives a byte rate of 176400 and a block align of 4.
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
    // A chunk of odd length gets one zero pad byte, which the data size does not count.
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
    // 8-bit samples are unsigned with silence at 128, so a full-level wave spans 1 to 255; 16-bit
    // samples are signed around 0.
    return f.bits == 16 ? 0 : 128;
}

void Put_Frames(std::vector<int32_t> &values, const WaveFormat &f, int32_t centred)
{
    // One frame: the same value on every channel, offset from the format's silence.
    for (int ch = 0; ch < f.channels; ch++)
        values.push_back(Zero(f) + centred);
}

} // namespace

// Appends to values and sets f only on a format line. On failure, error holds "line N: why" and
// values may already hold samples from earlier lines.
bool Parse_Sound_Description(const std::string &text, WaveFormat &f, std::vector<int32_t> &values, std::string &error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool have_format = false;
    // Descriptions make short sounds: a minute at the highest rate is plenty.
    constexpr long MOST_FRAMES = 60L * 192000;
    // Only frames from silence, tone and noise lines count here; samples lines are not limited.
    long frames_total = 0;
    std::istringstream words;
    std::string word;
    while (Next_Description_Line(lines, number, line, words, word)) {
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
        // Every other word needs the format first, since value ranges and frame width come from
        // it.
        if (!have_format)
            return fail("the format line comes first");
        if (word == "samples") {
            long v;
            while (words >> v) {
                // Raw values use the file's own encoding: 0 to 255 for 8 bits, -32768 to 32767 for
                // 16.
                if (v < (f.bits == 16 ? -32768 : 0) || v > (f.bits == 16 ? 32767 : 255))
                    return fail("a sample value out of the format's range");
                values.push_back((int32_t)v);
            }
            // Reading stops at the line's end or at a word that is not a number; only the line's
            // end leaves eof set.
            if (!words.eof())
                return fail("samples wants numbers");
            // The check uses the total so far, so a stereo line with an odd count fails even if a
            // later line would complete the pair.
            if (values.size() % f.channels)
                return fail("samples of a stereo sound come in pairs");
            continue;
        }
        long frames = 0;
        // Every word other than format and samples reads a frame count here, before the word
        // itself is checked. The count is added to the running total before the minute limit is
        // tested.
        if (!(words >> frames) || frames < 0 || (frames_total += frames) > MOST_FRAMES)
            return fail("a count of frames (at most a minute in all) follows the word");
        if (word == "silence") {
            for (long i = 0; i < frames; i++)
                Put_Frames(values, f, 0);
        } else if (word == "tone") {
            double hz = 0, level = 0;
            if (!(words >> hz >> level) || hz <= 0 || level < 0 || level > 1)
                return fail("tone wants frames, a frequency in Hz and a level from 0 to 1");
            // Each tone line starts at phase 0. With 16 bits, 1000 Hz at a 4000 Hz rate and level
            // 0.5, frame 1 is lround(0.5 * 32767 * sin(pi/2)) = 16384.
            for (long i = 0; i < frames; i++)
                Put_Frames(values, f, (int32_t)std::lround(level * Peak(f) * std::sin(2 * M_PI * hz * i / f.rate)));
        } else if (word == "noise") {
            double level = 0;
            unsigned long seed = 0;
            if (!(words >> level >> seed) || level < 0 || level > 1)
                return fail("noise wants frames, a level from 0 to 1 and a seed");
            // The seed is mixed into the starting state, and each frame then takes one linear
            // congruential step, so the same seed always gives the same noise.
            uint32_t state = (uint32_t)seed * 2654435761u + 1;
            for (long i = 0; i < frames; i++) {
                state = state * 1664525u + 1013904223u;
                // The top 24 bits of the state are scaled to 0..1 and then to -1..1; the low 8
                // bits are dropped.
                const double unit = (double)(state >> 8) / (double)(1u << 24) * 2 - 1;
                Put_Frames(values, f, (int32_t)std::lround(level * Peak(f) * unit));
            }
        } else {
            return fail("unknown word (format, silence, tone, noise, samples)");
        }
    }
    // An empty text, or one of comments only, fails here.
    if (!have_format) {
        error = "no format line";
        return false;
    }
    return true;
}

namespace {

void Pack_Note(std::string &out, const XMNoteText &n)
{
    // In XM packing, a byte with bit 7 set is a mask whose bits 0-4 say which of note, instrument,
    // volume, effect and parameter follow. Zero fields are left out, so an empty cell is the
    // single byte 0x80.
    const uint8_t fields[5] = {n.note, n.instrument, n.volume, n.effect, n.parameter};
    uint8_t mask = 0x80;
    for (int i = 0; i < 5; i++)
        mask |= fields[i] ? uint8_t(1 << i) : 0;
    // With all five fields present, the packed form would take six bytes, so the five are written
    // plain. This is done only for a note below 0x80, because a first byte with bit 7 set is read
    // as a mask.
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
    // A raw pattern's bytes are written as they stand, whatever its rows and the channel count.
    if (p.raw)
        return p.packed;
    std::string out;
    // Cells go row by row and channel by channel within a row, the order in which
    // Parse_Module_Description fills them; cells past the end of notes are written empty.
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
        // Sample data is delta coded, each value stored as its difference from the one before,
        // starting from 0. 8-bit values 10, 12, 9 become 10, 2, -3 (0xFD), wrapped to the sample's
        // width.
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
    // Always 12 points of 4 bytes each, missing ones as zeros, so each envelope takes 48 bytes.
    for (size_t i = 0; i < 12; i++) {
        const auto point = i < e.points.size() ? e.points[i] : std::pair<uint16_t, uint16_t>{0, 0};
        Put16(out, point.first);
        Put16(out, point.second);
    }
}

std::string Instrument_Bytes(const XMInstrumentText &in)
{
    std::string out;
    // Negative declared counts and sizes mean "take them from the content"; a given value is
    // written even if it disagrees with what follows.
    const uint16_t samples = uint16_t(in.samples_declared >= 0 ? in.samples_declared : int32_t(in.samples.size()));
    // 29 bytes are 4 size, 22 name, 1 type and 2 sample count. Samples add 4 (sample header size),
    // 96 note map, 96 envelopes, 2 point counts, 6 sustain and loop bytes, 2 types, 4 vibrato, 2
    // fadeout and 22 reserved, making 263.
    const uint32_t size = uint32_t(in.header_size >= 0 ? in.header_size : samples ? 263 : 29);
    Put32(out, size);
    out += std::string(22, 'i');
    out += '\0';
    Put16(out, samples);
    // Without samples the header ends here (29 bytes); a header size given otherwise is written
    // as it stands, the bytes after it not padded.
    if (!samples)
        return out;
    // Each sample header below is 40 bytes: three 4-byte fields, six single bytes and a 22-byte
    // name.
    Put32(out, 40);
    out.append(reinterpret_cast<const char *>(in.note_sample), 96);
    Put_Envelope(out, in.volume);
    Put_Envelope(out, in.panning);
    auto points = [](const XMEnvelopeText &e) {
        // The stored point count is the override when given, else the number of points capped at
        // the 12 that Put_Envelope writes.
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
        // The length defaults to the size in bytes of the delta-coded data.
        Put32(out, uint32_t(s.length_bytes >= 0 ? s.length_bytes : int64_t(data.size())));
        // Loop start and length are counted in samples and written in bytes, doubled for 16-bit
        // samples.
        Put32(out, s.loop_start * unit);
        Put32(out, s.loop_length * unit);
        out += char(s.volume);
        out += char(s.finetune);
        // The type byte holds the loop mode in its low bits and 0x10 for 16-bit data.
        out += char(s.loop | (s.sixteen ? 0x10 : 0));
        out += char(s.panning);
        out += char(s.relative_note);
        out += char(s.reserved);
        out += std::string(22, 's');
    }
    // All sample headers come first, then every sample's data in the same order.
    for (const XMSampleText &s : in.samples)
        out += Sample_Data(s);
    return out;
}

} // namespace

std::string XM_File_Bytes(const XMModuleText &m)
{
    // The header opens with a 17-byte id, a 20-byte name, byte37 at offset 37, a 20-byte tracker
    // name and version 0x0104.
    std::string out = "Extended Module: ";
    out += std::string(20, 'n');
    out += char(m.byte37);
    out += std::string(20, 't');
    Put16(out, 0x0104);
    // 276 counts from this size field itself: the 4-byte field, eight 16-bit fields and a
    // 256-entry order table.
    const uint32_t header = uint32_t(m.header_size >= 0 ? m.header_size : 276);
    Put32(out, header);
    const uint16_t length = uint16_t(m.song_length >= 0 ? m.song_length : int32_t(m.orders.size()));
    const uint16_t instruments =
        uint16_t(m.instruments_declared >= 0 ? m.instruments_declared : int32_t(m.instruments.size()));
    for (uint16_t v : {length, m.restart, m.channels, uint16_t(m.patterns.size()), instruments, m.flags, m.speed, m.bpm})
        Put16(out, v);
    // header - 20 order bytes follow the fixed fields, 256 with the default size; positions past
    // the given orders are written as 0.
    for (uint32_t i = 0; i + 20 < header; i++)
        out += char(i < m.orders.size() ? m.orders[i] : 0);
    for (const XMPatternText &p : m.patterns) {
        const std::string packed = Packed_Pattern(p, m.channels);
        // The pattern header is 9 bytes: this field, a packing type byte of 0, the row count and
        // the packed size.
        Put32(out, 9);
        out += '\0';
        Put16(out, p.rows);
        Put16(out, uint16_t(packed.size()));
        out += packed;
    }
    for (const XMInstrumentText &in : m.instruments)
        out += Instrument_Bytes(in);
    // After the instruments, each vgd value becomes its own 7-byte chunk of "VGD", two zero bytes
    // and the value; the trailer is appended as it stands.
    for (uint16_t v : m.vgd) {
        out += "VGD";
        out += std::string(2, '\0');
        Put16(out, v);
    }
    return out + m.trailer;
}

namespace {

// A note: a number (1-96, 97 key-off), "off", a name such as C-4 or F#2, or "." for none.
bool Parse_Note(const std::string &w, uint8_t &note)
{
    static const char *const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (w == ".") {
        note = 0;
        return true;
    }
    if (w == "off") {
        note = 97;
        return true;
    }
    // A name is a pitch in two letters and an octave from 0 to 7, giving note = octave * 12 +
    // pitch + 1, so C-4 is 49, F#2 is 31 and B-7 is 96.
    if (w.size() == 3 && w[2] >= '0' && w[2] <= '7') {
        for (int k = 0; k < 12; k++) {
            if (w.compare(0, 2, names[k]) == 0) {
                note = uint8_t((w[2] - '0') * 12 + k + 1);
                return true;
            }
        }
    }
    char *end = nullptr;
    // Otherwise the whole word must be a decimal number from 0 to 97; 0 means no note, like ".".
    const long v = strtol(w.c_str(), &end, 10);
    if (*end || v < 0 || v > 97)
        return false;
    note = uint8_t(v);
    return true;
}

// A byte field: "." for none, else a number in `base`.
bool Parse_Field(const std::string &w, int base, long most, uint8_t &out)
{
    if (w == ".") {
        out = 0;
        return true;
    }
    char *end = nullptr;
    // The whole word must be a number in base. Volume, effect and parameter are read in
    // hexadecimal, so effect "23" is 35, the highest allowed.
    const long v = strtol(w.c_str(), &end, base);
    if (*end || v < 0 || v > most)
        return false;
    out = uint8_t(v);
    return true;
}

bool Parse_Envelope(std::istringstream &words, XMEnvelopeText &e)
{
    int type = 0, sustain = 0, loop_start = 0, loop_end = 0;
    if (!(words >> type >> sustain >> loop_start >> loop_end))
        return false;
    // The four header numbers are cut to bytes as given; x y point pairs follow.
    e.type = uint8_t(type);
    e.sustain = uint8_t(sustain);
    e.loop_start = uint8_t(loop_start);
    e.loop_end = uint8_t(loop_end);
    e.points.clear();
    long x = 0, y = 0;
    while (words >> x >> y) {
        if (x < 0 || x > 65535 || y < 0 || y > 64)
            return false;
        e.points.emplace_back(uint16_t(x), uint16_t(y));
    }
    // A word that is not a number stops the loop without setting eof, so the envelope is rejected;
    // more than 12 points are rejected too.
    return words.eof() && e.points.size() <= 12;
}

} // namespace

bool Parse_Module_Description(const std::string &text, XMModuleText &m, std::string &error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool have_module = false;
    // Lines of the open sample are collected here and parsed as one sound description at its
    // "end".
    std::string sample_text; // the sound lines of the sample being read
    // Nonzero while a sample's sound lines are being read; it holds the line of the "sample" word
    // so the sample's errors point there.
    int sample_line = 0;
    size_t row = 0;
    // m is reset first, so whatever it held is discarded.
    m = XMModuleText{};
    auto fail_at = [&](int at, const std::string &why) {
        error = "line " + std::to_string(at) + ": " + why;
        return false;
    };
    std::istringstream words;
    std::string word;
    while (Next_Description_Line(lines, number, line, words, word)) {
        auto fail = [&](const std::string &why) { return fail_at(number, why); };
        if (sample_line) {
            // Inside a sample: yarvwave's lines up to "end".
            if (word != "end") {
                // The line arrives with its comment already cut off by Next_Description_Line.
                sample_text += line + "\n";
                continue;
            }
            // The sample was added to the last instrument when its "sample" line was read; its
            // values are filled in now.
            XMSampleText &s = m.instruments.back().samples.back();
            WaveFormat f;
            std::string why;
            if (!Parse_Sound_Description(sample_text, f, s.values, why))
                return fail_at(sample_line, "sample: " + why);
            // The sound parser gives 8-bit values unsigned around 128; subtracting 128 makes them
            // signed, as Sample_Data's deltas take them.
            if (!s.sixteen) {
                for (int32_t &v : s.values)
                    v -= 128;
            }
            sample_line = 0;
            continue;
        }
        if (!have_module && word != "module")
            return fail("the first line must be: module CHANNELS SPEED BPM");
        if (word == "module") {
            long channels = 0, speed = 0, bpm = 0;
            // A second module line fails through have_module.
            if (have_module || !(words >> channels >> speed >> bpm) || channels < 1 || channels > 32 || speed < 1 ||
                speed > 31 || bpm < 32 || bpm > 255)
                return fail("module wants channels (1-32), speed (1-31) and BPM (32-255), once");
            m.channels = uint16_t(channels);
            m.speed = uint16_t(speed);
            m.bpm = uint16_t(bpm);
            have_module = true;
        } else if (word == "restart") {
            long v = -1;
            if (!(words >> v) || v < 0 || v > 255)
                return fail("restart wants an order position (0-255)");
            m.restart = uint16_t(v);
        } else if (word == "order") {
            long p = 0;
            while (words >> p) {
                // The limit of 256 holds across all order lines together, the size of the order
                // table XM_File_Bytes writes by default.
                if (p < 0 || p > 255 || m.orders.size() >= 256)
                    return fail("order wants at most 256 pattern numbers (0-255)");
                m.orders.push_back(uint8_t(p));
            }
            if (!words.eof())
                return fail("order wants pattern numbers");
        } else if (word == "vgd") {
            long v = -1;
            if (!(words >> v) || v < 0 || v > 65535)
                return fail("vgd wants a value (0-65535; the global volume is half of it)");
            m.vgd.push_back(uint16_t(v));
        } else if (word == "instrument") {
            // Later instrument words (volume, panning, fadeout, map, sample) apply to the last
            // instrument added.
            m.instruments.emplace_back();
        } else if (word == "pattern") {
            long rows = 0;
            if (!(words >> rows) || rows < 1 || rows > 256)
                return fail("pattern wants a row count (1-256)");
            m.patterns.emplace_back();
            m.patterns.back().rows = uint16_t(rows);
            // Every cell starts empty, so a row may give fewer columns than there are channels.
            m.patterns.back().notes.assign(size_t(rows) * m.channels, XMNoteText{});
            row = 0;
        } else if (word == "row") {
            if (m.patterns.empty())
                return fail("row before any pattern");
            XMPatternText &p = m.patterns.back();
            if (row >= p.rows)
                return fail("more rows than the pattern has");
            std::string rest;
            // The rest of the line splits at '|' into one column per channel, in channel order,
            // each with five whitespace-separated fields.
            std::getline(words, rest);
            std::istringstream columns(rest);
            std::string column;
            size_t ch = 0;
            while (std::getline(columns, column, '|')) {
                std::istringstream fields(column);
                std::string f[5];
                if (!(fields >> f[0] >> f[1] >> f[2] >> f[3] >> f[4]) || ch >= m.channels)
                    return fail("a column wants note, instrument, volume, effect and parameter ('.' for none)");
                // Row-major: with 4 channels, row 2, column 1 is cell 9.
                XMNoteText &n = p.notes[row * m.channels + ch];
                if (!Parse_Note(f[0], n.note) || !Parse_Field(f[1], 10, 128, n.instrument) ||
                    !Parse_Field(f[2], 16, 255, n.volume) || !Parse_Field(f[3], 16, 35, n.effect) ||
                    !Parse_Field(f[4], 16, 255, n.parameter))
                    return fail("a field out of range (note 1-97, instrument 1-128, hexadecimal volume, effect, parameter)");
                ch++;
            }
            row++;
        } else if (m.instruments.empty()) {
            return fail("unknown word (module, restart, order, instrument, pattern, row, vgd)");
        } else if (word == "volume" || word == "panning") {
            XMInstrumentText &in = m.instruments.back();
            if (!Parse_Envelope(words, word == "volume" ? in.volume : in.panning))
                return fail("an envelope wants type, sustain, loop start, loop end, then up to 12 points x y (y 0-64)");
        } else if (word == "fadeout") {
            long v = -1;
            if (!(words >> v) || v < 0 || v > 65535)
                return fail("fadeout wants a value (0-65535)");
            m.instruments.back().fadeout = uint16_t(v);
        } else if (word == "map") {
            long from = 0, to = 0, sample = 0;
            if (!(words >> from >> to >> sample) || from < 1 || to > 96 || from > to || sample < 0 || sample > 255)
                return fail("map wants notes from, to (1-96) and a sample number");
            // Notes are 1-based, so "map 1 12 3" points note_sample entries 0 to 11 at sample 3.
            for (long n = from; n <= to; n++)
                m.instruments.back().note_sample[n - 1] = uint8_t(sample);
        } else if (word == "sample") {
            long bits = 0, loop = 0, loop_start = 0, loop_length = 0, volume = 0, finetune = 0, relative = 0,
                 panning = 0;
            if (!(words >> bits >> loop >> loop_start >> loop_length >> volume >> finetune >> relative >> panning) ||
                (bits != 8 && bits != 16) || loop < 0 || loop > 2 || loop_start < 0 || loop_length < 0 || volume < 0 ||
                volume > 64 || finetune < -128 || finetune > 127 || relative < -96 || relative > 95 || panning < 0 ||
                panning > 255)
                return fail("sample wants bits (8, 16), loop (0-2), loop start, loop length, volume (0-64), finetune, "
                            "relative note and panning (0-255), then sound lines up to \"end\"");
            XMSampleText s;
            s.sixteen = bits == 16;
            s.loop = uint8_t(loop);
            s.loop_start = uint32_t(loop_start);
            s.loop_length = uint32_t(loop_length);
            s.volume = uint8_t(volume);
            s.finetune = int8_t(finetune);
            s.relative_note = int8_t(relative);
            s.panning = uint8_t(panning);
            m.instruments.back().samples.push_back(s);
            // The sound lines are parsed as a mono description at 8363 Hz with the sample's bits,
            // so tone frequencies are relative to that rate, and a format line of the sample's own
            // fails as a second format.
            sample_text = "format 1 " + std::to_string(bits) + " 8363\n";
            sample_line = number;
        } else {
            return fail("unknown word (volume, panning, fadeout, map, sample)");
        }
    }
    // A sample still open at the end fails at its "sample" line; a missing module line fails at
    // the last line read.
    if (sample_line)
        return fail_at(sample_line, "a sample without \"end\"");
    if (!have_module)
        return fail_at(number, "no module line");
    return true;
}

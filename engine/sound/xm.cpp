// The tracker module loader. The file is read whole, then decoded from memory: every count, size
// and offset is checked against the bytes present before anything is allocated for it.
#include "sound/xm.h"

#include "sound/sound.h"

#include "files/files.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t MOST_ORDERS = 256;
constexpr uint16_t EMPTY_ROWS = 64;
constexpr uint8_t ADPCM = 0xAD;
// An instrument's size field, name and type, and sample count: the least an instrument takes.
constexpr uint32_t INSTRUMENT_FIELDS = 4 + 23 + 2;

template <class T>
T *Allocate(size_t count)
{
    return static_cast<T *>(CheckedZalloc(count ? count : 1, sizeof(T), "a tracker module"));
}

// The module's bytes, read little-endian; running past the end ends the load naming the part.
struct Cursor {
    const uint8_t *data;
    size_t size;
    size_t pos;
    const char *path;

    size_t Left() const { return size - pos; }
    void Need(uint64_t bytes, const char *part) const
    {
        if (bytes > Left())
            QuitErrorf("%s: the file ends inside %s", path, part);
    }
    uint8_t U8() { return data[pos++]; }
    uint16_t U16()
    {
        const uint16_t v = uint16_t(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return v;
    }
    uint32_t U32()
    {
        const uint32_t v = uint32_t(U16());
        return v | uint32_t(U16()) << 16;
    }
};

// Bytes of one packed entry: a mask byte and the fields its bits name, or five.
size_t Entry_Bytes(uint8_t first)
{
    return first & 0x80 ? 1 + size_t(std::popcount(unsigned(first & 0x1F))) : 5;
}

// The data of every pattern whose packed size is 0: 64 rows of 0x80 entries, with their table.
void Empty_Data(XMPattern &shared, uint16_t channels)
{
    shared.packed_size = uint16_t(channels * EMPTY_ROWS);
    shared.data = Allocate<uint8_t>(shared.packed_size);
    memset(shared.data, 0x80, shared.packed_size);
    shared.row_starts = Allocate<uint16_t>(EMPTY_ROWS);
    for (uint32_t r = 0; r < EMPTY_ROWS; r++)
        shared.row_starts[r] = uint16_t(r * channels);
}

// A pattern whose packed size is 0: `rows` rows of nothing, over the shared empty data (rows past
// its 64 start at its end).
void Empty_Pattern(XMPattern &p, const XMPattern &shared, uint16_t rows)
{
    p.rows = rows;
    p.packed_size = shared.packed_size;
    p.data = shared.data;
    p.row_starts = shared.row_starts;
    p.row_count = std::max<uint16_t>(std::min(rows, EMPTY_ROWS), 1);
}

// Row starts from the packing rule: the table holds the rows that begin inside the data (an entry
// cut short by the end of the data ends the walk there); later rows start at its end.
void Walk_Rows(XMPattern &p, uint16_t channels)
{
    const uint32_t table = std::max<uint16_t>(p.rows, 1);
    std::vector<uint16_t> starts;
    uint32_t offset = 0;
    for (uint32_t row = 0; row < table && offset < p.packed_size; row++) {
        starts.push_back(uint16_t(offset));
        for (uint32_t ch = 0; ch < channels && offset < p.packed_size; ch++) {
            const size_t bytes = Entry_Bytes(p.data[offset]);
            if (offset + bytes > p.packed_size) {
                offset = p.packed_size;
                break;
            }
            offset += uint32_t(bytes);
        }
    }
    p.row_count = uint16_t(starts.size());
    p.row_starts = Allocate<uint16_t>(starts.size());
    std::copy(starts.begin(), starts.end(), p.row_starts);
}

void Read_Pattern(Cursor &c, XMPattern &p, uint16_t channels, const XMPattern &shared)
{
    c.Need(9, "a pattern header");
    c.pos += 5;
    const uint16_t rows = c.U16();
    const uint16_t packed = c.U16();
    if (packed == 0) {
        Empty_Pattern(p, shared, rows);
        return;
    }
    c.Need(packed, "a pattern's data");
    p.rows = rows;
    p.packed_size = packed;
    p.data = Allocate<uint8_t>(packed);
    memcpy(p.data, c.data + c.pos, packed);
    c.pos += packed;
    Walk_Rows(p, channels);
}

// Envelope counts above 12 count as 12; a sustain or loop point the envelope does not have turns
// that feature off.
void Check_Envelope(uint8_t &points, uint8_t sustain, uint8_t loop_start, uint8_t loop_end, uint8_t &type)
{
    points = std::min<uint8_t>(points, XM_ENVELOPE_POINTS);
    if (sustain >= points)
        type &= uint8_t(~2);
    if (loop_start >= points || loop_end >= points)
        type &= uint8_t(~4);
}

void Read_Envelope(Cursor &c, uint16_t *x, uint16_t *y)
{
    for (int i = 0; i < XM_ENVELOPE_POINTS; i++) {
        x[i] = c.U16();
        y[i] = c.U16();
    }
}

void Read_Instrument_Header(Cursor &c, XMInstrument &in)
{
    c.Need(4 + XM_NOTES + 4 * 2 * XM_ENVELOPE_POINTS + 14 + 2 + 22, "an instrument's header");
    c.pos += 4;
    memcpy(in.note_sample, c.data + c.pos, XM_NOTES);
    c.pos += XM_NOTES;
    Read_Envelope(c, in.volume_x, in.volume_y);
    Read_Envelope(c, in.panning_x, in.panning_y);
    uint8_t *bytes[] = {&in.volume_points,      &in.panning_points,   &in.volume_sustain,  &in.volume_loop_start,
                        &in.volume_loop_end,    &in.panning_sustain,  &in.panning_loop_start, &in.panning_loop_end,
                        &in.volume_type,        &in.panning_type,     &in.vibrato_type,    &in.vibrato_sweep,
                        &in.vibrato_depth,      &in.vibrato_rate};
    for (uint8_t *b : bytes)
        *b = c.U8();
    in.fadeout = c.U16();
    for (uint16_t &r : in.reserved)
        r = c.U16();
    Check_Envelope(in.volume_points, in.volume_sustain, in.volume_loop_start, in.volume_loop_end, in.volume_type);
    Check_Envelope(in.panning_points, in.panning_sustain, in.panning_loop_start, in.panning_loop_end,
                   in.panning_type);
}

void Read_Sample_Header(Cursor &c, XMSample &s, uint32_t instrument, uint32_t number)
{
    s.length = c.U32();
    s.loop_start = c.U32();
    s.loop_length = c.U32();
    s.volume = c.U8();
    s.finetune = int8_t(int8_t(c.U8()) >> 1);
    s.type = c.U8();
    s.panning = c.U8();
    s.relative_note = int8_t(c.U8());
    s.reserved = c.U8();
    c.pos += 22;
    if (s.reserved == ADPCM) {
        AddMessage("Unsupported:");
        AddMessagef("Instrument %02x Sample %02X is ADPCM-Compressed", instrument, number);
    }
}

// The sample's data, delta-decoded (16-bit wrap-around), then its loop: a loop starting at or past
// the end, of length 0 or of kind 3 is no loop; one running past the end is cut to it.
void Read_Sample_Data(Cursor &c, XMSample &s)
{
    const bool wide = s.type & 0x10;
    if (wide) {
        s.length /= 2;
        s.loop_start /= 2;
        s.loop_length /= 2;
    }
    c.Need(uint64_t(s.length) * (wide ? 2 : 1), "a sample's data");
    s.data = Allocate<int16_t>(s.length);
    int16_t value = 0;
    for (uint32_t i = 0; i < s.length; i++) {
        const int16_t delta = wide ? int16_t(c.U16()) : int16_t(uint16_t(c.U8()) << 8);
        value = int16_t(uint16_t(value) + uint16_t(delta));
        s.data[i] = value;
    }
    const uint8_t kind = s.type & 3;
    if (kind == 0 || kind == 3 || s.loop_start >= s.length || s.loop_length == 0) {
        s.type &= uint8_t(~3);
        s.loop_start = s.loop_length = 0;
    } else {
        s.loop_length = std::min(s.loop_length, s.length - s.loop_start);
    }
    s.loop = s.data + s.loop_start;
    s.end = s.type & 3 ? s.loop_start + s.loop_length : s.length;
}

// One instrument from the cursor's place; false when the file ends where it would begin (or its
// header size skips past the end: it is then the last one read).
bool Read_Instrument(Cursor &c, XMInstrument &in, uint32_t number, bool &last)
{
    if (c.Left() == 0)
        return false;
    const size_t start = c.pos;
    c.Need(INSTRUMENT_FIELDS, "an instrument's header");
    const uint32_t header_size = std::max(c.U32(), INSTRUMENT_FIELDS);
    c.pos += 23;
    in.num_samples = c.U16();
    if (in.num_samples == 0) {
        if (header_size > c.size - start) {
            c.pos = c.size;
            last = true;
        } else {
            c.pos = start + header_size;
        }
        return true;
    }
    Read_Instrument_Header(c, in);
    c.Need(uint64_t(in.num_samples) * 40, "an instrument's sample headers");
    in.samples = Allocate<XMSample>(in.num_samples);
    for (uint32_t k = 0; k < in.num_samples; k++)
        Read_Sample_Header(c, in.samples[k], number, k);
    for (uint32_t k = 0; k < in.num_samples; k++)
        Read_Sample_Data(c, in.samples[k]);
    return true;
}

// The last "VGD" block of the rest of the file sets the global volume; one cut short is ignored.
void Scan_Global_Volume(Cursor &c, XMSong &song)
{
    song.global_volume = 128;
    for (size_t i = c.pos; i + 3 <= c.size; i++) {
        if (memcmp(c.data + i, "VGD", 3) != 0)
            continue;
        if (c.size - i < 7)
            break;
        const uint16_t v = uint16_t(c.data[i + 5] | c.data[i + 6] << 8);
        song.global_volume = uint8_t(v / 2);
        i += 6;
    }
}

void Read_Header(Cursor &c, XMSong &song)
{
    c.Need(38, "the header");
    const uint8_t skip = c.data[37];
    c.pos = 38;
    const size_t name = skip >= 6 ? skip - 6u : 0u;
    c.Need(name + 2 + 4, "the header");
    c.pos += name + 2;
    const size_t header_start = c.pos;
    const uint32_t header_size = c.U32();
    c.Need(16, "the header");
    uint16_t *fields[] = {&song.song_length, &song.restart, &song.channels, &song.num_patterns,
                          &song.num_instruments, &song.flags, &song.speed, &song.bpm};
    for (uint16_t *f : fields)
        *f = c.U16();
    if (song.channels == 0 || song.channels > XM_MAX_CHANNELS)
        QuitErrorf("%s: %u channels, 1 to %d expected", c.path, song.channels, XM_MAX_CHANNELS);
    song.song_length = uint16_t(std::min<uint32_t>(song.song_length, MOST_ORDERS));
    // The order table runs to the header's end: at most 256 entries are kept.
    const uint64_t header_end = uint64_t(header_start) + header_size;
    const uint64_t orders = header_end > c.pos ? header_end - c.pos : 0;
    c.Need(orders, "the order table");
    const size_t kept = size_t(std::min<uint64_t>(orders, MOST_ORDERS));
    for (size_t i = 0; i < kept; i++)
        song.orders[i] = uint8_t(std::min<uint32_t>(c.data[c.pos + i], song.num_patterns));
    c.pos += size_t(orders);
}

} // namespace

int Load_XM(const char *path, XMSong *song)
{
    if (!packopen(path))
        QuitErrorf("Can't open %s", path);
    FileBytes file;
    size_t size = 0;
    const bool read = Read_Whole(path, file, size);
    packclose();
    if (!read)
        QuitErrorf("Can't open %s", path);
    Cursor c{file.get(), size, 0, path};
    XMSong &s = *song;
    s = XMSong{};
    Read_Header(c, s);

    c.Need(uint64_t(s.num_patterns) * 9, "the pattern headers");
    s.patterns = Allocate<XMPattern>(uint32_t(s.num_patterns) + 1);
    XMPattern &extra = s.patterns[s.num_patterns];
    Empty_Data(extra, s.channels);
    for (uint32_t p = 0; p < s.num_patterns; p++)
        Read_Pattern(c, s.patterns[p], s.channels, extra);
    Empty_Pattern(extra, extra, EMPTY_ROWS);

    std::vector<XMInstrument> instruments;
    bool last = false;
    for (uint32_t i = 0; i < s.num_instruments && !last; i++) {
        XMInstrument in;
        if (!Read_Instrument(c, in, i, last))
            break;
        instruments.push_back(in);
    }
    if (instruments.size() < s.num_instruments) {
        AddMessagef("%s -", path);
        AddMessagef("XM Header reads 0x%02X instruments", s.num_instruments);
        AddMessagef("Only 0x%02X instruments were found", unsigned(instruments.size()));
        s.num_instruments = uint16_t(instruments.size());
    }
    s.instruments = Allocate<XMInstrument>(instruments.size());
    std::copy(instruments.begin(), instruments.end(), s.instruments);

    Scan_Global_Volume(c, s);
    return 1;
}

void Kill_XM(XMSong *song, std::vector<void *> &blocks)
{
    if (song->patterns) {
        // The patterns of packed size 0 hold the extra pattern's blocks.
        const XMPattern &extra = song->patterns[song->num_patterns];
        for (uint32_t p = 0; p <= song->num_patterns; p++) {
            const XMPattern &pattern = song->patterns[p];
            if (p == song->num_patterns || pattern.data != extra.data) {
                blocks.push_back(pattern.row_starts);
                blocks.push_back(pattern.data);
            }
        }
        blocks.push_back(song->patterns);
    }
    if (song->instruments) {
        for (uint32_t i = 0; i < song->num_instruments; i++) {
            const XMInstrument &in = song->instruments[i];
            for (uint32_t k = 0; k < in.num_samples && in.samples; k++)
                blocks.push_back(in.samples[k].data);
            blocks.push_back(in.samples);
        }
        blocks.push_back(song->instruments);
    }
    *song = XMSong{};
}

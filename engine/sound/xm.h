// Tracker modules (XM, the Extended Module format) in memory, in the shape the tracker player
// reads: pattern data kept packed with a table of row starts, envelopes split into x and y, sample
// data delta-decoded to signed 16-bit values. Every array is malloc'ed, so a song can be handed to
// Retire_Sound_Memory block by block.
#pragma once

#include <cstdint>
#include <vector>

constexpr int XM_ENVELOPE_POINTS = 12;
constexpr int XM_NOTES = 96;
constexpr int XM_MAX_CHANNELS = 32;

// The row table holds the rows the packed data reaches (so it costs no more than the data read);
// the rows after them start at the data's end (XM_Row_Start). Every pattern of packed size 0 shares
// one block of empty data and its table with the extra empty pattern after the file's.
struct XMPattern {
    uint16_t rows = 0;
    uint16_t packed_size = 0;   // bytes of packed data
    uint16_t *row_starts = nullptr; // row_count offsets into the packed data
    uint8_t *data = nullptr;    // the file's packed bytes, unchanged
    uint16_t row_count = 0;     // rows in row_starts: at most max(rows, 1)
};

// Where a row of the pattern begins in its packed data.
inline uint16_t XM_Row_Start(const XMPattern &p, uint32_t row)
{
    return row < p.row_count ? p.row_starts[row] : p.packed_size;
}

struct XMSample {
    uint32_t length = 0;      // in samples (halved from bytes for 16-bit data)
    uint32_t loop_start = 0;  // in samples
    uint32_t loop_length = 0; // in samples
    int16_t *loop = nullptr;  // data + loop_start
    uint32_t end = 0;         // loop_start + loop_length when the sample loops, else length
    uint8_t volume = 0;       // 0-64
    int8_t finetune = 0;      // the file's finetune / 2, rounded down
    uint8_t type = 0;         // bits 0-1 loop kind (0 none, 1 forward, 2 ping-pong), bit 4 16-bit
    uint8_t panning = 0;
    int8_t relative_note = 0; // semitones
    uint8_t reserved = 0;     // 0xAD: ADPCM (read as delta data all the same)
    int16_t *data = nullptr;
};

struct XMInstrument {
    uint16_t num_samples = 0;
    uint8_t note_sample[XM_NOTES] = {};
    uint16_t volume_x[XM_ENVELOPE_POINTS] = {};
    uint16_t volume_y[XM_ENVELOPE_POINTS] = {};
    uint16_t panning_x[XM_ENVELOPE_POINTS] = {};
    uint16_t panning_y[XM_ENVELOPE_POINTS] = {};
    uint8_t volume_points = 0, panning_points = 0;
    uint8_t volume_sustain = 0, volume_loop_start = 0, volume_loop_end = 0;
    uint8_t panning_sustain = 0, panning_loop_start = 0, panning_loop_end = 0;
    uint8_t volume_type = 0, panning_type = 0; // bit 0 on, bit 1 sustain, bit 2 loop
    uint8_t vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    uint16_t fadeout = 0;
    uint16_t reserved[11] = {};
    XMSample *samples = nullptr;
};

struct XMSong {
    uint16_t song_length = 0;  // order positions, at most 256
    uint16_t restart = 0;
    uint16_t channels = 0;     // 1-32 (the player plays the first 16 columns)
    uint16_t num_patterns = 0; // the file's; one empty 64-row pattern follows them
    uint16_t num_instruments = 0;
    uint16_t flags = 0;
    uint16_t speed = 0;
    uint16_t bpm = 0;
    uint8_t orders[256] = {};  // pattern per order position, none past num_patterns
    uint8_t global_volume = 128;
    XMPattern *patterns = nullptr;
    XMInstrument *instruments = nullptr;
};

// Reads the module at `path` (through the pack layer, confined to the game) into `song` and
// returns 1. A missing file ends the game with "Can't open %s"; a file cut short anywhere but
// at the start of an instrument, or with 0 or more than 32 channels, ends it naming the file and
// the part. Fewer instruments than declared show three messages and keep those read. An
// instrument without samples whose header size is less than the 29 bytes its fields take is
// stepped over by those 29 bytes: an instrument is never read twice from the same bytes.
int Load_XM(const char *path, XMSong *song);
// Everything Load_XM allocated goes to `blocks`, each block once (to be freed once nothing reads
// it); the record itself is left empty and belongs to the caller.
void Kill_XM(XMSong *song, std::vector<void *> &blocks);

// One entry of a packed pattern row: a mask byte (bit 7 set) naming the fields that follow (bit 0
// note, 1 instrument, 2 volume, 3 effect type, 4 parameter), or five bytes (note, instrument,
// volume, effect, parameter). Absent fields read as 0.
struct XMEntry {
    bool mask = false;
    bool has_note = false, has_instrument = false, has_volume = false, has_type = false, has_parameter = false;
    uint8_t note = 0, instrument = 0, volume = 0, type = 0, parameter = 0;
};

// The effect number an entry stores: 0x24 (none) when it names none, or one past the table.
constexpr uint8_t XM_NO_EFFECT = 0x24;

// Reads the entry at `p` and moves past it; an entry cut short by `end` reads what is there and
// stops at `end`. False when `p` is already at `end`.
inline bool Read_XM_Entry(const uint8_t *&p, const uint8_t *end, XMEntry &e)
{
    if (p >= end)
        return false;
    e = XMEntry{};
    const uint8_t first = *p;
    auto next = [&](bool present, bool &has, uint8_t &field) {
        if (present && p < end) {
            has = true;
            field = *p++;
        }
    };
    if (first & 0x80) {
        e.mask = true;
        p++;
        next(first & 0x01, e.has_note, e.note);
        next(first & 0x02, e.has_instrument, e.instrument);
        next(first & 0x04, e.has_volume, e.volume);
        next(first & 0x08, e.has_type, e.type);
        next(first & 0x10, e.has_parameter, e.parameter);
    } else {
        next(true, e.has_note, e.note);
        next(true, e.has_instrument, e.instrument);
        next(true, e.has_volume, e.volume);
        next(true, e.has_type, e.type);
        next(true, e.has_parameter, e.parameter);
    }
    return true;
}

// The effect the entry gives its channel (XM_NO_EFFECT for none): in the mask form neither field
// means none and a lone parameter means effect 0; a number past the table is none.
inline uint8_t XM_Entry_Effect(const XMEntry &e)
{
    if (e.mask && !e.has_type && !e.has_parameter)
        return XM_NO_EFFECT;
    return e.type > XM_NO_EFFECT ? XM_NO_EFFECT : e.type;
}


// Wave files to signed 8-bit samples.
#include "sound/wave.h"
#include "sound/sound.h"

#include "base/base.h"
#include "base/sys.h"
#include "files/datareader.h"
#include "files/pack.h"
#include "files/quit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the default sound's bytes as read by Load_Default_Sound; headers from Parse_Default_Sound
// point into this string's storage, so they are good only while it keeps those bytes.
std::string Default_Sound_File;
bool Default_Sound_Found = false;

namespace {

// The default sound is a few hundred frames; anything near this is not one.
constexpr size_t MAX_DEFAULT_SOUND_BYTES = 16 * 1024 * 1024;
constexpr char DEFAULT_SOUND[] = "sfx/sfx000.wav";

uint32_t Le32(const uint8_t *p)
{
    // Little-endian: bytes 01 02 03 04 give 0x04030201.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t Le16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// The name comes from the game's listings: printed escaped.
int Not_A_Wave(const char *name)
{
    PutLineText(name, stdout);
    fputs(" isn't a wave file\n", stdout);
    fflush(stdout);
    // Always 0, so a caller can end with `return Not_A_Wave(name)` as its failure result.
    return 0;
}

bool Two_Channels(const SoundSample &f)
{
    return f.channels == 2;
}

bool Sixteen_Bits(const SoundSample &f)
{
    return f.bits == 16;
}

// An empty sample in a file's format.
SoundSample Format_Of(const WaveHeader &h)
{
    // length and data keep their defaults; each caller sets them from the header.
    SoundSample s;
    s.channels = h.channels;
    s.bits = h.bits;
    s.rate = h.rate;
    return s;
}

// The default sound's bytes read into a header (never a second try at the file).
int Parse_Default_Sound(WaveHeader &h)
{
    if (!Default_Sound_Found)
        return 0;
    char name[300];
    snprintf(name, sizeof name, "%s/%s", DataFolder, DEFAULT_SOUND);
    WaveHeader found;
    // The header's data points into Default_Sound_File and its `file` stays empty, so nothing is
    // freed with the header.
    if (!Parse_Wave(name, (const uint8_t *)Default_Sound_File.data(), Default_Sound_File.size(), found))
        return 0;
    h = std::move(found);
    return 1;
}

} // namespace

bool Read_Whole(const char *path, FileBytes &out, size_t &size, WaveBuffer *buffer)
{
    DataReader r;
    Data_Start(r);
    // n counts the bytes still unread from the reader's position to its end.
    const uint64_t n = r.size - r.pos;
    // The size is checked before any allocation, so an oversized file ends the game without taking
    // memory for it.
    if (n > PACK_MAX_ENTRY_SIZE) {
        packclose();
        QuitErrorf("File \"%s\" is larger than %u bytes", path, PACK_MAX_ENTRY_SIZE);
    }
    size = (size_t)n;
    uint8_t *to;
    if (buffer) {
        // With a buffer, `out` stays empty and the bytes live in buffer->bytes, which OpenWave
        // reads from.
        to = Wave_Buffer_Room(*buffer, size);
    } else {
        out.reset(static_cast<uint8_t *>(CheckedAlloc(size, "a sound file")));
        to = out.get();
    }
    size_t got = Data_Take_Held(r, to, size);
    // A short first take is completed by a direct read of the rest into `to + got`.
    if (got < size)
        got += Data_Read_Direct(r, to + got, size - got, size - got);
    // A short read or a reader failure gives false; OpenWave reports that file as not a wave file.
    return got == size && !r.failed;
}


int Parse_Wave(const char *name, const uint8_t *bytes, size_t size, WaveHeader &h)
{
    // 36 bytes covers the 12-byte file header, one 8-byte chunk header and a 16-byte format body;
    // bytes 8 to 11 must be "WAVE".
    if (size < 36 || memcmp(bytes + 8, "WAVE", 4) != 0)
        return Not_A_Wave(name);
    // The chunks by id and size: the first "fmt " of at least 16 bytes and the first "data".
    const uint8_t *fmt = nullptr;
    const uint8_t *data = nullptr;
    uint64_t data_size = 0;
    // The walk starts past the 12-byte file header, and each step needs a whole 8-byte chunk
    // header inside the file.
    for (uint64_t at = 12; at + 8 <= size;) {
        const uint32_t csize = Le32(bytes + at + 4);
        if (!fmt && memcmp(bytes + at, "fmt ", 4) == 0 && csize >= 16 && at + 8 + 16 <= size)
            fmt = bytes + at + 8;
        // A "data" chunk ends the walk even when no format chunk came first; the format is then
        // read at offset 20.
        if (memcmp(bytes + at, "data", 4) == 0) {
            data = bytes + at + 8;
            data_size = csize;
            break;
        }
        // Chunks are padded to even sizes: a 17-byte chunk at 12 moves the walk to 12 + 8 + 17 + 1
        // = 38. The 64-bit sum cannot wrap for a huge csize; it ends the loop instead.
        at += 8 + (uint64_t)csize + (csize & 1);
    }
    if (!data) {
        // No data chunk by the walk: the format at its fixed offsets and the first "d" from
        // offset 20 taken as the data chunk's id, as files of the canonical layout have it.
        fmt = nullptr;
        // size is at least 36 here, so the search length is positive. In the canonical 44-byte
        // header "data" sits at 36 and the samples at 44.
        const uint8_t *d = (const uint8_t *)memchr(bytes + 20, 'd', size - 20);
        if (!d || (size_t)(d - bytes) + 8 > size)
            return Not_A_Wave(name);
        data = d + 8;
        data_size = Le32(d + 4);
    }
    // Offset 20 is where a canonical file's format body begins (12 + 8).
    const uint8_t *f = fmt ? fmt : bytes + 20;
    const uint32_t rate = Le32(f + 4);
    if (rate == 0)
        return Not_A_Wave(name);
    h.channels = Le16(f + 2);
    h.bits = Le16(f + 14);
    // A higher rate is clamped: 3,000,000 becomes 2,822,400.
    h.rate = std::min(rate, MAX_SOUND_RATE);
    h.data = data;
    // The size is clamped to the bytes after data: data at 44 claiming 1000 bytes of a 500-byte
    // file gives 456.
    h.size = (uint32_t)std::min<uint64_t>({data_size, (uint64_t)(bytes + size - data), UINT32_MAX});
    return 1;
}

int OpenWave(const char *path, WaveHeader &h, WaveBuffer *buffer)
{
    if (packopen(path)) {
        FileBytes file;
        size_t size = 0;
        const bool read = Read_Whole(path, file, size, buffer);
        // The pack file is closed before parsing, whether or not the read succeeded.
        packclose();
        if (!read)
            return Not_A_Wave(path);
        WaveHeader found;
        if (!Parse_Wave(path, buffer ? buffer->bytes.get() : file.get(), size, found))
            return 0;
        // Moving the bytes into the header keeps them alive as long as h; the heap block does not
        // move, so h.data stays valid.
        found.file = std::move(file);
        h = std::move(found);
        return 1;
    }
    AddMessagef("Can't open %s", path);
    // A file that cannot be opened falls back to the default sound.
    return Parse_Default_Sound(h);
}

bool Load_Default_Sound()
{
    // Cleared first, and again below, so a failed load leaves no bytes behind in the string.
    Default_Sound_File.clear();
    Default_Sound_Found =
        SysLoadFileBeneath(DataFolder, DEFAULT_SOUND, Default_Sound_File, MAX_DEFAULT_SOUND_BYTES) ==
        SysLoad::Loaded;
    if (!Default_Sound_Found) {
        Default_Sound_File.clear();
        AddMessagef("Can't open %s/%s", DataFolder, DEFAULT_SOUND);
    }
    return Default_Sound_Found;
}

void Load_SFX()
{
    if (!Load_Default_Sound())
        return;
    WaveHeader h;
    // Stereo_Sample decodes into newly allocated memory, so SFX does not point into
    // Default_Sound_File.
    if (Parse_Default_Sound(h))
        Stereo_Sample(h, SFX, nullptr);
}

uint32_t Wave_Frames(uint32_t size, uint16_t channels, uint16_t bits)
{
    // 1000 bytes of 16-bit stereo give 250 frames; 1001 bytes also give 250, since leftover bytes
    // are dropped.
    return size / ((channels == 2 ? 2u : 1u) * (bits == 16 ? 2u : 1u));
}

void SetWaveLen(SoundSample &s)
{
    // On entry length must hold the data size in bytes.
    s.length = Wave_Frames(s.length, s.channels, s.bits);
}

void SetWaveLen_Mono(uint32_t &count, const SoundSample &format)
{
    count = Wave_Frames(count, format.channels, format.bits);
}

void ReadWave(const uint8_t *in, uint32_t frames, const SoundSample &f, int8_t *out)
{
    // 16-bit data is signed, and only its high byte is kept: 0x1234 gives 0x12. 8-bit data is
    // unsigned with 128 as silence, so 200 becomes 72. The mono cases write each value to both
    // left and right; out needs 2 * frames bytes.
    if (Two_Channels(f) && Sixteen_Bits(f)) {
        for (uint32_t i = 0; i < frames; i++, in += 4) {
            *out++ = (int8_t)in[1];
            *out++ = (int8_t)in[3];
        }
    } else if (Two_Channels(f)) {
        for (uint32_t i = 0; i < 2 * frames; i++)
            *out++ = (int8_t)(in[i] - 128);
    } else if (Sixteen_Bits(f)) {
        for (uint32_t i = 0; i < frames; i++, in += 2, out += 2)
            out[0] = out[1] = (int8_t)in[1];
    } else {
        for (uint32_t i = 0; i < frames; i++, out += 2)
            out[0] = out[1] = (int8_t)(in[i] - 128);
    }
}

void ReadWave_Mono(const uint8_t *in, uint32_t count, const SoundSample &f, int8_t *out)
{
    if (Two_Channels(f) && Sixteen_Bits(f)) {
        for (uint32_t i = 0; i < count; i++, in += 4)
            out[i] = (int8_t)(((int8_t)in[1] + (int8_t)in[3]) >> 1);
    } else if (Two_Channels(f)) {
        for (uint32_t i = 0; i < count; i++, in += 2)
            out[i] = (int8_t)(((in[0] - 128) + (in[1] - 128)) >> 1);
    } else if (Sixteen_Bits(f)) {
        for (uint32_t i = 0; i < count; i++, in += 2)
            out[i] = (int8_t)in[1];
    } else {
        for (uint32_t i = 0; i < count; i++)
            out[i] = (int8_t)(in[i] - 128);
    }
}

int Load_Wave(const char *path, SoundSample &sample, int8_t **end, WaveBuffer *buffer)
{
    WaveHeader h;
    if (!OpenWave(path, h, buffer))
        return 0;
    // The sample is written only after the file opened and parsed; h's file bytes are freed when
    // it goes out of scope.
    Stereo_Sample(h, sample, end);
    return 1;
}

void Stereo_Sample(const WaveHeader &h, SoundSample &sample, int8_t **end)
{
    SoundSample s = Format_Of(h);
    s.length = h.size;
    SetWaveLen(s);
    // Every byte is written: the frames, then the zero after them.
    s.data = (int8_t *)CheckedAlloc(2 * (size_t)s.length + 1, "a wave sample");
    ReadWave(h.data, s.length, s, s.data);
    s.data[2 * (size_t)s.length] = 0;
    s.loop_start = s.data;
    s.end = s.data + 2 * (size_t)s.length;
    sample = s;
    if (end)
        *end = sample.end;
}

int Load_Wave_Mono(const char *path1, const char *path2, const char *path3, SoundSample &sample,
                   WaveBuffer *buffer)
{
    WaveHeader h;
    if (!OpenWave(path1, h, buffer))
        return 0;
    SoundSample s = Format_Of(h);
    uint32_t s1 = h.size;
    // The data size in bytes becomes a sample count: 1000 bytes of 16-bit stereo give 250.
    SetWaveLen_Mono(s1, s);
    // Every byte is written: the samples, then the zero after them.
    s.data = (int8_t *)CheckedAlloc((size_t)s1 + 1, "a sound effect");
    ReadWave_Mono(h.data, s1, s, s.data);
    s.data[s1] = 0;
    s.loop_start = s.data;
    s.end = s.data + s1;
    s.length = s1;
    sample = s;
    // The start, then the loop part and the tail, each read in the first file's format.
    size_t have = s1;
    size_t loop_at = 0;
    const char *more[2] = {path2, path3};
    // The parts stop at the first null path, so a path3 without a path2 is not read.
    for (int part = 0; part < 2 && more[part]; part++) {
        WaveHeader m;
        if (!OpenWave(more[part], m, buffer))
            return 0;
        uint32_t n = m.size;
        // Each part is counted and decoded in the first file's channels and bits, not its own.
        SetWaveLen_Mono(n, sample);
        // realloc may move the block, so every pointer into it is rebuilt from `grown` below.
        int8_t *grown = (int8_t *)CheckedRealloc(sample.data, have + n + 1, "a sound effect");
        ReadWave_Mono(m.data, n, sample, grown + have);
        grown[have + n] = 0;
        sample.data = grown;
        if (part == 0)
            loop_at = have;
        sample.loop_start = grown + loop_at;
        // Start 100, loop 50, tail 30: loop_start 100, end 150, tail_end 180, length 180.
        sample.end = grown + (part == 0 ? have + n : have);
        sample.tail_end = part == 0 ? nullptr : grown + have + n;
        have += n;
        sample.length = (uint32_t)have;
    }
    return 1;
}

void Free_Sound_Sample(SoundSample &sample)
{
    free(sample.data);
    // Resets every pointer and field, so the record reads as an empty sample.
    sample = SoundSample{};
}

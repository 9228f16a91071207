// Sampled sounds and the wave file loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// The highest rate a channel plays at: 64 times the output rate, so the mixer steps a channel at
// most 64 samples per output frame.
constexpr uint32_t MAX_SOUND_RATE = 64 * 44100;

// A sampled sound in memory: signed 8-bit samples, interleaved left/right pairs for music, single
// bytes for effects. The record owns `data` (malloc'ed); the other pointers point into it.
struct SoundSample {
    int8_t *data = nullptr;
    int8_t *loop_start = nullptr; // effects: first byte of the looping part
    int8_t *end = nullptr;        // effects: first byte after the looping part
    int8_t *tail_end = nullptr;   // effects: end of the tail that follows the loop; none = no tail
    uint32_t length = 0;          // music: stereo frames
    uint32_t rate = 0;            // Hz, from the (first) file
    uint16_t bits = 0;
    uint16_t channels = 0;
};

// A file's bytes from the checked allocator.
struct Free_File_Bytes {
    void operator()(uint8_t *bytes) const { free(bytes); }
};
using FileBytes = std::unique_ptr<uint8_t[], Free_File_Bytes>;

// One file buffer for a pass that loads many wave files (the listings): each file is read into it
// in turn, over the last, so the pass does not take and touch fresh memory for every file. It grows
// to the largest file read and is freed with the pass.
struct WaveBuffer {
    FileBytes bytes;
    size_t capacity = 0;
};
// Room for `size` bytes in the buffer (what it held is gone).
uint8_t *Wave_Buffer_Room(WaveBuffer &buffer, size_t size);

// A wave file's format and where its samples are. `data` points into `file`, or into the default
// sound's bytes for a file that was missing, or into the pass's WaveBuffer (`file` empty then).
struct WaveHeader {
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    uint32_t size = 0; // data bytes, never more than the file holds after `data`
    const uint8_t *data = nullptr;
    FileBytes file;
};

// Reads the open pack-layer file whole (through the DataReader): false when a read fails. A file
// larger than an archive entry can be (PACK_MAX_ENTRY_SIZE) ends the game as a definition file that
// large does, with "File \"<path>\" is larger than 16777215 bytes", before anything is allocated.
// With a `buffer` the bytes go there and `out` is left alone.
bool Read_Whole(const char *path, FileBytes &out, size_t &size, WaveBuffer *buffer = nullptr);

// Opens a wave file through the pack layer and reads it whole. 1 with the header filled; 0 for a
// file that is not a wave file ("%s isn't a wave file\n" on standard output). A file that cannot
// be opened shows "Can't open %s" and gives the default sound instead (0 when there is none).
// With a `buffer` the file is read into it: the header's data is good until the next file.
int OpenWave(const char *path, WaveHeader &header, WaveBuffer *buffer = nullptr);
// The format and data of wave file bytes held in memory; `name` is for the message.
int Parse_Wave(const char *name, const uint8_t *bytes, size_t size, WaveHeader &header);

// Sample frames (music) or samples (effects) of `size` data bytes in a format: size / 4 for
// 16-bit stereo, size / 2 for 8-bit stereo or 16-bit mono, size for 8-bit mono. A channel count
// other than 2 reads as one channel, bits other than 16 as 8.
uint32_t Wave_Frames(uint32_t size, uint16_t channels, uint16_t bits);
// The sample's length field from its data size in bytes to frames, in place.
void SetWaveLen(SoundSample &sample);
// The same for a count of mono samples read in `format`'s channels and bits.
void SetWaveLen_Mono(uint32_t &count, const SoundSample &format);
// Stereo frames (2 bytes each) from wave data in `format`'s channels and bits.
void ReadWave(const uint8_t *in, uint32_t frames, const SoundSample &format, int8_t *out);
// Mono samples (the floor average of two channels) from wave data in `format`'s channels and bits.
void ReadWave_Mono(const uint8_t *in, uint32_t count, const SoundSample &format, int8_t *out);

// Loads a stereo sample (music, the default sound). When `end` is given it receives the address
// just after the data. 1, or 0 with the sample untouched. The sample's previous data is not freed
// here: the mixer may still be playing it (see Retire_Sound_Memory). A pass loading many files
// gives them one `buffer` to be read through.
int Load_Wave(const char *path, SoundSample &sample, int8_t **end = nullptr, WaveBuffer *buffer = nullptr);
// Loads a sound effect from one to three files (a start, a part that loops, a tail); path2 and
// path3 may be null. The later files are read in the first's format and play at its rate.
int Load_Wave_Mono(const char *path1, const char *path2, const char *path3, SoundSample &sample,
                   WaveBuffer *buffer = nullptr);
// A stereo sample from a wave file's header and data.
void Stereo_Sample(const WaveHeader &header, SoundSample &sample, int8_t **end);
// Frees a sample's data and empties it; only for a sample the mixer cannot be playing.
void Free_Sound_Sample(SoundSample &sample);

// The default sound's file, read once at start-up from "sfx/sfx000.wav" of the data folder: a
// missing wave file plays as it. Shows "Can't open %s" when it is missing; false then.
bool Load_Default_Sound();
// Load_Default_Sound, then SFX made from it (start-up).
void Load_SFX();
// Its bytes, and whether it was found.
extern std::string Default_Sound_File;
extern bool Default_Sound_Found;

// Wave files from sample values or from a text description of tones, noise and silences: the
// engine's own sounds are made so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WaveFormat {
    uint16_t channels = 2; // 1 or 2
    uint16_t bits = 16;    // 8 or 16
    uint32_t rate = 44100;
};

// A canonical RIFF WAVE file ("fmt " then "data") holding `values`: raw sample values as stored
// (interleaved when stereo; 0-255 for 8 bits, -32768..32767 for 16 bits).
std::string Wave_File_Bytes(const WaveFormat &format, const std::vector<int32_t> &values);

// Reads a sound description (see docs/sound-files.md) into a format and its sample values. False
// with a message naming the line for a description it cannot read.
bool Parse_Sound_Description(const std::string &text, WaveFormat &format, std::vector<int32_t> &values,
                             std::string &error);

// ---------------------------------------------------------------------------
// Tracker modules (XM). The writer takes every value as it is to be written, so damaged modules
// can be made on purpose; -1 in an override means "what the rest of the description gives".
// ---------------------------------------------------------------------------

struct XMNoteText {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, parameter = 0;
};

struct XMPatternText {
    uint16_t rows = 64;
    // rows x channels entries, row by row (missing ones are empty), packed by the XM rule: all
    // five fields present as five bytes, otherwise a mask byte and the fields present.
    std::vector<XMNoteText> notes;
    // Packed bytes written instead of the notes' when `raw` is set (an empty string: packed size 0).
    bool raw = false;
    std::string packed;
};

struct XMSampleText {
    std::vector<int32_t> values; // sample values (8-bit: -128..127, 16-bit: -32768..32767), delta-coded
    bool sixteen = false;
    uint8_t loop = 0;            // 0 none, 1 forward, 2 ping-pong (3 as written)
    uint32_t loop_start = 0, loop_length = 0; // in samples
    uint8_t volume = 64, panning = 128, reserved = 0;
    int8_t finetune = 0, relative_note = 0;
    int64_t length_bytes = -1; // the length field in bytes
    bool raw = false;          // `data` written as it stands instead of the coded values
    std::string data;
};

struct XMEnvelopeText {
    std::vector<std::pair<uint16_t, uint16_t>> points; // (x, y), at most 12 written
    int points_byte = -1;
    uint8_t sustain = 0, loop_start = 0, loop_end = 0, type = 0;
};

struct XMInstrumentText {
    std::vector<XMSampleText> samples;
    uint8_t note_sample[96] = {};
    XMEnvelopeText volume, panning;
    uint16_t fadeout = 0;
    int64_t header_size = -1;
    int32_t samples_declared = -1;
};

struct XMModuleText {
    uint16_t channels = 2;
    uint16_t restart = 0, flags = 1, speed = 6, bpm = 125;
    std::vector<uint8_t> orders;
    std::vector<XMPatternText> patterns;
    std::vector<XMInstrumentText> instruments;
    int32_t song_length = -1;          // the order count written
    int64_t header_size = -1;          // 276: 256 order bytes
    int32_t instruments_declared = -1;
    uint8_t byte37 = 0x1A;
    std::vector<uint16_t> vgd;         // "VGD" blocks after the module, each: two bytes, then v
    std::string trailer;               // bytes after everything
};

// The module file's bytes.
std::string XM_File_Bytes(const XMModuleText &module);

// Reads a module description (see docs/sound-files.md) into a module. False with a message naming
// the line for a description it cannot read.
bool Parse_Module_Description(const std::string &text, XMModuleText &module, std::string &error);

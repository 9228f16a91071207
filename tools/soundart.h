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

// Ogg Vorbis files encoded from sample values with libvorbisenc: the demo's music and the tests'
// Ogg streams are made so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An Ogg Vorbis file of `channels` (1 or 2) interleaved samples in -1..1 at `rate` Hz, encoded at
// the variable-bit-rate `quality` (-0.1 to 1). Empty when the encoder refuses the format.
std::string Ogg_Vorbis_Bytes(const std::vector<float> &samples, int channels, int rate, float quality);

// Sample values as a sound description gives them (tools/soundart.h) as floats in -1..1.
std::vector<float> Float_Samples(const std::vector<int32_t> &values, uint16_t bits);

// An Ogg Vorbis stream written bit by bit from the public Vorbis I layout: one codebook, and audio
// packets whose floors are all unused, so that every frame decodes to silence.
#pragma once

#include <cstdint>
#include <string>

struct SilentVorbis {
    int channels = 2;
    uint32_t rate = 44100;
    int block_exponent = 8;   // both block sizes 2^n (6-13)
    int packets = 11;         // audio packets, all short blocks
    // The last page's granule position: the stream's length in frames. Each packet after the
    // first adds half a block, so a stream of P packets holds (P - 1) * 2^n / 2 frames.
    int64_t granule = -1;     // -1: that length
    // Fields a damaged or hostile stream may hold: the comment header's vendor length (its text
    // stays "test"), and the codebook's entries and dimensions (entries other than 2 are written as
    // one run of length-1 codewords).
    uint32_t vendor_length = 4;
    uint32_t codebook_entries = 2;
    uint32_t codebook_dimensions = 1;
};

// The whole stream: the three header packets on pages of their own, then the audio packets on
// one last page.
std::string Silent_Vorbis_Stream(const SilentVorbis &shape);
// Its length in frames as the granule position gives it.
int64_t Silent_Vorbis_Frames(const SilentVorbis &shape);

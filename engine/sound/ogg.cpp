// Ogg Vorbis music on the game thread: the decoders opened on file images in memory, the Ogg
// requests, and the closing of the decoders the audio side has let go of.
#include "sound/sound.h"

#include "files/files.h"
#include "script/script.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

BFile *OggPlaying;
BFile *OggPlayingN;

namespace {

// The decoder's working memory: it starts at FIRST_MEMORY and doubles while the open reports too
// little, up to LAST_MEMORY (a stream needing more is refused as the decoder reports it).
constexpr int FIRST_MEMORY = 256 * 1024;
constexpr int LAST_MEMORY = 64 * 1024 * 1024;

// Register 248's bit for music last started as a tracker module.
constexpr int32_t DISPLAY_TRACKER_MUSIC = 1 << 1;

class VorbisStream final : public OggStream {
public:
    VorbisStream(stb_vorbis *decoder, std::unique_ptr<char[]> memory)
        : decoder_(decoder), memory_(std::move(memory))
    {
    }
    ~VorbisStream() override { stb_vorbis_close(decoder_); }
    int Next_Block(int &channels, float **&samples) override
    {
        return stb_vorbis_get_frame_float(decoder_, &channels, &samples);
    }
    void Seek_Start() override { stb_vorbis_seek_start(decoder_); }
    int64_t Next_Sample() const override { return stb_vorbis_get_sample_offset(decoder_); }
    bool Seek(uint32_t sample) override
    {
        block_frames = block_position = 0;
        block_first = -1;
        if (sample == 0) {
            // Where a fresh stream stands.
            stb_vorbis_seek_start(decoder_);
            return true;
        }
        // The frame that holds the sample, decoded whole, entered at the sample: the decoder's
        // own seek would drop the rest of that frame for a caller taking whole frames.
        if (!stb_vorbis_seek_frame(decoder_, sample))
            return false;
        const int64_t start = stb_vorbis_get_sample_offset(decoder_);
        if (start < 0 || start > sample)
            return false;
        int channels = 0;
        float **samples = nullptr;
        const int frames = stb_vorbis_get_frame_float(decoder_, &channels, &samples);
        if (frames <= 0 || channels <= 0 || !samples || int64_t(sample) - start >= frames)
            return false;
        block = samples;
        block_channels = channels;
        block_frames = frames;
        block_position = int(sample - start);
        block_first = start;
        return true;
    }

private:
    stb_vorbis *decoder_;
    std::unique_ptr<char[]> memory_; // everything the decoder allocates is taken from here
};


// The image is Ogg pages to its last byte, each whole and with its checksum right: the decoder
// reads the pages it is given without checking them, and a damaged setup can make it write
// outside its memory. 0, or the decoder's code for what is wrong.
int Check_Ogg_Pages(const uint8_t *data, uint32_t size)
{
    constexpr uint32_t HEADER = 27;
    uint32_t at = 0;
    do {
        const uint32_t left = size - at;
        if (left < HEADER)
            return VORBIS_unexpected_eof;
        const uint8_t *page = data + at;
        if (memcmp(page, "OggS", 4) != 0)
            return VORBIS_missing_capture_pattern;
        const uint32_t header = HEADER + page[26];
        if (left < header)
            return VORBIS_unexpected_eof;
        uint32_t body = 0;
        for (uint32_t i = HEADER; i < header; i++)
            body += page[i];
        if (left - header < body)
            return VORBIS_unexpected_eof;
        const uint32_t stored = uint32_t(page[22]) | uint32_t(page[23]) << 8 | uint32_t(page[24]) << 16 |
                                uint32_t(page[25]) << 24;
        if (Ogg_Page_Crc(page, header + body) != stored)
            return VORBIS_invalid_stream;
        at += header + body;
    } while (at < size);
    return 0;
}

// The first `count` packets of an image of whole pages (checked above), joined from their
// segments (a segment shorter than 255 bytes ends a packet).
std::vector<std::vector<uint8_t>> First_Packets(const uint8_t *data, uint32_t size, size_t count)
{
    std::vector<std::vector<uint8_t>> packets(1);
    for (uint32_t at = 0; at < size && packets.size() <= count;) {
        const uint8_t *page = data + at;
        const uint32_t segments = page[26];
        const uint8_t *body = page + 27 + segments;
        for (uint32_t i = 0; i < segments; i++) {
            const uint8_t length = page[27 + i];
            packets.back().insert(packets.back().end(), body, body + length);
            body += length;
            if (length < 255)
                packets.emplace_back();
        }
        at = uint32_t(body - data);
    }
    packets.resize(std::min(packets.size(), count));
    return packets;
}

// Bits of a packet, least significant first; reading past its end sets `over`.
struct PacketBits {
    const std::vector<uint8_t> &bytes;
    uint64_t position = 0;
    bool over = false;
    uint32_t Get(int bits)
    {
        uint32_t value = 0;
        for (int i = 0; i < bits; i++, position++) {
            if (position >= 8 * uint64_t(bytes.size())) {
                over = true;
                return 0;
            }
            value |= uint32_t((bytes[position / 8] >> (position % 8)) & 1) << i;
        }
        return value;
    }
    void Skip(uint64_t bits)
    {
        position += bits;
        over = over || position > 8 * uint64_t(bytes.size());
    }
};

int Bit_Count(uint32_t n)
{
    int bits = 0;
    for (; n; n >>= 1)
        bits++;
    return bits;
}

// A codebook's entries times its dimensions sizes the decoder's tables in int arithmetic; no real
// stream comes near this.
constexpr uint64_t LARGEST_CODEBOOK = uint64_t(1) << 24;

// The header fields the decoder sizes its memory by without checking them: the comment lengths and
// counts, and each codebook's entries and dimensions. 0, or the decoder's code for a bad setup.
int Check_Vorbis_Headers(const uint8_t *data, uint32_t size)
{
    const std::vector<std::vector<uint8_t>> packets = First_Packets(data, size, 3);
    if (packets.size() < 3)
        return 0; // the decoder finds the stream cut short itself
    const std::vector<uint8_t> &comments = packets[1];
    uint64_t at = 7;
    const auto fits = [&](uint64_t bytes) { return at <= comments.size() && bytes <= comments.size() - at; };
    const auto get32 = [&]() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= uint32_t(comments[at + i]) << (8 * i);
        at += 4;
        return v;
    };
    if (!fits(4))
        return VORBIS_invalid_setup;
    const uint32_t vendor = get32();
    if (!fits(uint64_t(vendor) + 4))
        return VORBIS_invalid_setup;
    at += vendor;
    const uint32_t count = get32();
    if (!fits(uint64_t(count) * 4))
        return VORBIS_invalid_setup;
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t length = get32();
        if (!fits(length))
            return VORBIS_invalid_setup;
        at += length;
    }

    PacketBits bits{packets[2]};
    bits.Skip(7 * 8);
    const uint32_t codebooks = bits.Get(8) + 1;
    for (uint32_t i = 0; i < codebooks && !bits.over; i++) {
        if (bits.Get(24) != 0x564342)
            return VORBIS_invalid_setup;
        const uint32_t dimensions = bits.Get(16);
        const uint32_t entries = bits.Get(24);
        if (uint64_t(entries) * dimensions > LARGEST_CODEBOOK)
            return VORBIS_invalid_setup;
        if (bits.Get(1)) { // ordered: runs of lengths
            bits.Get(5);
            for (uint32_t current = 0; current < entries && !bits.over;) {
                current += bits.Get(Bit_Count(entries - current));
                if (current > entries)
                    return VORBIS_invalid_setup;
            }
        } else {
            const bool sparse = bits.Get(1);
            for (uint32_t e = 0; e < entries && !bits.over; e++) {
                if (!sparse || bits.Get(1))
                    bits.Get(5);
            }
        }
        const uint32_t lookup = bits.Get(4);
        if (lookup == 1 || lookup == 2) {
            bits.Skip(64);
            const int value_bits = int(bits.Get(4)) + 1;
            bits.Get(1);
            uint64_t values = uint64_t(entries) * dimensions;
            if (lookup == 1) {
                // The largest r with r to the power of dimensions at most entries.
                uint64_t r = 0;
                while (dimensions) {
                    uint64_t power = 1;
                    for (uint32_t d = 0; d < dimensions && power <= entries; d++)
                        power *= r + 1;
                    if (power > entries)
                        break;
                    r++;
                }
                values = r;
            }
            bits.Skip(values * uint64_t(value_bits));
        }
    }
    return bits.over ? VORBIS_invalid_setup : 0;
}

// The head of the list of streams let go of: pushed by the audio side, taken whole here.
std::atomic<OggStream *> Retired{nullptr};

SoundBatch &Ogg_Request()
{
    SoundBatch &b = Sound_Filling();
    b.touched = true;
    b.Snd_Add = 1;
    b.Snd_OggAdd = 1;
    return b;
}

// A decoder on `file`, reporting a failed open with `code_text` or `none_text`.
OggStream *Open_File(BFile *file, const char *code_text, const char *none_text, bool &failed)
{
    int error = 0;
    OggStream *stream = file ? Open_Ogg_Stream(file->data, file->size, error) : nullptr;
    failed = error != 0;
    if (failed)
        AddMessagef(code_text, error);
    else if (!stream)
        AddMessage(none_text);
    return stream;
}

} // namespace

// The Ogg pages' checksum: CRC-32 with the polynomial 0x04C11DB7, most significant bit first, from
// 0, over the page with its checksum field as zeros.
uint32_t Ogg_Page_Crc(const uint8_t *page, uint32_t size)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; k++)
                r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (uint32_t i = 0; i < size; i++) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
    }
    return crc;
}

OggStream *Open_Ogg_Stream(const uint8_t *data, uint32_t size, int &error)
{
    error = 0;
    if (!data || size > (uint32_t)INT32_MAX) {
        error = VORBIS_unexpected_eof;
        return nullptr;
    }
    error = Check_Ogg_Pages(data, size);
    if (!error)
        error = Check_Vorbis_Headers(data, size);
    if (error)
        return nullptr;
    for (int bytes = FIRST_MEMORY;; bytes *= 2) {
        std::unique_ptr<char[]> memory(new char[bytes]);
        const stb_vorbis_alloc alloc{memory.get(), bytes};
        int code = 0;
        stb_vorbis *decoder = stb_vorbis_open_memory(data, (int)size, &code, &alloc);
        if (decoder)
            return new VorbisStream(decoder, std::move(memory));
        // Too little memory shows as VORBIS_outofmem, or as no code at all when the decoder's
        // own record was what did not fit.
        const bool more = code == VORBIS_outofmem || code == 0;
        if (!more || bytes >= LAST_MEMORY) {
            error = code;
            return nullptr;
        }
    }
}

void Play_Ogg(BFile *file)
{
    SoundBatch &b = Ogg_Request();
    b.Music_Incoming.reset();
    b.MusicN_Incoming.reset();
    b.Clear_XM_Request();
    if (Registers)
        Registers[REG_DISPLAY_FLAGS] &= ~DISPLAY_TRACKER_MUSIC;
    // A request replaced before it was handed over closes its decoder here.
    delete b.Ogg_Stream;
    bool failed = false;
    OggPlaying = file;
    b.Ogg_Stream = Open_File(file, "vorbis_open_memory error: %d", "Vorbis Error 1", failed);
    b.Ogg_Failed = failed;
    if (failed)
        OggPlaying = nullptr;
    b.Ogg_Incoming = 1;
    Next_Ogg(file);
}

void Next_Ogg(BFile *file)
{
    SoundBatch &b = Ogg_Request();
    OggPlayingN = file;
    delete b.OggN_Stream;
    b.OggN_Stream = nullptr;
    b.OggN_Same = 0;
    b.OggN_Incoming = file != nullptr;
    if (!file)
        return;
    // Music that loops as a whole shares the first part's decoder.
    if (file == OggPlaying) {
        b.OggN_Same = 1;
        return;
    }
    bool failed = false;
    b.OggN_Stream = Open_File(file, "(next) vorbis_open_memory error: %d", "Vorbis Error 2", failed);
    if (failed)
        OggPlaying = nullptr;
}

void KillOgg()
{
    SoundBatch &b = Sound_Filling();
    b.touched = true;
    b.Snd_OggStop = 1;
}

void Retire_Ogg_Stream(OggStream *stream)
{
    OggStream *head = Retired.load(std::memory_order_relaxed);
    do {
        stream->next_retired = head;
    } while (!Retired.compare_exchange_weak(head, stream, std::memory_order_release, std::memory_order_relaxed));
}

void Close_Retired_Ogg_Streams()
{
    OggStream *s = Retired.exchange(nullptr, std::memory_order_acquire);
    while (s) {
        OggStream *next = s->next_retired;
        delete s;
        s = next;
    }
}

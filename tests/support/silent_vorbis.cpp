// Ogg pages (with their CRC) around Vorbis I header and audio packets packed least-significant bit
// first, as the format specifies.
#include "silent_vorbis.h"

#include <vector>

namespace {

class BitWriter {
public:
    void Put(uint64_t value, int bits)
    {
        for (int i = 0; i < bits; i++) {
            if (used_ == 0)
                bytes_.push_back('\0');
            if ((value >> i) & 1)
                bytes_.back() = char(uint8_t(bytes_.back()) | (1u << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void Text(const char *text)
    {
        while (*text)
            Put(uint8_t(*text++), 8);
    }
    std::string bytes_;

private:
    int used_ = 0;
};

uint32_t Ogg_Crc(const std::string &page)
{
    uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= uint32_t(c) << 24;
        for (int i = 0; i < 8; i++)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

constexpr uint32_t SERIAL = 0x51E47;

// One page holding whole packets. Flags: 2 first page, 4 last page.
std::string Page(const std::vector<std::string> &packets, uint8_t flags, int64_t granule, uint32_t sequence)
{
    std::string lacing, body;
    for (const std::string &p : packets) {
        size_t left = p.size();
        while (left >= 255) {
            lacing += char(255);
            left -= 255;
        }
        lacing += char(left);
        body += p;
    }
    BitWriter h;
    h.Text("OggS");
    h.Put(0, 8);
    h.Put(flags, 8);
    h.Put(uint64_t(granule), 64);
    h.Put(SERIAL, 32);
    h.Put(sequence, 32);
    h.Put(0, 32); // the CRC, filled in below
    h.Put(lacing.size(), 8);
    std::string page = h.bytes_ + lacing + body;
    const uint32_t crc = Ogg_Crc(page);
    for (int i = 0; i < 4; i++)
        page[22 + i] = char(crc >> (8 * i));
    return page;
}

std::string Identification(const SilentVorbis &s)
{
    BitWriter w;
    w.Put(1, 8);
    w.Text("vorbis");
    w.Put(0, 32);
    w.Put(uint32_t(s.channels), 8);
    w.Put(s.rate, 32);
    w.Put(0, 32);
    w.Put(0, 32);
    w.Put(0, 32);
    w.Put(uint32_t(s.block_exponent), 4);
    w.Put(uint32_t(s.block_exponent), 4);
    w.Put(1, 1);
    return w.bytes_;
}

std::string Comments(const SilentVorbis &s)
{
    BitWriter w;
    w.Put(3, 8);
    w.Text("vorbis");
    w.Put(s.vendor_length, 32);
    w.Text("test");
    w.Put(0, 32);
    w.Put(1, 1);
    return w.bytes_;
}

std::string Setup(const SilentVorbis &s)
{
    BitWriter w;
    w.Put(5, 8);
    w.Text("vorbis");
    // One codebook: one dimension, two entries of length 1, no lookup.
    w.Put(0, 8);
    w.Put(0x564342, 24);
    w.Put(s.codebook_dimensions, 16);
    w.Put(s.codebook_entries, 24);
    if (s.codebook_entries == 2) {
        w.Put(0, 1); // not ordered
        w.Put(0, 1); // not sparse
        w.Put(0, 5);
        w.Put(0, 5);
    } else {
        w.Put(1, 1); // ordered: one run of length 1 for every entry
        w.Put(0, 5);
        int bits = 0;
        for (uint32_t n = s.codebook_entries; n; n >>= 1)
            bits++;
        w.Put(s.codebook_entries, bits);
    }
    w.Put(0, 4);
    // One time-domain placeholder.
    w.Put(0, 6);
    w.Put(0, 16);
    // One floor of type 1 without partitions.
    w.Put(0, 6);
    w.Put(1, 16);
    w.Put(0, 5);
    w.Put(0, 2); // multiplier 1
    w.Put(8, 4); // range bits
    // One residue of type 0 that covers nothing, classified by the codebook.
    w.Put(0, 6);
    w.Put(0, 16);
    w.Put(0, 24);
    w.Put(0, 24);
    w.Put(0, 24);
    w.Put(0, 6);
    w.Put(0, 8);
    w.Put(0, 3);
    w.Put(0, 1);
    // One mapping: one submap, no coupling.
    w.Put(0, 6);
    w.Put(0, 16);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(0, 2);
    w.Put(0, 8);
    w.Put(0, 8);
    w.Put(0, 8);
    // One mode: short blocks through mapping 0.
    w.Put(0, 6);
    w.Put(0, 1);
    w.Put(0, 16);
    w.Put(0, 16);
    w.Put(0, 8);
    w.Put(1, 1);
    return w.bytes_;
}

// An audio packet: the packet-type bit, then per channel the floor's "nonzero" bit clear.
std::string Silent_Packet(int channels)
{
    BitWriter w;
    w.Put(0, 1);
    for (int c = 0; c < channels; c++)
        w.Put(0, 1);
    return w.bytes_;
}

} // namespace

int64_t Silent_Vorbis_Frames(const SilentVorbis &s)
{
    return s.granule >= 0 ? s.granule : int64_t(s.packets - 1) * ((1 << s.block_exponent) / 2);
}

std::string Silent_Vorbis_Stream(const SilentVorbis &s)
{
    std::string out = Page({Identification(s)}, 2, 0, 0);
    out += Page({Comments(s)}, 0, 0, 1);
    out += Page({Setup(s)}, 0, 0, 2);
    out += Page(std::vector<std::string>(size_t(s.packets), Silent_Packet(s.channels)), 4, Silent_Vorbis_Frames(s), 3);
    return out;
}

// Ogg Vorbis encoding through libvorbisenc.
#include "oggart.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// A page's bytes in an Ogg stream are its header followed directly by its body.
void Append_Page(std::string &out, const ogg_page &page)
{
    out.append(reinterpret_cast<const char *>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char *>(page.body), size_t(page.body_len));
}

// Every packet the encoder has ready, into pages; `flush` ends the current page at once (the
// headers stand on pages of their own).
void Drain(vorbis_dsp_state &dsp, vorbis_block &block, ogg_stream_state &stream, std::string &out)
{
    // A block comes out only once enough samples are buffered; each is analysed and passed through
    // bitrate management, and every packet that yields goes into the stream.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            // pageout gives a page only when one is full, so a partial page waits in the stream
            // for a later call or the final flush.
            while (ogg_stream_pageout(&stream, &page))
                Append_Page(out, page);
        }
    }
}

} // namespace

std::string Ogg_Vorbis_Bytes(const std::vector<float> &samples, int channels, int rate, float quality)
{
    if (channels < 1 || channels > 2)
        return {};
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same samples give the same file.
    ogg_stream_init(&stream, 0x59415256);

    std::string out;
    ogg_packet ident, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &ident, &comments, &codebooks);
    ogg_stream_packetin(&stream, &ident);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        Append_Page(out, page);

    // Integer division: a stereo vector of 5 values gives 2 frames, and its last value is not
    // encoded.
    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t PIECE = 1024;
    for (size_t at = 0; at < frames; at += PIECE) {
        const size_t n = std::min(PIECE, frames - at);
        float **buffer = vorbis_analysis_buffer(&dsp, int(n));
        // Samples go in 1024 frames at a time, split from interleaved order into the encoder's
        // per-channel arrays; in stereo, frame 1027 of channel 1 reads index 1027 * 2 + 1 = 2055.
        for (size_t i = 0; i < n; i++) {
            for (int c = 0; c < channels; c++)
                buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&dsp, int(n));
        Drain(dsp, block, stream, out);
    }
    // Writing zero frames marks the end of input so the encoder gives up its last packets; the
    // flush after them puts out the final partial page.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page))
        Append_Page(out, page);

    // Cleared in the reverse order of their initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> Float_Samples(const std::vector<int32_t> &values, uint16_t bits)
{
    std::vector<float> out;
    out.reserve(values.size());
    for (int32_t v : values)
        out.push_back(bits == 16 ? float(v) / 32768.0f : float(v - 128) / 128.0f);
    return out;
}

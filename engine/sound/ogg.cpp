// Ogg Vorbis music on the game thread: the decoders opened on file images in memory, the Ogg
// requests, and the closing of the decoders the audio side has let go of.
#include "sound/sound.h"

#include "files/files.h"
#include "script/script.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <memory>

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

private:
    stb_vorbis *decoder_;
    std::unique_ptr<char[]> memory_; // everything the decoder allocates is taken from here
};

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

OggStream *Open_Ogg_Stream(const uint8_t *data, uint32_t size, int &error)
{
    error = 0;
    if (!data || size > (uint32_t)INT32_MAX) {
        error = VORBIS_unexpected_eof;
        return nullptr;
    }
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

// Music and sound-effect listings: the banked tables, the named lists ("music.lst", "sfx.lst"),
// the older unnamed lists, the bank clearers and the two ways the game thread starts music.
#include "sound/sound.h"
#include "sound/xm.h"

#include "files/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

uint16_t NumActMusics;
uint16_t NumActSFX;
MusicEntry TempMusic;

namespace {

constexpr uint32_t MOST_ENTRIES = 65535;
constexpr uint8_t KIND_MUSIC = 26;
constexpr uint8_t KIND_SFX = 27;
constexpr uint8_t LAST_MUSIC_TYPE = 6;

// One of the two tables' counts: per scope, and the total.
struct BankCounts {
    uint16_t *scope[3];
    uint32_t *total;
    const char *what;

    uint16_t &Count(uint8_t s) const { return *scope[s > 2 ? 2 : s]; }
    // The table index of the scope's first entry: the game's, then the zone's, then the act's.
    uint32_t Base(uint8_t s) const
    {
        uint32_t base = 0;
        for (uint8_t k = 0; k < s && k < 2; k++)
            base += *scope[k];
        return base;
    }
};

const BankCounts Music_Banks{{&NumGameMusics, &NumZoneMusics, &NumActMusics}, &NumMusics, "music entries"};
const BankCounts SFX_Banks{{&NumGameSFX, &NumZoneSFX, &NumActSFX}, &NumSFX, "sound effects"};

// The scope's bank gets `count` entries and the total follows; the counts are 16-bit, so a table
// that would pass 65535 ends the load naming the listing.
uint32_t Set_Bank(const BankCounts &bank, uint8_t scope, uint32_t count, const char *listing)
{
    const uint32_t base = bank.Base(scope);
    if (count > MOST_ENTRIES || base + count > MOST_ENTRIES)
        QuitErrorf("\"%s\" would make %u %s in all, more than %u", listing, base + count, bank.what, MOST_ENTRIES);
    bank.Count(scope) = uint16_t(count);
    *bank.total = base + count;
    return base;
}

int32_t Read_Number(BFile *f, bool alias)
{
    char value[512];
    if (alias)
        Read_Def_String(f, value);
    else
        Read_Def_String_NoAlias(f, value);
    return GetStringValue(value);
}

// The path lines that follow a music entry's type.
int Music_File_Lines(uint8_t type)
{
    if (type > LAST_MUSIC_TYPE)
        return 0;
    return type == 2 || type == 6 ? 2 : 1;
}

// ---------------------------------------------------------------------------
// Loading and dropping entries.
// ---------------------------------------------------------------------------

// A whole Ogg Vorbis file in memory. One that cannot be read is an empty image (no data, size 0),
// which plays as silence.
BFile *Load_Ogg_Image(const char *path)
{
    BFile *image = new BFile{};
    if (!bopen3(path, image)) {
        free(image->data);
        free(image->name);
        free(image->folder);
        *image = BFile{};
        AddMessage("Can't open music file:");
        AddMessage(path);
    }
    return image;
}

// What one pass over a listing loaded, by file: an entry that names a file loaded before in the
// pass shares what that file gave (its entries are dropped together, each block once). A file that
// could not be opened is tried again, each time with its message.
class Loaded_Sounds {
public:
    // A key of the files' paths as written, "." and ".." resolved; empty when one of them cannot
    // be opened (nothing is shared then).
    static std::string Key(char kind, const char *const *paths, int count)
    {
        std::string key(1, kind);
        for (int i = 0; i < count; i++) {
            if (!PackFileExists(paths[i]))
                return std::string();
            char normal[512];
            key += '\0';
            key += NormalisePath(paths[i], normal, sizeof normal) ? normal : paths[i];
        }
        return key;
    }

    // A stereo wave (music) or an effect of up to three parts.
    void Sample(char kind, const char *const *paths, int count, SoundSample &sample)
    {
        const std::string key = Key(kind, paths, count);
        const auto found = key.empty() ? samples_.end() : samples_.find(key);
        if (found != samples_.end()) {
            sample = found->second;
            return;
        }
        const int loaded = kind == 'w' ? Load_Wave(paths[0], sample, nullptr, &buffer_)
                                       : Load_Wave_Mono(paths[0], count > 1 ? paths[1] : nullptr,
                                                        count > 2 ? paths[2] : nullptr, sample, &buffer_);
        if (loaded && !key.empty())
            samples_.emplace(key, sample);
    }

    XMSong *Song(const char *path)
    {
        const std::string key = Key('x', &path, 1);
        const auto found = key.empty() ? songs_.end() : songs_.find(key);
        if (found != songs_.end())
            return found->second;
        XMSong *song = new (CheckedZalloc(1, sizeof(XMSong), "a tracker module")) XMSong{};
        Load_XM(path, song);
        songs_.emplace(key, song);
        return song;
    }

    // An image other than `apart` (an entry's introduction and its loop stay two images, whose
    // music switches from one decoder to the other).
    BFile *Image(const char *path, const BFile *apart = nullptr)
    {
        const std::string key = Key('o', &path, 1);
        const auto found = key.empty() ? images_.end() : images_.find(key);
        if (found != images_.end() && found->second != apart)
            return found->second;
        if (found != images_.end())
            return Load_Ogg_Image(path);
        BFile *image = Load_Ogg_Image(path);
        if (!key.empty() && image->data)
            images_.emplace(key, image);
        return image;
    }

private:
    // The pass's wave files are read one after another through one buffer.
    WaveBuffer buffer_;
    std::map<std::string, SoundSample> samples_;
    std::map<std::string, XMSong *> songs_;
    std::map<std::string, BFile *> images_;
};

// Reads a music entry's path lines (without alias substitution) and, when `loaded` is given, its
// files into the entry, which is empty.
void Read_Music_Entry(BFile *f, MusicEntry &m, uint8_t type, Loaded_Sounds *loaded)
{
    char paths[2][512];
    const int lines = Music_File_Lines(type);
    for (int i = 0; i < lines; i++)
        Read_Def_String_NoAlias(f, paths[i]);
    if (!loaded)
        return;
    m.type = type;
    const char *const names[2] = {paths[0], paths[1]};
    switch (type) {
    case 0:
    case 1:
        loaded->Sample('w', &names[0], 1, m.first);
        break;
    case 2:
        loaded->Sample('w', &names[0], 1, m.first);
        loaded->Sample('w', &names[1], 1, m.second);
        break;
    case 3:
        m.song = loaded->Song(paths[0]);
        break;
    case 4:
    case 5:
        m.ogg_first = loaded->Image(paths[0]);
        break;
    case 6:
        m.ogg_first = loaded->Image(paths[0]);
        m.ogg_second = loaded->Image(paths[1], m.ogg_first);
        break;
    default:
        break;
    }
}

// What entries hold goes to `blocks` (to be freed once the mixer has let go of it), each block
// once however many entries share it; the entries are left empty. The image records themselves are
// read only here, so they go at once (`images` keeps those gone already).
struct Dropped {
    std::vector<void *> blocks;
    std::set<BFile *> images;
    std::set<XMSong *> songs;
};

void Drop_Sample(SoundSample &s, Dropped &dropped)
{
    if (s.data)
        dropped.blocks.push_back(s.data);
    s = SoundSample{};
}

void Drop_Image(BFile *&image, Dropped &dropped)
{
    if (!image)
        return;
    if (dropped.images.insert(image).second) {
        // A later image at the same address must not read as the one playing.
        if (OggPlaying == image)
            OggPlaying = nullptr;
        if (OggPlayingN == image)
            OggPlayingN = nullptr;
        if (image->data)
            dropped.blocks.push_back(image->data);
        free(image->name);
        free(image->folder);
        delete image;
    }
    image = nullptr;
}

void Drop_Music(MusicEntry &m, Dropped &dropped)
{
    Drop_Sample(m.first, dropped);
    Drop_Sample(m.second, dropped);
    Drop_Image(m.ogg_first, dropped);
    Drop_Image(m.ogg_second, dropped);
    if (m.song && dropped.songs.insert(m.song).second) {
        Kill_XM(m.song, dropped.blocks);
        dropped.blocks.push_back(m.song);
    }
    m = MusicEntry{};
}

// Each block once.
void Unique(std::vector<void *> &blocks)
{
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
}

void Retire(uint8_t release, Dropped &dropped)
{
    Unique(dropped.blocks);
    if (!dropped.blocks.empty())
        Retire_Sound_Memory(release, dropped.blocks.data(), dropped.blocks.size());
}

// Music entries and effects from..to - 1 dropped (the tables keep their length).
void Drop_Music_Range(size_t from, size_t to)
{
    Dropped dropped;
    for (size_t k = from; k < to && k < Music.size(); k++)
        Drop_Music(Music[k], dropped);
    Retire(RELEASE_MUSIC, dropped);
}

void Drop_SFX_Range(size_t from, size_t to)
{
    Dropped dropped;
    for (size_t k = from; k < to && k < Sound_Effects.size(); k++)
        Drop_Sample(Sound_Effects[k], dropped);
    Retire(RELEASE_SFX, dropped);
}

// Music entries and effects from `from` on dropped, the tables cut there.
void Drop_Music_From(uint32_t from)
{
    Drop_Music_Range(from, Music.size());
    if (from < Music.size())
        Music.resize(from);
}

void Drop_SFX_From(uint32_t from)
{
    Drop_SFX_Range(from, Sound_Effects.size());
    if (from < Sound_Effects.size())
        Sound_Effects.resize(from);
}

// ---------------------------------------------------------------------------
// Named lists.
// ---------------------------------------------------------------------------

// One entry of "sfx.lst": its names, then N (-1 to 2), then N + 1 wave paths. Any other N would
// make the names pass and the load pass disagree on where every later entry starts.
int32_t Read_SFX_N(BFile *f, const char *names, uint32_t entry)
{
    const int32_t n = Read_Number(f, true);
    if (n < -1 || n > 2)
        QuitErrorf("\"sfx.lst\" entry %u (%s): %d wave files, -1 to 2 expected", entry, names, n);
    return n;
}

// The names pass over a named list: the entries' names, and their count, which sets the bank.
// `skip` reads the rest of an entry after its names.
template <class Skip>
void Read_Listing_Names(const char *listing, const BankCounts &bank, std::vector<MusicEntry> *music,
                        std::vector<SoundSample> *sfx, uint8_t kind, uint8_t scope, Skip skip)
{
    BFile f{};
    if (!bopen(listing, &f))
        return;
    const uint32_t lines = CountParamLines(&f);
    std::vector<std::string> names;
    char value[512];
    for (uint32_t used = 0; used < lines;) {
        Read_Def_String_NoAlias(&f, value);
        names.emplace_back(value);
        used += 1 + skip(&f, value, uint32_t(names.size() - 1));
    }
    bclose(&f);
    const uint32_t base = Set_Bank(bank, scope, uint32_t(names.size()), listing);
    if (music)
        music->resize(*bank.total);
    if (sfx)
        sfx->resize(*bank.total);
    for (size_t k = 0; k < names.size(); k++)
        Add_Name_Aliases(names[k].c_str(), int32_t(base + k), kind, scope);
}

} // namespace

void PreRead_Music_File(uint8_t scope)
{
    Read_Listing_Names("music.lst", Music_Banks, &Music, nullptr, KIND_MUSIC, scope,
                       [](BFile *f, const char *, uint32_t) {
                           MusicEntry none;
                           const uint8_t type = uint8_t(Read_Number(f, true));
                           Read_Music_Entry(f, none, type, nullptr);
                           return uint32_t(1 + Music_File_Lines(type));
                       });
}

void PreRead_SFX_File(uint8_t scope)
{
    Read_Listing_Names("sfx.lst", SFX_Banks, nullptr, &Sound_Effects, KIND_SFX, scope,
                       [](BFile *f, const char *names, uint32_t entry) {
                           const int32_t n = Read_SFX_N(f, names, entry);
                           char path[512];
                           for (int32_t i = 0; i <= n; i++)
                               Read_Def_String_NoAlias(f, path);
                           return uint32_t(1 + (n + 1));
                       });
}

void Read_Music_File_New(uint8_t scope)
{
    BFile f{};
    if (!bopen("music.lst", &f))
        return;
    const uint32_t base = Music_Banks.Base(scope);
    const uint32_t count = Music_Banks.Count(scope);
    if (Music.size() < base + count)
        Music.resize(base + count);
    // Entries loaded again (a listing read twice into one bank) first let go of what they held.
    Drop_Music_Range(base, base + count);
    char names[512];
    Loaded_Sounds loaded;
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(&f, names);
        const uint8_t type = uint8_t(Read_Number(&f, true));
        Read_Music_Entry(&f, Music[base + k], type, &loaded);
    }
    bclose(&f);
}

void Read_SFX_File_New(uint8_t scope)
{
    BFile f{};
    if (!bopen("sfx.lst", &f))
        return;
    const uint32_t base = SFX_Banks.Base(scope);
    const uint32_t count = SFX_Banks.Count(scope);
    if (Sound_Effects.size() < base + count)
        Sound_Effects.resize(base + count);
    Drop_SFX_Range(base, base + count);
    char names[512];
    char paths[3][512];
    const char *const parts[3] = {paths[0], paths[1], paths[2]};
    Loaded_Sounds loaded;
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(&f, names);
        const int32_t n = Read_SFX_N(&f, names, k);
        for (int32_t i = 0; i <= n; i++)
            Read_Def_String_NoAlias(&f, paths[i]);
        if (n >= 0)
            loaded.Sample('e', parts, n + 1, Sound_Effects[base + k]);
    }
    bclose(&f);
}

// ---------------------------------------------------------------------------
// Older lists.
// ---------------------------------------------------------------------------

void Read_Music_File(const char *path, uint8_t scope)
{
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    const int32_t count = Read_Number(&f, false);
    const uint32_t base = Set_Bank(Music_Banks, scope, count < 0 ? 0 : uint32_t(count), path);
    Music.resize(NumMusics);
    Drop_Music_Range(base, NumMusics);
    Loaded_Sounds loaded;
    for (uint32_t k = 0; k < Music_Banks.Count(scope); k++) {
        const uint8_t type = uint8_t(Read_Number(&f, true));
        Read_Music_Entry(&f, Music[base + k], type, &loaded);
    }
    bclose(&f);
}

void Read_SFX_File(const char *path, uint8_t scope)
{
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    const int32_t count = Read_Number(&f, true);
    const uint32_t base = Set_Bank(SFX_Banks, scope, count < 0 ? 0 : uint32_t(count), path);
    Sound_Effects.resize(NumSFX);
    Drop_SFX_Range(base, NumSFX);
    char wave[512];
    const char *const parts[1] = {wave};
    Loaded_Sounds loaded;
    for (uint32_t k = 0; k < SFX_Banks.Count(scope); k++) {
        Read_Def_String(&f, wave);
        loaded.Sample('e', parts, 1, Sound_Effects[base + k]);
    }
    bclose(&f);
}

// ---------------------------------------------------------------------------
// Clearing. The mixer may still be playing what a bank holds (a forced zone or act load does not
// wait for the sound to stop), so the memory is handed to Retire_Sound_Memory.
// ---------------------------------------------------------------------------

namespace {

// The banks of `scope` and those after it emptied: the total falls back to the scope's base.
void Cut_Banks(const BankCounts &bank, uint8_t scope)
{
    *bank.total = bank.Base(scope);
    for (uint8_t s = scope; s < 3; s++)
        bank.Count(s) = 0;
}

void Clear_Music_From(uint8_t scope)
{
    Drop_Music_From(Music_Banks.Base(scope));
    Cut_Banks(Music_Banks, scope);
}

void Clear_SFX_From(uint8_t scope)
{
    Drop_SFX_From(SFX_Banks.Base(scope));
    Cut_Banks(SFX_Banks, scope);
}

} // namespace

void Clear_Game_Music()
{
    Clear_Music_From(0);
    Music.shrink_to_fit();
}

void Clear_Zone_Music() { Clear_Music_From(1); }
void Clear_Act_Music() { Clear_Music_From(2); }

void Clear_Game_SFX()
{
    Clear_SFX_From(0);
    Sound_Effects.shrink_to_fit();
}

void Clear_Zone_SFX() { Clear_SFX_From(1); }
void Clear_Act_SFX() { Clear_SFX_From(2); }

void Free_Sound_Listings()
{
    // No audio thread runs here: what the entries hold is freed at once.
    Dropped dropped;
    for (MusicEntry &m : Music)
        Drop_Music(m, dropped);
    Drop_Music(TempMusic, dropped);
    for (SoundSample &s : Sound_Effects)
        Drop_Sample(s, dropped);
    Unique(dropped.blocks);
    for (void *block : dropped.blocks)
        free(block);
    Music.clear();
    Sound_Effects.clear();
    NumMusics = NumSFX = 0;
    NumGameMusics = NumZoneMusics = NumActMusics = 0;
    NumGameSFX = NumZoneSFX = NumActSFX = 0;
}

// ---------------------------------------------------------------------------
// Starting music.
// ---------------------------------------------------------------------------

namespace {

// The music playing stops: the tracker, the wave music, the Ogg music and channel 0's counts.
void Stop_Current_Music()
{
    Stop_XM();
    OggPlaying = OggPlayingN = nullptr;
    KillOgg();
    Clear_Music_Frames();
    Clear_Music_Id();
}

// An Ogg image worth posting: one that failed to load holds nothing and plays as silence.
BFile *Image(BFile *image)
{
    return image && image->data && image->size ? image : nullptr;
}

void Post_Music(MusicEntry &m)
{
    switch (m.type) {
    case 0:
    case 1:
    case 2:
        Play_Music(&m.first);
        Next_Music(m.type == 0 ? &snd : m.type == 1 ? &m.first : &m.second);
        break;
    case 3:
        Play_XM(m.song);
        break;
    case 4:
    case 5:
    case 6:
        if (BFile *first = Image(m.ogg_first)) {
            Play_Ogg(first);
            Next_Ogg(m.type == 4 ? nullptr : m.type == 5 ? first : Image(m.ogg_second));
        }
        break;
    default:
        break;
    }
}

} // namespace

void Play_Scripted_Music(uint16_t id)
{
    if (id >= NumMusics || id >= Music.size()) {
        AddMessagef("Invalid Music ID: %d", id);
        return;
    }
    PlayingMusicID = id;
    Stop_Current_Music();
    Post_Music(Music[id]);
}

void Play_Temp_Music(const char *path, uint8_t entry)
{
    Stop_Current_Music();
    Dropped dropped;
    Drop_Music(TempMusic, dropped);
    Retire(RELEASE_MUSIC, dropped);

    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    const int32_t count = Read_Number(&f, false);
    // An entry the list does not hold leaves silence.
    TempMusic.type = LAST_MUSIC_TYPE + 1;
    Loaded_Sounds loaded;
    for (int32_t k = 0; k < count; k++) {
        const uint8_t type = uint8_t(Read_Number(&f, true));
        Read_Music_Entry(&f, TempMusic, type, k == entry ? &loaded : nullptr);
    }
    bclose(&f);
    Post_Music(TempMusic);
    PlayingMusicID = 65535;
}

/*
 * Checks how the music and effect lists are read into the Music and Sound_Effects tables, and how
 * entries are posted to the audio side. Named lists register their names in PreRead_Music_File or
 * PreRead_SFX_File and load their files in Read_Music_File_New or Read_SFX_File_New, and each test
 * calls them in that order. Older count-first lists go through Read_Music_File and Read_SFX_File.
 * Game, zone and act banks stack in one table, and each clear removes its own part. Fresh_Batch
 * gives the SoundBatch that the Play_ calls fill, so its fields show what each play requests.
 */
#include "fatal_pattern.h"
#include "game_fixture.h"
#include "packfixture.h"
#include "silent_vorbis.h"
#include "soundart.h"
#include "files/files.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// An 8-bit mono wave of `count` samples, each `value`.
std::string Mono(size_t count, int32_t value = 200)
{
    // The format triple is channels, bits and rate; at one byte a sample, `count` samples load as
    // an effect of length `count`.
    return Wave_File_Bytes({1, 8, 22050}, std::vector<int32_t>(count, value));
}

// A 16-bit stereo wave of `frames` frames at 44100 Hz, every value `value`.
std::string Stereo(size_t frames, int32_t value)
{
    // Each frame holds a left and a right value, so 2 * frames values are written; Stereo(4, …)
    // loads as a music part of length 4.
    return Wave_File_Bytes({2, 16, 44100}, std::vector<int32_t>(2 * frames, value));
}

// The alias table's value, kind and scope for one name; the defaulted == lets EXPECT_EQ compare
// whole optional lookups.
struct Alias {
    int32_t value;
    uint8_t kind;
    uint8_t scope;
    bool operator==(const Alias &) const = default;
};

std::optional<Alias> Find(const char *name)
{
    // A negative location means the name has no alias.
    const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    if (at < 0)
        return std::nullopt;
    // Kind and scope are both taken from the stored name entry, not from the value.
    return Alias{AliasValue[at], AliasKind(AliasName[at]), AliasScope(AliasName[at])};
}

std::string Message(int back)
{
    // Counts back from the newest message line, so back 0 is the last line added and back 1 the
    // one before it.
    return MessageStrings[MESSAGE_LINES - 1 - back];
}

class Listings : public GameFileTest {
protected:
    void SetUp() override
    {
        GameFileTest::SetUp();
        // The files have distinct lengths (4, 6 and 8 frames; 3, 5 and 7 samples), so each loaded
        // entry shows which file it came from.
        fx.Write("a.wav", Stereo(4, 1000));
        fx.Write("b.wav", Stereo(6, 2000));
        fx.Write("c.wav", Stereo(8, 3000));
        fx.Write("tune.ogg", Silent_Vorbis_Stream({}));
        fx.Write("s3.wav", Mono(3));
        fx.Write("s5.wav", Mono(5));
        fx.Write("s7.wav", Mono(7));
    }
    // The (cleared) batch being filled, as the next posting will find it.
    static SoundBatch &Fresh_Batch()
    {
        // Closing the batch and servicing audio passes on what was posted, so the batch returned
        // holds only what later calls post.
        Close_Sound_Batch();
        Service_Audio();
        return Sound_Filling();
    }
};

TEST_F(Listings, NamedListsGiveCountsAliasesAndFiles)
{
    // "Hush Quiet" gives two names to one entry. The type 7 entry has no File line, and the entry
    // after it must still parse; "$1" is expected to read as type 1.
    fx.Write("music.lst", "Names: Once\nType: 0\nFile: a.wav\n"
                          "Names: Intro\nType: 2\nFile: b.wav\nFile: c.wav\n"
                          "Names: Vorbis\nType: 4\nFile: tune.ogg\n"
                          "Names: Hush Quiet\nType: 7\n"
                          "Names: After\nType: $1\nFile: c.wav\n");
    // N picks the parts: -1 none, 0 a start, 1 a start and a loop, 2 a start, a loop and a tail.
    fx.Write("sfx.lst", "Names: Nothing\nN: -1\n"
                        "Names: Single\nN: 0\nStart: s3.wav\n"
                        "Names: Looped\nN: 1\nStart: s3.wav\nLoop: s5.wav\n"
                        "Names: Tailed\nN: 2\nStart: s3.wav\nLoop: s5.wav\nTail: s7.wav\n"
                        "Names: Last\nN: 0\nStart: s7.wav\n");
    PreRead_Music_File(0);
    PreRead_SFX_File(0);
    // PreRead alone sets the counts and names before any file is loaded.
    EXPECT_EQ(NumGameMusics, 5);
    EXPECT_EQ(NumMusics, 5u);
    EXPECT_EQ(NumGameSFX, 5);
    EXPECT_EQ(NumSFX, 5u);
    // Each value is the entry's index in its own list, at scope 0.
    const std::pair<const char *, Alias> names[] = {
        {"Once", {0, 26, 0}},    {"Intro", {1, 26, 0}},  {"Vorbis", {2, 26, 0}}, {"Hush", {3, 26, 0}},
        {"Quiet", {3, 26, 0}},   {"After", {4, 26, 0}},  {"Nothing", {0, 27, 0}}, {"Single", {1, 27, 0}},
        {"Looped", {2, 27, 0}},  {"Tailed", {3, 27, 0}}, {"Last", {4, 27, 0}},
    };
    for (const auto &[name, alias] : names)
        EXPECT_EQ(Find(name), std::optional<Alias>(alias)) << name;

    Read_Music_File_New(0);
    Read_SFX_File_New(0);
    ASSERT_EQ(Music.size(), 5u);
    EXPECT_EQ(Music[0].type, 0);
    EXPECT_EQ(Music[0].first.length, 4u);
    EXPECT_EQ(Music[1].type, 2);
    EXPECT_EQ(Music[1].first.length, 6u);
    EXPECT_EQ(Music[1].second.length, 8u);
    EXPECT_EQ(Music[2].type, 4);
    ASSERT_NE(Music[2].ogg_first, nullptr);
    // The Ogg entry keeps the file's bytes whole, so its size equals the stream's.
    EXPECT_EQ(Music[2].ogg_first->size, Silent_Vorbis_Stream({}).size());
    EXPECT_EQ(Music[3].type, 7);
    EXPECT_EQ(Music[3].first.data, nullptr);
    EXPECT_EQ(Music[4].type, 1) << "the entry after a type 7 reads right";
    EXPECT_EQ(Music[4].first.length, 8u);

    ASSERT_EQ(Sound_Effects.size(), 5u);
    EXPECT_EQ(Sound_Effects[0].data, nullptr) << "N = -1 loads nothing";
    // The parts are laid end to end in one buffer. For Tailed, s3, s5 and s7 give loop 3, end 3 +
    // 5 = 8 and tail 8 + 7 = 15. Entries with no loop part have loop 0.
    struct Shape {
        long loop, end, tail; // offsets from the data; tail -1 = none
        uint32_t length;
    } shapes[] = {{0, 3, -1, 3}, {3, 8, -1, 8}, {3, 8, 15, 15}, {0, 7, -1, 7}};
    // Entry 0 (N = -1) has no data, so the shapes start from entry 1.
    for (int k = 1; k < 5; k++) {
        SCOPED_TRACE(k);
        const SoundSample &s = Sound_Effects[k];
        const Shape &want = shapes[k - 1];
        ASSERT_NE(s.data, nullptr);
        EXPECT_EQ(s.loop_start - s.data, want.loop);
        EXPECT_EQ(s.end - s.data, want.end);
        EXPECT_EQ(s.tail_end ? s.tail_end - s.data : -1, want.tail);
        EXPECT_EQ(s.length, want.length);
    }
}

TEST_F(Listings, ZoneAndActBanksFollowTheGamesAndReplaceOnlyTheirOwn)
{
    fx.Write("sfx.lst", "Names: G0\nN: 0\nF: s3.wav\nNames: G1\nN: 0\nF: s3.wav\n");
    fx.Write("zone/sfx.lst", "Names: Z0\nN: 0\nF: s3.wav\nNames: Z1\nN: -1\nNames: Z2\nN: 0\nF: s5.wav\n");
    fx.Write("zone/act1/sfx.lst", "Names: A0\nN: 0\nF: s3.wav\nNames: A1\nN: 0\nF: s5.wav\n");
    fx.Write("zone/act2/sfx.lst", "Names: B0\nN: 0\nF: s7.wav\nNames: B1\nN: -1\n");
    fx.Write("zone/s3.wav", Mono(3));
    fx.Write("zone/s5.wav", Mono(5));
    fx.Write("zone/act1/s3.wav", Mono(3));
    fx.Write("zone/act1/s5.wav", Mono(5));
    fx.Write("zone/act2/s7.wav", Mono(7));
    // Scope 0 is the game, 1 the zone and 2 the act; the list is read from the current pack
    // folder.
    auto read = [](uint8_t scope) {
        PreRead_SFX_File(scope);
        Read_SFX_File_New(scope);
    };
    read(0);
    ASSERT_TRUE(packchdir("zone"));
    read(1);
    ASSERT_TRUE(packchdir("act1"));
    read(2);
    // 2 game, 3 zone and 2 act effects.
    EXPECT_EQ(NumSFX, 7u);
    // Act entries follow the 2 game and 3 zone entries, so A0 is index 5.
    EXPECT_EQ(Find("A0")->value, NumGameSFX + 3);
    EXPECT_EQ(Find("A1")->value, NumGameSFX + 4);
    EXPECT_EQ(Sound_Effects[6].length, 5u);
    // Z2's data, kept to show that the act reload does not touch the zone bank.
    const int8_t *zone_data = Sound_Effects[4].data;

    Clear_Act_Aliases();
    Clear_Act_SFX();
    EXPECT_EQ(NumSFX, 5u);
    EXPECT_EQ(Sound_Effects.size(), 5u);
    // Back to the root, since the act folder is named from there.
    packchdir("/");
    ASSERT_TRUE(packchdir("zone/act2"));
    read(2);
    EXPECT_EQ(NumSFX, 7u);
    EXPECT_EQ(NumActSFX, 2);
    // The act entries reuse indices 5 and 6.
    EXPECT_EQ(Find("B0")->value, 5);
    EXPECT_EQ(Find("A0"), std::nullopt);
    EXPECT_EQ(Sound_Effects[5].length, 7u);
    // B1 has N = -1, so its slot holds no data.
    EXPECT_EQ(Sound_Effects[6].data, nullptr);
    EXPECT_EQ(Sound_Effects[4].data, zone_data) << "the zone's bank is left alone";
    EXPECT_EQ(Sound_Effects[0].length, 3u);

    // Clearing the zone also drops the act entries: 7 falls to the 2 game effects.
    Clear_Zone_SFX();
    EXPECT_EQ(NumSFX, 2u);
    EXPECT_EQ(NumZoneSFX, 0);
    EXPECT_EQ(NumActSFX, 0);
    Clear_Game_SFX();
    EXPECT_EQ(NumSFX, 0u);
    EXPECT_TRUE(Sound_Effects.empty());
    packchdir("/");
}

TEST_F(Listings, OlderListsHaveNoNamesAndCountFirst)
{
    // The count comes first and there are no names; the type 7 entry takes no File line.
    fx.Write("sound/music.def", "Count: 3\nType: 0\nFile: a.wav\nType: 7\nType: 2\nFile: b.wav\nFile: c.wav\n");
    fx.Write("sound/a.wav", Stereo(4, 1000));
    fx.Write("sound/b.wav", Stereo(6, 1000));
    fx.Write("sound/c.wav", Stereo(8, 1000));
    // Sound paths are read with alias substitution: a name there must be an alias, and the file
    // read is the one its value names.
    fx.Write("sound/sfx.def", "Count: 2\nFile: 3\nFile: Boom\n");
    fx.Write("sound/3", Mono(3));
    fx.Write("sound/9", Mono(9));
    // Boom's value 9 names sound/9, whose nine samples tell it apart from sound/3's three.
    AddAlias("Boom", 9, 0, 0);
    // Both lists, and the files they name, are read relative to the sound folder.
    ASSERT_TRUE(packchdir("sound"));
    Read_Music_File("music.def", 0);
    Read_SFX_File("sfx.def", 0);
    packchdir("/");
    EXPECT_EQ(NumMusics, 3u);
    EXPECT_EQ(NumGameMusics, 3);
    EXPECT_EQ(Music[0].first.length, 4u);
    EXPECT_EQ(Music[1].type, 7);
    EXPECT_EQ(Music[2].second.length, 8u);
    EXPECT_EQ(NumSFX, 2u);
    EXPECT_EQ(Sound_Effects[0].length, 3u);
    EXPECT_EQ(Sound_Effects[1].length, 9u) << "the sound path is read with alias substitution";
}

TEST_F(Listings, BadListsEndTheLoad)
{
    // `file` is written with `content` before `load` runs; each load must exit with code 1 and
    // print `message`.
    struct Case {
        const char *name;
        std::string file, content;
        std::function<void()> load;
        std::string message;
    };
    std::string many = "Count: 2\n";
    // The missing-list cases write an unrelated empty file "x", so every case can go through the
    // same write.
    const Case cases[] = {
        {"missing older list", "x", "", [] { Read_SFX_File("sound/none.def", 0); }, "File \"sound/none.def\" not found"},
        {"missing older music list", "x", "", [] { Read_Music_File("gone.def", 1); }, "File \"gone.def\" not found"},
        {"sfx.lst with N = 3", "sfx.lst", "Names: Ok\nN: 0\nF: s3.wav\nNames: Big Bang\nN: 3\nA: s3.wav\n",
         [] { PreRead_SFX_File(0); }, "\"sfx.lst\" entry 1 (Big Bang): 3 wave files, -1 to 2 expected"},
        {"sfx.lst with N = -2", "sfx.lst", "Names: Neg\nN: -2\n", [] { PreRead_SFX_File(0); },
         "\"sfx.lst\" entry 0 (Neg): -2 wave files, -1 to 2 expected"},
        {"65536 effects", "big.def", "Count: 65536\n", [] { Read_SFX_File("big.def", 0); },
         "\"big.def\" would make 65536 sound effects in all, more than 65535"},
        {"a zone bank past 65535", "zbig.def", "Count: 65535\n",
         [] {
             // One game entry plus 65535 zone entries makes 65536, so a bank is checked against
             // the total.
             NumGameMusics = 1;
             Read_Music_File("zbig.def", 1);
         },
         "\"zbig.def\" would make 65536 music entries in all, more than 65535"},
        {"a missing tracker module", "music.lst", "Names: Mod\nType: 3\nFile: song.xm\n",
         [] {
             PreRead_Music_File(0);
             Read_Music_File_New(0);
         },
         "Can't open song.xm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx.Write(c.file, c.content);
        // The load runs in a death-test child, so its changes never reach later cases, but the
        // files written here remain.
        EXPECT_EXIT(c.load(), testing::ExitedWithCode(1), FatalMessage(c.message));
    }
}

TEST_F(Listings, ScriptedMusicPostsByType)
{
    fx.Write("bad.ogg", "not an ogg");
    fx.Write("music.lst", "Names: T0\nType: 0\nF: a.wav\n"
                          "Names: T1\nType: 1\nF: a.wav\n"
                          "Names: T2\nType: 2\nF: a.wav\nF: b.wav\n"
                          "Names: T4\nType: 4\nF: tune.ogg\n"
                          "Names: T5\nType: 5\nF: tune.ogg\n"
                          "Names: T6\nType: 6\nF: tune.ogg\nF: tune.ogg\n"
                          "Names: T7\nType: 7\n");
    PreRead_Music_File(0);
    Read_Music_File_New(0);
    ASSERT_EQ(NumMusics, 7u);
    // The follow-on request: None for no follow-on Ogg, Empty for the zero-length sample snd,
    // First to repeat the first part, and Second for the second part.
    enum Next { None, Empty, First, Second };
    struct Case {
        uint16_t id;
        bool wave, ogg;
        Next next;
    } cases[] = {
        {0, true, false, Empty}, {1, true, false, First}, {2, true, false, Second}, {3, false, true, None},
        {4, false, true, First}, {5, false, true, Second}, {6, false, false, None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const MusicEntry &m = Music[c.id];
        SoundBatch &b = Fresh_Batch();
        // All bits are set first, so clearing bit 1 shows as 0xFD.
        Registers[REG_DISPLAY_FLAGS] = 0xFF;
        Play_Scripted_Music(c.id);
        EXPECT_EQ(PlayingMusicID, c.id);
        // Every play posts the stop and both clears, even the type 7 entry with no data.
        EXPECT_EQ(b.Snd_OggStop, 1) << "the music playing is stopped";
        EXPECT_EQ(b.clear_music_frames, 1);
        EXPECT_EQ(b.clear_music_id, 1);
        EXPECT_EQ(b.Music_Incoming.has_value(), c.wave);
        EXPECT_EQ(b.Ogg_Incoming, c.ogg);
        if (c.wave) {
            EXPECT_EQ(b.Music_Incoming->data, m.first.data);
            const int8_t *next = c.next == Empty ? snd.data : c.next == First ? m.first.data : m.second.data;
            ASSERT_TRUE(b.MusicN_Incoming.has_value());
            EXPECT_EQ(b.MusicN_Incoming->data, next);
            EXPECT_EQ(b.MusicN_Incoming->length, c.next == Empty ? 0u : c.next == First ? m.first.length : m.second.length);
        }
        if (c.ogg) {
            EXPECT_NE(b.Ogg_Stream, nullptr);
            EXPECT_EQ(OggPlaying, m.ogg_first);
            EXPECT_EQ(b.OggN_Incoming, c.next != None);
            // OggN_Same marks a stream that loops itself; a second part comes as its own
            // OggN_Stream.
            EXPECT_EQ(b.OggN_Same, c.next == First);
            EXPECT_EQ(b.OggN_Stream != nullptr, c.next == Second);
            EXPECT_EQ(OggPlayingN, c.next == First ? m.ogg_first : c.next == Second ? m.ogg_second : nullptr);
        }
        EXPECT_EQ(Registers[REG_DISPLAY_FLAGS], c.id == 6 ? 0xFF : 0xFD) << "bit 1: tracker music";
    }

    SoundBatch &b = Fresh_Batch();
    Play_Scripted_Music(1);
    // Id 7 is one past the seven entries, so it is logged and the earlier request stays in the
    // batch.
    Play_Scripted_Music(7);
    EXPECT_EQ(LastMessage(), "Invalid Music ID: 7");
    EXPECT_EQ(PlayingMusicID, 1) << "the music goes on";
    EXPECT_EQ(b.Music_Incoming->data, Music[1].first.data);
    Play_Scripted_Music(65535);
    EXPECT_EQ(LastMessage(), "Invalid Music ID: 65535");

    // A tracker module (as the zone's bank here): the wave and Ogg requests give way to it, the
    // module playing before is stopped, and bit 1 of register 248 is set.
    XMModuleText module;
    // One order and one pattern. The checks below expect 2 channels and a 64-row pattern.
    module.orders = {0};
    module.patterns.resize(1);
    fx.Write("song.xm", XM_File_Bytes(module));
    fx.Write("mod.def", "Count: 1\nType: 3\nFile: song.xm\n");
    // Read at scope 1, the module becomes entry 7, after the seven game entries.
    Read_Music_File("mod.def", 1);
    ASSERT_EQ(NumMusics, 8u);
    ASSERT_NE(Music[7].song, nullptr);
    EXPECT_EQ(Music[7].song->channels, 2);
    EXPECT_EQ(Music[7].song->patterns[0].rows, 64);
    // Before the module comes a looping wave (id 1) or an Ogg (id 3, type 4).
    for (uint16_t before : {1, 3}) {
        SCOPED_TRACE(before);
        SoundBatch &t = Fresh_Batch();
        Registers[REG_DISPLAY_FLAGS] = 0;
        Play_Scripted_Music(before);
        Play_Scripted_Music(7);
        EXPECT_EQ(PlayingMusicID, 7);
        EXPECT_EQ(t.Snd_XMStop, 1);
        EXPECT_EQ(t.XM_Set, 1);
        EXPECT_EQ(t.XM_Incoming, Music[7].song);
        EXPECT_FALSE(t.Music_Incoming.has_value());
        EXPECT_FALSE(t.MusicN_Incoming.has_value());
        EXPECT_EQ(t.Snd_OggAdd, 0);
        EXPECT_EQ(t.Ogg_Stream, nullptr);
        EXPECT_EQ(Registers[REG_DISPLAY_FLAGS], 2);
        // Music started after it drops the module's start again.
        Play_Scripted_Music(before);
        // XM_Set stays 1 while the module request itself is withdrawn and bit 1 clears.
        EXPECT_EQ(t.XM_Set, 1);
        EXPECT_EQ(t.XM_Incoming, nullptr);
        EXPECT_EQ(Registers[REG_DISPLAY_FLAGS], 0);
    }
    Clear_Zone_Music();
    // Clearing the zone removes only the module entry.
    EXPECT_EQ(NumMusics, 7u);
    Service_Audio();
}

TEST_F(Listings, AnUnreadableOggEntryIsSilence)
{
    fx.Write("bad.ogg", "OggS but not really");
    // Gone names a missing file. Bad's loop part points outside the game folder.
    fx.Write("music.lst", "Names: Gone\nType: 4\nF: gone.ogg\nNames: Bad\nType: 6\nF: tune.ogg\nF: ../outside.ogg\n");
    // The outside file exists, so only the path rule can make it missing.
    fx.Write("../outside.ogg", Silent_Vorbis_Stream({}));
    PreRead_Music_File(0);
    Read_Music_File_New(0);
    // Each failure logs two lines: the notice, then the path.
    EXPECT_EQ(Message(3), "Can't open music file:");
    EXPECT_EQ(Message(2), "gone.ogg");
    EXPECT_EQ(Message(1), "Can't open music file:");
    EXPECT_EQ(Message(0), "../outside.ogg") << "a path out of the game folder is a missing file";
    // A failed Ogg still gets an entry, with no data and size 0.
    ASSERT_NE(Music[0].ogg_first, nullptr);
    EXPECT_EQ(Music[0].ogg_first->data, nullptr);
    EXPECT_EQ(Music[0].ogg_first->size, 0u);

    SoundBatch &b = Fresh_Batch();
    AddMessage("-");
    // Playing the empty entry posts only the stop: no Ogg, no wave, no message.
    Play_Scripted_Music(0);
    EXPECT_EQ(LastMessage(), "-") << "no further message";
    EXPECT_EQ(b.Ogg_Incoming, 0);
    EXPECT_FALSE(b.Music_Incoming.has_value());
    EXPECT_EQ(b.Snd_OggStop, 1);
    Play_Scripted_Music(1);
    EXPECT_EQ(LastMessage(), "-");
    EXPECT_EQ(b.Ogg_Incoming, 1);
    // Bad's first part loaded, so it is posted without a follow-on.
    EXPECT_EQ(b.OggN_Incoming, 0) << "the missing loop part: the first part plays once";
}

TEST_F(Listings, TemporaryMusicPlaysOneEntryOfAList)
{
    // Entries: 0 type 2, 1 type 7, 2 an Ogg that does not exist, 3 c.wav of 8 loud frames.
    fx.Write("music/boss.lst", "Count: 4\nType: 2\nF: a.wav\nF: b.wav\nType: 7\nType: 4\nF: none.ogg\nType: 0\nF: c.wav\n");
    fx.Write("music/a.wav", Stereo(4, 1000));
    fx.Write("music/b.wav", Stereo(6, 1000));
    fx.Write("music/c.wav", Stereo(8, 20000));
    ASSERT_TRUE(packchdir("music"));
    Play_Temp_Music("boss.lst", 3);
    // Temporary music has no list id, so 65535 is recorded.
    EXPECT_EQ(PlayingMusicID, 65535);
    EXPECT_EQ(TempMusic.type, 0);
    EXPECT_EQ(TempMusic.first.length, 8u);
    SoundBatch &b = Sound_Filling();
    ASSERT_TRUE(b.Music_Incoming.has_value());
    EXPECT_EQ(b.Music_Incoming->data, TempMusic.first.data);
    EXPECT_EQ(b.MusicN_Incoming->data, nullptr) << "silence after it";

    // Played through the null output: the entry once, then silence.
    std::vector<int16_t> out(2 * 12);
    Service_Audio();
    // c.wav's 8 frames sound in frame 0, and frame 11 is past their end.
    Headless_Render_Audio(out.data(), 12);
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(out[2 * 11], 0);

    // Index 9 is past the four entries. It gives an empty type 7 entry and no request, and does
    // not end the program.
    Play_Temp_Music("boss.lst", 9);
    EXPECT_EQ(TempMusic.type, 7);
    EXPECT_EQ(TempMusic.first.data, nullptr);
    EXPECT_FALSE(Sound_Filling().Music_Incoming.has_value());
    EXPECT_EQ(PlayingMusicID, 65535);

    Play_Temp_Music("boss.lst", 2);
    EXPECT_EQ(Message(1), "Can't open music file:");
    EXPECT_EQ(Message(0), "none.ogg");
    EXPECT_EQ(Sound_Filling().Ogg_Incoming, 0);
    Service_Audio();
    Headless_Render_Audio(out.data(), 12);
    // The missing Ogg posts nothing, and the earlier wave has ended, so all 24 values are zero.
    EXPECT_EQ(out, std::vector<int16_t>(24, 0));
    packchdir("/");

    EXPECT_EXIT(Play_Temp_Music("nope.lst", 0), testing::ExitedWithCode(1), FatalMessage("File \"nope.lst\" not found"));
}

TEST_F(Listings, BanksClearedWhilePlayingStopFirst)
{
    // Z1 starts and loops the same long file; 20000 samples keep both effects sounding past 256
    // frames.
    fx.Write("zone/sfx.lst", "Names: Z0\nN: 0\nF: long.wav\nNames: Z1\nN: 1\nF: long.wav\nF: long.wav\n");
    fx.Write("zone/music.lst", "Names: ZM\nType: 1\nF: a.wav\nNames: ZO\nType: 5\nF: tune.ogg\n");
    fx.Write("zone/long.wav", Mono(20000, 250));
    fx.Write("zone/a.wav", Stereo(20000, 9000));
    fx.Write("zone/tune.ogg", Silent_Vorbis_Stream({2, 44100, 8, 400}));
    auto load_zone = [] {
        ASSERT_TRUE(packchdir("zone"));
        PreRead_SFX_File(1);
        PreRead_Music_File(1);
        Read_SFX_File_New(1);
        Read_Music_File_New(1);
        packchdir("/");
    };
    load_zone();
    std::vector<int16_t> out(2 * 256);
    // The game banks are empty, so ids 0 and 1 are the zone's wave music ZM and Ogg music ZO.
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        Play_Scripted_Music(uint16_t(which));
        Play_Sound(0, 1);
        Play_Sound(1, 1);
        Service_Audio();
        Headless_Render_Audio(out.data(), 256);
        // The last frame still sounds, so the clear happens mid-play.
        EXPECT_NE(out[2 * 255], 0);
        // A forced zone load: no stop and no wait before the banks go.
        Clear_Zone_SFX();
        Clear_Zone_Music();
        EXPECT_EQ(NumSFX, 0u);
        // Two service-and-render rounds, after which the output and every channel's
        // Channel_Playing must be zero.
        Service_Audio();
        Headless_Render_Audio(out.data(), 256);
        Service_Audio();
        Headless_Render_Audio(out.data(), 256);
        EXPECT_EQ(out, std::vector<int16_t>(512, 0)) << "the sounds stopped";
        for (int ch = 0; ch < SOUND_CHANNELS; ch++)
            EXPECT_EQ(Channel_Playing[ch].load(), 0u);
        // The banks are reloaded only for the second pass.
        if (which == 0)
            load_zone();
    }

    // Temporary music replaced while it plays.
    fx.Write("temp.lst", "Count: 1\nType: 1\nF: zone/a.wav\n");
    Play_Temp_Music("temp.lst", 0);
    Service_Audio();
    Headless_Render_Audio(out.data(), 256);
    EXPECT_NE(out[0], 0);
    // Starting the same entry again while it plays must not leave silence; 20000 frames outlast
    // the four renders.
    Play_Temp_Music("temp.lst", 0);
    for (int i = 0; i < 3; i++) {
        Service_Audio();
        Headless_Render_Audio(out.data(), 256);
    }
    EXPECT_NE(out[0], 0);
}

} // namespace

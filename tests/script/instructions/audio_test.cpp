/*
 * Checks the script audio instructions by running their handlers on hand-built worlds and reading
 * what they post. Most tests give the game silent sound banks with Give_Sounds, run one
 * instruction as a vector of words through ScriptWorld::Run, then inspect the batch Sound_Filling
 * returns: queued effects with their play types, stop requests, incoming music and the jingle in
 * Overpower_Incoming. Owner variants resolve a slot through the sound list of a character or
 * object type set up by Give_Owners. The tracker tests render through a null output and expect
 * each request to land only after Service_Audio.
 */
#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script_fixture.h"
#include "sound/mixer/tracker.h"
#include "sound/sound.h"
#include "tracker_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// `count` silent effects and as many wave music entries, numbered from 0 in the game's banks.
void Give_Sounds(uint32_t count)
{
    for (uint32_t n = 0; n < count; n++) {
        MusicEntry m;
        // Zeroed buffers make every music entry and effect silent.
        m.first.data = (int8_t *)calloc(8, 1);
        m.first.length = 4;
        m.first.rate = 44100;
        Music.push_back(m);
        SoundSample s;
        s.data = (int8_t *)calloc(4, 1);
        s.loop_start = s.data;
        s.end = s.data + 4;
        s.rate = 22050;
        Sound_Effects.push_back(s);
    }
    // Both counts equal count, so valid IDs run 0 to count - 1: after Give_Sounds(10), a jingle of
    // 10 is reported as invalid.
    NumMusics = NumSFX = count;
}

// Game functions that start a music entry and queue a sound effect by their listing names.
TEST(AudioInstructions, MusicAndSoundPostedFromAGameFunction)
{
    GameRegisters regs;
    Num_Registers = 256;
    Compiler c;
    Give_Sounds(3);
    NumGameMusics = NumGameSFX = 3;
    // The aliases let the source name music entry 2 and effect 1; the expected batch below
    // confirms Theme resolves to Music[2] and Ding to effect 1.
    AddAlias("Theme", 2, 26, 0);
    AddAlias("Ding", 1, 27, 0);
    // R4 in the source reads this register, so the third line plays effect 1 with play type 1.
    Registers[NUM_RESERVED_REGISTERS + 4] = 1;

    const FuncEntry &e = c.Compile("#37: Theme\n#40: Ding: 0\n#40: R4: 1\n");
    // Runs every compiled instruction except the function's final entry, each through the default
    // game handler table indexed by its first word, with ThisFunc pointing at the words.
    for (uint32_t i = 0; i + 1 < e.Count; i++) {
        ThisFunc = e.Instructions[i];
        Default_Game_Handlers[ThisFunc[0]]();
    }
    const SoundBatch &b = Sound_Filling();
    ASSERT_TRUE(b.Music_Incoming.has_value());
    EXPECT_EQ(b.Music_Incoming->data, Music[2].first.data);
    EXPECT_EQ(b.MusicN_Incoming->data, nullptr) << "type 0 plays once";
    EXPECT_EQ(PlayingMusicID, 2);
    // Both #40 lines queue effect 1; Snd_IncomingR holds each request's play type, 0 and then 1.
    ASSERT_EQ(b.Snd_NumIncoming, 2);
    EXPECT_EQ(b.Snd_Incoming[0], 1);
    EXPECT_EQ(b.Snd_IncomingR[0], 0);
    EXPECT_EQ(b.Snd_Incoming[1], 1) << "a register operand";
    EXPECT_EQ(b.Snd_IncomingR[1], 1);
    EXPECT_EQ(b.Incoming_Effect[0].data, Sound_Effects[1].data);
}

// Copies a brace list into a zeroed CheckedZalloc block, since the owner tables keep a raw pointer
// beside a separate count; the block is not freed here.
template <class T>
T *Sound_List(std::initializer_list<T> sounds)
{
    T *list = static_cast<T *>(CheckedZalloc(sounds.size(), sizeof(T), "test sounds"));
    std::copy(sounds.begin(), sounds.end(), list);
    return list;
}

// Character 1 lists sounds 7, 8, 9 and character 2 sound 4; object type 1 lists 3, 6, 5 and type 2
// sound 2. Player 0 (current) plays character 1, player 1 (lock slot 1) character 2; object 0
// (current) is of type 1, object 1 (lock slot 1) of type 2.
void Give_Owners()
{
    // Three entries each, so characters and object types 0 to 2 exist; entry 0 is given no sounds.
    Resize_Player_Info(3);
    Player_Info[1].Num_Sounds = 3;
    Player_Info[1].Sounds = Sound_List<uint16_t>({7, 8, 9});
    Player_Info[2].Num_Sounds = 1;
    Player_Info[2].Sounds = Sound_List<uint16_t>({4});
    Resize_Object_Types(3);
    EnemyDefs[1].Num_Sounds = 3;
    EnemyDefs[1].Sounds = Sound_List<int16_t>({3, 6, 5});
    EnemyDefs[2].Num_Sounds = 1;
    EnemyDefs[2].Sounds = Sound_List<int16_t>({2});
    Make_Player_Current(0);
    Players[0].Vars[Player_Type] = 1;
    Players[1].Vars[Player_Type] = 2;
    // CurrObjValues is set alongside CurrObj so both name object 0.
    CurrObj = ScriptWorld::Obj(0);
    CurrObjValues = CurrObj->Values;
    ScriptWorld::Obj(1)->Values[ObjValue_Type] = 2;
    LockedPlayer = &Players[1];
    LockedObject = ScriptWorld::Obj(1);
}

// Copies the batch's queued effect IDs into a vector so tests compare whole lists; Stopping does
// the same for stop requests.
std::vector<int32_t> Queued()
{
    const SoundBatch &b = Sound_Filling();
    return std::vector<int32_t>(b.Snd_Incoming, b.Snd_Incoming + b.Snd_NumIncoming);
}

std::vector<int32_t> Stopping()
{
    const SoundBatch &b = Sound_Filling();
    return std::vector<int32_t>(b.Snd_Stopping, b.Snd_Stopping + b.Snd_NumStopping);
}

// A stop is asked only for a sound playing or queued, once a batch; a jingle is posted whole.
TEST(AudioInstructions, StopsAreAskedForSoundsPlayingOrQueuedAndJinglesPosted)
{
    ScriptWorld world;
    Give_Sounds(10);
    // The word after the instruction ID is the effect; with effect 5 neither on a channel nor in
    // the batch, no stop is posted.
    ScriptWorld::Run(Func_Stop_Sound, {383, 5});
    EXPECT_TRUE(Stopping().empty()) << "neither playing nor queued";
    ScriptWorld::Run(Func_Play_Sound, {40, 5, 0});
    // A channel entry holds the effect ID plus one, so 7 means effect 6 plays on channel 4 and 0
    // means idle.
    Channel_Playing[4] = 6 + 1;
    Registers[300] = 6;
    // Stops for 5, 5 again and register 300 (effect 6) give {5, 6}: the repeat is dropped, 5 is
    // found queued and 6 found on a channel.
    for (int32_t word : {5, 5, int32_t(REGISTER_FLAG | 300)})
        ScriptWorld::Run(Func_Stop_Sound, {383, word});
    EXPECT_EQ(Stopping(), (std::vector<int32_t>{5, 6}));

    ScriptWorld::Run(Func_PlayJingle, {1482, 3});
    EXPECT_EQ(Sound_Filling().Overpower_Incoming, 3);
    // ID 10 is past the ten entries; the handler logs the message and keeps the earlier jingle
    // instead of ending the script.
    ScriptWorld::Run(Func_PlayJingle, {1482, 10});
    EXPECT_EQ(LastMessage(), "Invalid Music ID: 10");
    EXPECT_EQ(Sound_Filling().Overpower_Incoming, 3);
    // Channel_Playing is global, so the busy channel is cleared for later tests.
    Channel_Playing[4] = 0;
}

// Each owner's list gives the sound: played once or looped, stopped, or a jingle above play type 1
// (which also stops every effect playing).
TEST(AudioInstructions, OwnerVariantsPlayAndStopTheOwnersListedSounds)
{
    ScriptWorld world;
    Give_Sounds(10);
    Give_Owners();
    // Each case is a handler with its slot and play-type words.
    struct Case {
        InstructionHandler handler;
        int32_t slot, type;
    } plays[] = {{Func_Play_Sound_CurrPlayer, 1, 0},
                 {Func_Play_Sound_CurrObject, 0, 1},
                 {Func_Play_Sound_LockedPlayer, 0, 0},
                 {Func_Play_Sound_LockedObject, 0, 1}};
    for (const Case &c : plays)
        ScriptWorld::Run(c.handler, {0, c.slot, c.type});
    // Traced through the lists: current player (character 1) slot 1 is 8, current object (type 1)
    // slot 0 is 3, locked player (character 2) slot 0 is 4, locked object (type 2) slot 0 is 2.
    EXPECT_EQ(Queued(), (std::vector<int32_t>{8, 3, 4, 2}));
    const SoundBatch &b = Sound_Filling();
    // The play types come through unchanged as 0, 1, 0, 1.
    EXPECT_EQ(std::vector<int32_t>(b.Snd_IncomingR, b.Snd_IncomingR + 4), (std::vector<int32_t>{0, 1, 0, 1}));

    // Register 300 holds slot 1, so the first stop names character 1's sound 8; the stops post in
    // call order as 8, 2, 4, 3.
    Registers[300] = 1;
    ScriptWorld::Run(Func_Stop_Sound_CurrPlayer, {1254, int32_t(REGISTER_FLAG | 300)});
    ScriptWorld::Run(Func_Stop_Sound_LockedObject, {1257, 0});
    ScriptWorld::Run(Func_Stop_Sound_LockedPlayer, {1256, 0});
    ScriptWorld::Run(Func_Stop_Sound_CurrObject, {1255, 0});
    EXPECT_EQ(Stopping(), (std::vector<int32_t>{8, 2, 4, 3}));

    // Play type 2: entry 9 of the music as a jingle, and a stop for each busy effect channel.
    Channel_Playing[1] = 7 + 1;
    // Busy channels 1 and 15 hold effects 7 and 9.
    Channel_Playing[15] = 9 + 1;
    // Slot 2 of character 1 is 9; play type 2 posts it as a jingle and then asks a stop for 7 and
    // 9 after the earlier four.
    ScriptWorld::Run(Func_Play_Sound_CurrPlayer, {1250, 2, 2});
    EXPECT_EQ(Sound_Filling().Overpower_Incoming, 9);
    EXPECT_EQ(Stopping(), (std::vector<int32_t>{8, 2, 4, 3, 7, 9}));
    EXPECT_EQ(Queued().size(), 4u) << "a jingle queues no effect";
    Channel_Playing[1] = Channel_Playing[15] = 0;

    // No loaded character, no ordinary type: nothing, whatever the slot.
    Players[0].Vars[Player_Type] = 3;
    CurrObj->Values[ObjValue_Type] = -1;
    LockedObject->Values[ObjValue_Type] = 3;
    for (InstructionHandler h : {Func_Play_Sound_CurrPlayer, Func_Play_Sound_CurrObject, Func_Play_Sound_LockedObject,
                                 Func_Stop_Sound_CurrPlayer, Func_Stop_Sound_CurrObject})
        ScriptWorld::Run(h, {0, 40, 0});
    EXPECT_EQ(Queued().size(), 4u);
    EXPECT_EQ(Stopping().size(), 6u);
}

TEST(AudioInstructionsDeathTest, ASlotPastTheListOrAMissingOwnerStops)
{
    // Each case gives the handler, its three operand words and the expected fatal message; slot 3
    // is one past a three-sound list, and 0x3FFFFFFF appears in decimal.
    const FaultCase cases[] = {
        {"past the type's list", Func_Play_Sound_CurrObject, 3, 0, 0, "Object type 1 has no sound 3"},
        {"past the character's list", Func_Stop_Sound_CurrPlayer, 3, 0, 0, "Character 1 has no sound 3"},
        {"locked character", Func_Play_Sound_LockedPlayer, 0x3FFFFFFF, 0, 0, "Character 2 has no sound 1073741823"},
        {"locked type", Func_Stop_Sound_LockedObject, 1, 0, 0, "Object type 2 has no sound 1"},
    };
    // The lambda builds the sounds and owners before each case runs.
    ExpectFaults(cases, [] {
        Give_Sounds(10);
        Give_Owners();
    });
    const FaultCase missing[] = {
        {"no current object", Func_Play_Sound_CurrObject, 0, 0, 0, "There is no current object"},
        {"no current player", Func_Stop_Sound_CurrPlayer, 0, 0, 0, "There is no current player"},
        {"empty player lock", Func_Play_Sound_LockedPlayer, 0, 0, 0, "Player lock slot 1 is empty"},
        {"empty object lock", Func_Stop_Sound_LockedObject, 0, 0, 0, "Object lock slot 1 is empty"},
    };
    // Here the owners are cleared instead: no current object or player, and Give_Owners is not
    // called, so lock slot 1 stays empty.
    ExpectFaults(missing, [] {
        CurrObj = nullptr;
        CurrPlayer_Ptr = nullptr;
    });
}

// ---------------------------------------------------------------------------
// Temporary music.
// ---------------------------------------------------------------------------

std::vector<std::string> MusicLog;

// Stands in for the music player: records the pack folder current during the call, the path handed
// over and the entry, so tests see which folder the list was read in.
void Record_Music(const char *path, uint8_t entry)
{
    char folder[512];
    packgetcwd(folder, sizeof folder);
    MusicLog.push_back(std::string(folder) + " " + path + " " + std::to_string(entry));
}

// Texts 0-3: a drive, a folder and a list; a bare list; a list from the root; a list outside.
void Give_Music_Texts()
{
    // Text 0 carries a drive prefix and a folder; text 3 climbs above the root.
    const char *texts[] = {"C:music/boss.lst", "boss.lst", "\\boss.lst", "../boss.lst"};
    Grow_Texts(4);
    for (int i = 0; i < 4; i++)
        Texts[i] = CopyText(texts[i]);
    NumTexts = NumGameTexts = 4;
    Stat_Music.Play_Temp_Music = Record_Music;
}

TEST(TempMusic, TheListIsReadInItsFolderAndTheRootIsCurrentAfterwards)
{
    GameFolderFixture fx;
    fx.Write("music/boss.lst", "0");
    fx.Enter();
    ScriptWorld world;
    Give_Music_Texts();
    MusicLog.clear();
    // Text 0 with entry 3: the handler enters music, hands over the bare name boss.lst and returns
    // to the root, logged as /music boss.lst 3.
    ScriptWorld::Run(Func_Play_Temp_Music, {78, 0, 3});
    // With music current again, text 1 from register 300 is read there; entry 0x105 is logged as
    // 5, its low byte.
    packchdir("music");
    Registers[300] = 1;
    ScriptWorld::Run(Func_Play_Temp_Music, {78, int32_t(REGISTER_FLAG | 300), 0x105});
    packchdir("music");
    // A list from the root is read at / even when music is current, and / stays current
    // afterwards.
    ScriptWorld::Run(Func_Play_Temp_Music, {78, 2, 0});
    EXPECT_EQ(MusicLog, (std::vector<std::string>{"/music boss.lst 3", "/music boss.lst 5", "/ boss.lst 0"}));
    char folder[512];
    packgetcwd(folder, sizeof folder);
    EXPECT_STREQ(folder, "/");
    EXPECT_EQ(GameFuncs[78], Func_Play_Temp_Music);
    EXPECT_EQ(AniFuncs[78], Func_Play_Temp_Music);
}

TEST(TempMusicDeathTest, AFolderThatCannotBeEnteredIsAMissingList)
{
    GameFolderFixture fx;
    fx.Write("boss.lst", "0");
    fx.Enter();
    // With only boss.lst at the root, the music folder does not exist and ../ cannot be entered;
    // each reports the whole text as not found.
    const char *cases[][2] = {{"0", "C:music/boss.lst"}, {"3", "../boss.lst"}};
    for (auto [text, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(
            {
                ScriptWorld world;
                Give_Music_Texts();
                ScriptWorld::Run(Func_Play_Temp_Music, {78, atoi(text), 0});
            },
            testing::ExitedWithCode(1), FatalMessage("File \"" + std::string(name) + "\" not found"));
    }
    // A 256-character base name is reported the same way.
    EXPECT_EXIT(
        {
            ScriptWorld world;
            Give_Music_Texts();
            Texts[1] = CopyText((std::string(256, 'b') + ".lst").c_str());
            ScriptWorld::Run(Func_Play_Temp_Music, {78, 1, 0});
        },
        testing::ExitedWithCode(1), FatalMessage("File \"" + std::string(256, 'b') + ".lst\" not found"));
}

// ---------------------------------------------------------------------------
// Pauses, volumes and the tracker, rendered through the null output.
// ---------------------------------------------------------------------------

// The tracker's fixture with the game's registers 256-511.
class TrackerInstructions : public Tracker {
protected:
    // Sets the register count after the tracker's own setup so operands naming register 300
    // resolve.
    void SetUp() override
    {
        Tracker::SetUp();
        Num_Registers = 256;
    }
};

TEST_F(TrackerInstructions, TheTempoModifierTakesEffectAtTheNextCallback)
{
    Start(Module(1, {{NOTE}}));
    struct Case {
        int32_t word0, word1;
        uint32_t frames;
    } cases[] = {{1426, 8, 423},
                 {1426, -8, 1693},
                 {1426, 0, 846},
                 {int32_t(1426 | REGISTER_FLAG), 300, 423},
                 {1426, 1, 752},
                 {1426, -2, 1058}};
    // Register 300 gives the fourth case the same modifier 8 as the first.
    Registers[300] = 8;
    // Each modifier replaces the last: 0 gives the base 846 frames per tick, 8 about halves it to
    // 423, -8 about doubles it to 1693, 1 gives 846 x 8 / 9 = 752 and -2 gives 846 x 10 / 8, about
    // 1058.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word1);
        ScriptWorld::Run(Func_SetXMSpeedMod, {c.word0, c.word1});
        Service_Audio();
        EXPECT_EQ(intTicksPerFrame, c.frames);
    }
    EXPECT_EQ(GameFuncs[1426], Func_SetXMSpeedMod) << "word 0's low half still names the instruction";
}

TEST_F(TrackerInstructions, PitchOffsetMuteAndOneEffect)
{
    Registers[300] = 64;
    // The pitch modifier is set before any module starts and still applies to the first row's
    // note: 7040 plus 64.
    ScriptWorld::Run(Func_SetXMPitchMod, {int32_t(1427 | REGISTER_FLAG), 300});
    Service_Audio();
    Start(Module(1, {{NOTE}}));
    To_First_Row();
    EXPECT_EQ(XMChannels[0].pitch, 7040 + 64);
    EXPECT_FALSE(Silent(Render(100)));

    // Channel 1 addresses XMChannels[0]; the mute waits in the request until Service_Audio.
    ScriptWorld::Run(Func_SetXMChanMute, {1433, 1, 1});
    ScriptWorld::Run(Func_SetXMChanMute, {1433, 17, 1});
    EXPECT_EQ(XMChannels[0].mute, 0) << "not before the mixer takes it";
    Service_Audio();
    EXPECT_EQ(XMChannels[0].mute, 1);
    EXPECT_TRUE(Silent(Render(100)));
    ScriptWorld::Run(Func_SetXMChanMute, {1433, 1, 0});
    Service_Audio();
    EXPECT_FALSE(Silent(Render(100)));

    ASSERT_EQ(CurrChan, &XMChannels[0]);
    // Effect 0x0C with parameter 0x120 leaves the channel at volume 32, the parameter's low byte
    // 0x20; the call with 37 does not change that.
    ScriptWorld::Run(Func_XMDoEffect, {1435, 0x0C, 0x120});
    ScriptWorld::Run(Func_XMDoEffect, {1435, 37, 0x10});
    EXPECT_EQ(XMChannels[0].volume, 64) << "not before the mixer takes it";
    Service_Audio();
    EXPECT_EQ(XMChannels[0].volume, 32);
}

// Pausing holds the music where it is; continuing plays on from there.
TEST_F(TrackerInstructions, PausedMusicIsSilentAndResumesWhereItWas)
{
    Start(Module(1, {{NOTE}, {KEY_OFF_NOTE}}));
    To_First_Row();
    // The flag is set at once; the rows hold from the next callback.
    ScriptWorld::Run(Func_PauseMusic, {1399});
    EXPECT_EQ(PauseMusic.load(), 1);
    Service_Audio();
    const uint16_t row = RowCtr;
    EXPECT_TRUE(Silent(Render(2 * ROW)));
    EXPECT_EQ(RowCtr, row) << "the rows wait";
    ScriptWorld::Run(Func_ContinueMusic, {1401});
    EXPECT_EQ(PauseMusic.load(), 0);
    Service_Audio();
    EXPECT_EQ(Render(10), Frames(10, {4032, 4096}));
    Render(ROW);
    // A full row of frames now advances one row from where the pause held it.
    EXPECT_EQ(RowCtr, row + 1);

    ScriptWorld::Run(Func_PauseSFX, {1400});
    EXPECT_EQ(PauseSFX.load(), 1);
    ScriptWorld::Run(Func_ContinueSFX, {1402});
    EXPECT_EQ(PauseSFX.load(), 0);
}

TEST(AudioInstructions, VolumesAreSetAtOnceOrGivenAsTargets)
{
    ScriptWorld world;
    // 0x128 checks that only the low byte reaches the SFX volume.
    Registers[300] = 0x128;
    ScriptWorld::Run(Func_SetMusicVol, {1405, 40});
    ScriptWorld::Run(Func_SetSFXVol, {1406, int32_t(REGISTER_FLAG | 300)});
    EXPECT_EQ(musvol.load(), 40);
    EXPECT_EQ(mustarg.load(), 40);
    EXPECT_EQ(sfxvol.load(), 0x28) << "the low 8 bits";
    EXPECT_EQ(sfxtarg.load(), 0x28);
    // Fades set only the targets and leave the current volumes as they were.
    ScriptWorld::Run(Func_FadeMusic, {1403, 60});
    ScriptWorld::Run(Func_FadeSFX, {1404, 0});
    EXPECT_EQ(musvol.load(), 40);
    EXPECT_EQ(mustarg.load(), 60);
    EXPECT_EQ(sfxvol.load(), 0x28);
    EXPECT_EQ(sfxtarg.load(), 0);
}

} // namespace

#include "compile_fixture.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Game functions that start a music entry and queue a sound effect by their listing names.
TEST(AudioInstructions, MusicAndSoundPostedFromAGameFunction)
{
    GameRegisters regs;
    Num_Registers = 256;
    Compiler c;
    for (int n = 0; n < 3; n++) {
        MusicEntry m;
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
    NumMusics = NumSFX = 3;
    NumGameMusics = NumGameSFX = 3;
    AddAlias("Theme", 2, 26, 0);
    AddAlias("Ding", 1, 27, 0);
    Registers[NUM_RESERVED_REGISTERS + 4] = 1;

    const FuncEntry &e = c.Compile("#37: Theme\n#40: Ding: 0\n#40: R4: 1\n");
    for (uint32_t i = 0; i + 1 < e.Count; i++) {
        ThisFunc = e.Instructions[i];
        Default_Game_Handlers[ThisFunc[0]]();
    }
    const SoundBatch &b = Sound_Filling();
    ASSERT_TRUE(b.Music_Incoming.has_value());
    EXPECT_EQ(b.Music_Incoming->data, Music[2].first.data);
    EXPECT_EQ(b.MusicN_Incoming->data, nullptr) << "type 0 plays once";
    EXPECT_EQ(PlayingMusicID, 2);
    ASSERT_EQ(b.Snd_NumIncoming, 2);
    EXPECT_EQ(b.Snd_Incoming[0], 1);
    EXPECT_EQ(b.Snd_IncomingR[0], 0);
    EXPECT_EQ(b.Snd_Incoming[1], 1) << "a register operand";
    EXPECT_EQ(b.Snd_IncomingR[1], 1);
    EXPECT_EQ(b.Incoming_Effect[0].data, Sound_Effects[1].data);
}

} // namespace

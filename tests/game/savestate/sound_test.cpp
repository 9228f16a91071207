// The sound of a state file, through the null output: what plays is saved, the sound is stopped,
// the state loaded, and the mixer renders from there what the run that was never interrupted
// renders from the save.
#include "audio_frames.h"
#include "base/base.h"
#include "files/bfile.h"
#include "game/frame/frame.h"
#include "game/savestate/savestate.h"
#include "game/start/start.h"
#include "noise_sounds.h"
#include "oggart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "state_game.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The game thread's requests go to the audio side once a frame (the frame's hand-over); these
// tests render without frames, so they hand over where a frame would.
Frames Render_After_Hand_Over(uint32_t frames)
{
    Service_Audio();
    return Render(frames);
}

// 0.1 s of sound at the output rate.
constexpr uint32_t COMPARED = 4410;

// What the mixer renders from here, in two halves: between them both volumes are back up, as the
// frame loop brings them up again after a jingle's end.
Frames Listen()
{
    Frames heard = Render_After_Hand_Over(COMPARED / 2);
    musvol = sfxvol = 64;
    const Frames second = Render(COMPARED - COMPARED / 2);
    heard.insert(heard.end(), second.begin(), second.end());
    return heard;
}

// An Ogg Vorbis image of `frames` stereo frames of two tones, as a music entry holds it.
BFile *Ogg_Image(uint32_t frames, float pitch)
{
    std::vector<float> samples(2 * size_t(frames));
    for (uint32_t i = 0; i < frames; i++) {
        samples[2 * i] = 0.6f * std::sin(float(i) * pitch);
        samples[2 * i + 1] = 0.4f * std::sin(float(i) * pitch * 1.5f);
    }
    const std::string bytes = Ogg_Vorbis_Bytes(samples, 2, 44100, 0.4f);
    EXPECT_FALSE(bytes.empty());
    BFile *image = new BFile{};
    image->data = static_cast<uint8_t *>(malloc(bytes.size()));
    memcpy(image->data, bytes.data(), bytes.size());
    image->size = uint32_t(bytes.size());
    return image;
}

// Music entries: 0 wave music looping whole, 1 a wave jingle, 2 Ogg music looping whole, 3 wave
// music with an intro and a loop, 4 Ogg music with an intro and a loop, 5 an Ogg jingle. Effects:
// 0 looping at 22050 Hz, 1 with a tail after its loop.
void Fill_Tables()
{
    Music.resize(6);
    Music[0].type = 1;
    Music[0].first = Noise_Wave(9000, 44100, 1);
    Music[1].type = 0;
    Music[1].first = Noise_Wave(2500, 22050, 2);
    Music[2].type = 5;
    Music[2].ogg_first = Ogg_Image(30000, 0.05f);
    Music[3].type = 2;
    Music[3].first = Noise_Wave(3000, 30000, 3);
    Music[3].second = Noise_Wave(1700, 44100, 4);
    Music[4].type = 6;
    Music[4].ogg_first = Ogg_Image(6000, 0.07f);
    Music[4].ogg_second = Ogg_Image(20000, 0.03f);
    Music[5].type = 4;
    Music[5].ogg_first = Ogg_Image(3000, 0.11f);
    NumMusics = uint32_t(Music.size());
    Sound_Effects.push_back(Noise_Effect(3000, 22050, 1000, 3000));
    Sound_Effects.push_back(Noise_Effect(2000, 30000, 200, 900, 2000));
    NumSFX = uint32_t(Sound_Effects.size());
}

struct SoundScene {
    const char *what;
    std::function<void()> start;
    uint32_t before_save; // frames rendered between the start and the save
};

void PrintTo(const SoundScene &scene, std::ostream *out)
{
    *out << scene.what;
}

class StateSound : public ::testing::TestWithParam<SoundScene> {};

TEST_P(StateSound, TheLoadedSoundGoesOnAsTheUninterruptedSound)
{
    const SoundScene &scene = GetParam();
    TempDir dir;
    const std::string game = Write_State_Game(dir.path, 4);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 1; frame <= SG_LEVEL_FRAME + 3; frame++)
        Run_Frame();
    Render(MIXER_RATE / 10);
    Fill_Tables();
    scene.start();
    Render_After_Hand_Over(scene.before_save);

    Save_State("a.sta");
    ASSERT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Saved!");
    const Frames uninterrupted = Listen();
    for (size_t half : {size_t(0), size_t(COMPARED / 2)}) {
        size_t sounding = 0;
        for (size_t i = half; i < half + COMPARED / 2; i++)
            sounding += uninterrupted[i] != std::pair<int, int>(0, 0);
        EXPECT_GT(sounding, COMPARED / 4) << "something plays in each half";
    }

    Request_Silence();
    for (uint32_t n = 0; n < NumSFX; n++)
        Stop_Sound(int32_t(n));
    Render_After_Hand_Over(1000);
    Load_State("a.sta");
    ASSERT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Loaded!");
    EXPECT_EQ(Listen(), uninterrupted);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StateSound,
    ::testing::Values(
        SoundScene{"a looping effect at 22050 Hz and looping wave music",
                   [] {
                       Play_Sound(0, 1);
                       Play_Scripted_Music(0);
                   },
                   7000},
        SoundScene{"an effect in its tail and wave music in its loop part",
                   [] {
                       Play_Sound(1, 0);
                       Play_Scripted_Music(3);
                   },
                   5000},
        SoundScene{"an Ogg stream sought to its saved sample",
                   [] {
                       Play_Scripted_Music(2);
                       Play_Sound(0, 1);
                   },
                   12345},
        SoundScene{"Ogg music in its loop stream", [] { Play_Scripted_Music(4); }, 9000},
        SoundScene{"a wave jingle over paused music",
                   [] {
                       Play_Scripted_Music(0);
                       Render_After_Hand_Over(3000);
                       Play_Sound_Overpower(1);
                   },
                   3500},
        SoundScene{"an Ogg jingle over paused music",
                   [] {
                       Play_Scripted_Music(3);
                       Render_After_Hand_Over(1000);
                       Play_Sound_Overpower(5);
                   },
                   1500}),
    [](const ::testing::TestParamInfo<SoundScene> &info) {
        std::string name;
        for (const char *c = info.param.what; *c; c++)
            if (isalnum((unsigned char)*c))
                name += *c;
        return name;
    });

// The snapshot of the sound is the audio side's: with an output that never calls the mixer, the
// save gives up after a second and writes nothing.
TEST(StateSoundSnapshot, NoAnswerFromTheMixerSavesNothing)
{
    TempDir dir;
    const std::string game = Write_State_Game(dir.path, 4);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 1; frame <= SG_LEVEL_FRAME + 3; frame++)
        Run_Frame();
    Audio_Output_Running = true;
    const auto start = std::chrono::steady_clock::now();
    Save_State("a.sta");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State not saved: no answer from the mixer");
    EXPECT_EQ(ReadFileText(game + "/a.sta"), "");
    // The batch goes when an output takes it: the next snapshot is answered.
    std::vector<int16_t> out(2 * 64);
    RenderAudio(out.data(), 64);
    Audio_Output_Running = false;
    Save_State("a.sta");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Saved!");
}

} // namespace

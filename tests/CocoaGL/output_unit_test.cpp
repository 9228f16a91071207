// The macOS program's audio output unit on the stand-in's unit over SDL's dummy driver: the unit's
// set-up, its records' sizes and formats, and the mixer rendered through the unit's callback into
// memory.
#include "cocoa_fixture.h"
#include "noise_sounds.h"
#include "testsupport.h"

// Xlib's None, from the program's other sources built with this one, is a word of the mixer's.
#pragma push_macro("None")
#undef None
#include "sound/mixer/mixer.h"
#pragma pop_macro("None")
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace CocoaGL;

struct OutputUnit : CocoaFixture {
    OutputUnit() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Starting twice closes the first unit before the second opens: one unit, one callback, ever.
// Stopping with nothing open does nothing; stopping an open unit closes the device.
TEST_F(OutputUnit, StartingTwiceClosesTheFirstUnitFirst)
{
    StopAudioDevice();
    EXPECT_EQ(StandIn_Audio_Opens(), 0u);
    EXPECT_EQ(StandIn_Audio_Closes(), 0u);

    StartAudioDevice();
    ASSERT_EQ(audioDeviceCreated, 1);
    ASSERT_NE(audioDeviceUnit, nullptr);
    EXPECT_EQ(StandIn_Running_Unit(), audioDeviceUnit) << StandIn_Audio_Error();
    EXPECT_TRUE(Audio_Output_Running.load());

    StartAudioDevice();
    EXPECT_EQ(StandIn_Audio_Opens(), 2u);
    EXPECT_EQ(StandIn_Audio_Closes(), 1u) << "the first unit closed before the second opened";
    EXPECT_EQ(StandIn_Audio_Units(), 1u);
    EXPECT_EQ(StandIn_Running_Unit(), audioDeviceUnit);

    StopAudioDevice();
    EXPECT_EQ(StandIn_Audio_Closes(), 2u);
    EXPECT_EQ(StandIn_Audio_Units(), 0u);
    EXPECT_EQ(audioDeviceUnit, nullptr);
    EXPECT_EQ(audioDeviceCreated, 0);
    EXPECT_FALSE(Audio_Output_Running.load()) << "the game thread applies the requests again";
    StopAudioDevice();
    EXPECT_EQ(StandIn_Audio_Closes(), 2u);
}

// The callback record is set with its own size (16 bytes here), the format with its 40; any
// other size fails. Only the engine's format initialises.
TEST_F(OutputUnit, TheUnitTakesOnlyItsRecordsSizesAndTheEnginesFormat)
{
    EXPECT_EQ(sizeof(AURenderCallbackStruct), 16u);
    EXPECT_EQ(AudioComponentFindNext(nullptr, &Output_Unit_Description) != nullptr, true);
    AudioComponentDescription other = Output_Unit_Description;
    other.componentSubType = Four_Char_Code("ahal");
    EXPECT_EQ(AudioComponentFindNext(nullptr, &other), nullptr);

    InitAudioDevice();
    ASSERT_NE(audioDeviceUnit, nullptr);
    EXPECT_EQ(audioDeviceCreated, 0) << "made, neither initialised nor started";
    const AURenderCallbackStruct callback = {RenderAudio, nullptr};
    struct Size_Case {
        const char *name;
        AudioUnitPropertyID id;
        const void *data;
        UInt32 size;
        OSStatus status;
    };
    const Size_Case sizes[] = {
        {"the callback in two 32-bit words", kAudioUnitProperty_SetRenderCallback, &callback, 8,
         kAudioUnitErr_InvalidPropertyValue},
        {"the callback at its size", kAudioUnitProperty_SetRenderCallback, &callback,
         sizeof callback, noErr},
        {"the format short of a byte", kAudioUnitProperty_StreamFormat, &Output_Stream_Format, 39,
         kAudioUnitErr_InvalidPropertyValue},
        {"the format at its 40 bytes", kAudioUnitProperty_StreamFormat, &Output_Stream_Format, 40,
         noErr},
    };
    for (const Size_Case &c : sizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioUnitSetProperty(audioDeviceUnit, c.id, kAudioUnitScope_Input, 0, c.data,
                                       c.size),
                  c.status);
    }

    struct Format_Case {
        const char *name;
        void (*change)(AudioStreamBasicDescription &);
        OSStatus status;
    };
    const Format_Case formats[] = {
        {"the engine's", [](AudioStreamBasicDescription &) {}, noErr},
        {"22050 Hz", [](AudioStreamBasicDescription &f) { f.mSampleRate = 22050; },
         kAudioUnitErr_FormatNotSupported},
        {"8-bit samples",
         [](AudioStreamBasicDescription &f) {
             f.mBitsPerChannel = 8;
             f.mBytesPerFrame = f.mBytesPerPacket = 2;
         },
         kAudioUnitErr_FormatNotSupported},
        {"float samples", [](AudioStreamBasicDescription &f) { f.mFormatFlags = 0x09; },
         kAudioUnitErr_FormatNotSupported},
    };
    for (const Format_Case &c : formats) {
        SCOPED_TRACE(c.name);
        AudioUnitUninitialize(audioDeviceUnit);
        AudioStreamBasicDescription format = Output_Stream_Format;
        c.change(format);
        ASSERT_EQ(AudioUnitSetProperty(audioDeviceUnit, kAudioUnitProperty_StreamFormat,
                                       kAudioUnitScope_Input, 0, &format, sizeof format),
                  noErr);
        EXPECT_EQ(AudioUnitInitialize(audioDeviceUnit), c.status);
    }
}

// SDL asks for 2048 bytes: 512 frames of the mixer, exactly those bytes written, and a posted
// effect sounds as the null output renders the same request.
TEST_F(OutputUnit, TheCallbackRendersTheMixerIntoExactlyTheBufferAsked)
{
    constexpr uint32_t FRAMES = 512;
    auto post_effect = [] {
        Sound_Effects.push_back(Noise_Effect(3000, 22050, 0, 3000));
        NumSFX = 1;
        Play_Sound(0, 0);
        Service_Audio();
    };
    // The null output first.
    post_effect();
    std::vector<int16_t> expected(2 * FRAMES);
    Headless_Render_Audio(expected.data(), FRAMES);
    Reset_Engine_State();

    InitAudioDevice();
    ASSERT_NE(audioDeviceUnit, nullptr);
    // The test is the unit's thread: the mixer is handed to the output.
    Audio_Output_Running = true;
    post_effect();
    constexpr size_t GUARD = 64;
    std::vector<uint8_t> stream(GUARD + 4 * FRAMES + GUARD, 0xA5);
    StandIn_Audio_Fill(audioDeviceUnit, stream.data() + GUARD, int(4 * FRAMES));
    for (size_t i = 0; i < GUARD; i++) {
        ASSERT_EQ(stream[i], 0xA5) << "before, byte " << i;
        ASSERT_EQ(stream[GUARD + 4 * FRAMES + i], 0xA5) << "after, byte " << i;
    }
    std::vector<int16_t> frames(2 * FRAMES);
    memcpy(frames.data(), stream.data() + GUARD, 4 * FRAMES);
    EXPECT_EQ(frames, expected);
    EXPECT_NE(frames, std::vector<int16_t>(2 * FRAMES, 0)) << "the effect sounds";
    Audio_Output_Running = false;
    Service_Audio();
}

// The unit's RenderAudio never writes past the buffer it is given, and renders silence while the
// mixer is not the output's; a callback that fails, or none, leaves silence.
TEST_F(OutputUnit, TheCallbackKeepsToItsBufferAndFailsToSilence)
{
    std::vector<uint8_t> bytes(64, 0x5A);
    AudioBufferList list{1, {{2, 16, bytes.data()}}};
    EXPECT_EQ(RenderAudio(nullptr, nullptr, nullptr, 0, 512, &list), noErr);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(bytes[16], 0x5A) << "4 frames of room, though 512 asked";

    InitAudioDevice();
    const AURenderCallbackStruct failing = {
        [](void *, AudioUnitRenderActionFlags *, const AudioTimeStamp *, UInt32, UInt32,
           AudioBufferList *io) -> OSStatus {
            memset(io->mBuffers[0].mData, 0x11, io->mBuffers[0].mDataByteSize);
            return -1;
        },
        nullptr};
    ASSERT_EQ(AudioUnitSetProperty(audioDeviceUnit, kAudioUnitProperty_SetRenderCallback,
                                   kAudioUnitScope_Input, 0, &failing, sizeof failing),
              noErr);
    std::vector<uint8_t> stream(32, 0x5A);
    StandIn_Audio_Fill(audioDeviceUnit, stream.data(), 32);
    EXPECT_EQ(stream, std::vector<uint8_t>(32, 0));
}

// SDL's own thread calls the mixer while the game thread posts effects frame by frame: no fault
// (the sanitizers), and the batches come back applied by the unit's thread.
TEST_F(OutputUnit, TheMixerRunsOnTheUnitsThreadUntilItStops)
{
    for (int n = 0; n < 4; n++)
        Sound_Effects.push_back(Noise_Effect(400 + 100 * size_t(n), 11025 * uint32_t(n + 1), 0,
                                             400 + 100 * size_t(n)));
    NumSFX = 4;
    StartAudioDevice();
    ASSERT_EQ(StandIn_Running_Unit(), audioDeviceUnit) << StandIn_Audio_Error();
    for (int frame = 0; frame < 300; frame++) {
        Play_Sound(frame % 4, uint8_t(frame % 3 == 0));
        if (frame % 7 == 0)
            Stop_Sound((frame / 7) % 4);
        Service_Audio();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    StopAudioDevice();
    EXPECT_GT(Last_Sound_Batch.load(), 0u) << "the unit's thread applied batches";
    Service_Audio();
    EXPECT_TRUE(Sound_Outgoing.empty());
}

// A driver that does not exist: the unit is made but does not start; one line says why, and
// the game thread keeps the requests.
TEST_F(OutputUnit, AUnitThatCannotOpenSaysSoOnce)
{
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    testing::internal::CaptureStderr();
    StartAudioDevice();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.rfind("Audio output unavailable: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(audioDeviceCreated, 1);
    EXPECT_EQ(StandIn_Running_Unit(), nullptr);
    EXPECT_FALSE(Audio_Output_Running.load());
    StopAudioDevice();
    EXPECT_EQ(StandIn_Audio_Units(), 0u);
}

} // namespace

// The program's sound: the default audio output unit, opened with the engine's stream format and
// the mixer as its render callback.
#include "CocoaGL/CocoaGL.h"

#include "sound/mixer/mixer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CocoaGL {

AudioComponentInstance audioDeviceUnit;
uint8_t audioDeviceCreated;

const AudioComponentDescription Output_Unit_Description = {
    kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput, kAudioUnitManufacturer_Apple, 0, 0};

const AudioStreamBasicDescription Output_Stream_Format = {
    44100.0, kAudioFormatLinearPCM, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked,
    4, 1, 4, 2, 16, 0};

namespace {

bool Exit_Step_Registered;

// At the process's end, whatever ends it: the unit stops before the engine's state goes, so no
// callback mixes from memory being let go of.
void Stop_Unit_At_Exit()
{
    if (audioDeviceCreated && audioDeviceUnit)
        AudioOutputUnitStop(audioDeviceUnit);
    Audio_Output_Running.store(false, std::memory_order_release);
}

// Steps 2 to 4 of the start: the unit found and made, its callback and format set. The first
// status other than noErr, or noErr.
OSStatus Make_Unit()
{
    OSStatus status = noErr;
    auto note = [&status](OSStatus s) {
        if (status == noErr)
            status = s;
    };
    AudioComponent component = AudioComponentFindNext(nullptr, &Output_Unit_Description);
    note(AudioComponentInstanceNew(component, &audioDeviceUnit));
    // The record's own size: a procedure and a reference, 16 bytes in this build.
    const AURenderCallbackStruct callback = {RenderAudio, nullptr};
    note(AudioUnitSetProperty(audioDeviceUnit, kAudioUnitProperty_SetRenderCallback,
                              kAudioUnitScope_Input, 0, &callback, sizeof callback));
    note(AudioUnitSetProperty(audioDeviceUnit, kAudioUnitProperty_StreamFormat,
                              kAudioUnitScope_Input, 0, &Output_Stream_Format,
                              sizeof Output_Stream_Format));
    return status;
}

} // namespace

OSStatus RenderAudio(void *, AudioUnitRenderActionFlags *, const AudioTimeStamp *, UInt32,
                     UInt32 inNumberFrames, AudioBufferList *ioData)
{
    if (!ioData || ioData->mNumberBuffers == 0 || !ioData->mBuffers[0].mData)
        return noErr;
    AudioBuffer &buffer = ioData->mBuffers[0];
    // Never past the buffer the unit gave.
    const UInt32 frames = inNumberFrames < buffer.mDataByteSize / 4 ? inNumberFrames
                                                                    : buffer.mDataByteSize / 4;
    if (!Audio_Output_Running.load(std::memory_order_acquire)) {
        memset(buffer.mData, 0, size_t(frames) * 4);
        return noErr;
    }
    // The unit's buffers are allocated, so aligned for 16-bit samples.
    ::RenderAudio(static_cast<int16_t *>(buffer.mData), frames);
    return noErr;
}

void StartAudioDevice()
{
    if (audioDeviceCreated)
        StopAudioDevice();
    if (!Exit_Step_Registered) {
        atexit(Stop_Unit_At_Exit);
        Exit_Step_Registered = true;
    }
    OSStatus status = Make_Unit();
    const OSStatus initialized = AudioUnitInitialize(audioDeviceUnit);
    const OSStatus started = AudioOutputUnitStart(audioDeviceUnit);
    audioDeviceCreated = 1;
    if (status == noErr)
        status = initialized != noErr ? initialized : started;
    if (status == noErr) {
        // From now on the unit's thread applies the sound requests.
        Audio_Output_Running.store(true, std::memory_order_release);
        return;
    }
    // The program goes on silent, but says so once.
    fprintf(stderr, "Audio output unavailable: %s\n",
            *StandIn_Audio_Error() ? StandIn_Audio_Error() : "the output unit did not start");
}

void StopAudioDevice()
{
    if (!audioDeviceCreated)
        return;
    AudioOutputUnitStop(audioDeviceUnit);
    // The unit calls back no more: the game thread applies the requests again.
    Audio_Output_Running.store(false, std::memory_order_release);
    AudioUnitUninitialize(audioDeviceUnit);
    AudioComponentInstanceDispose(audioDeviceUnit);
    audioDeviceUnit = nullptr;
    audioDeviceCreated = 0;
}

void InitAudioDevice()
{
    Make_Unit();
}

void Reset_CocoaGL_Audio()
{
    StopAudioDevice();
    // A unit made by InitAudioDevice alone goes with the stand-in's reset.
    audioDeviceUnit = nullptr;
}

} // namespace CocoaGL

// The stand-in platform's audio output unit: one component, the default output, whose instances
// play through SDL 1.2's audio device. A started unit calls its render callback on SDL's audio
// thread with one buffer of exactly the bytes SDL asks for. Nothing of SDL shows here, and it
// knows nothing of the engine.
#pragma once

#include <cstddef>
#include <cstdint>

using OSStatus = int32_t;
using OSType = uint32_t;
using UInt32 = uint32_t;
using AudioUnitPropertyID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitRenderActionFlags = uint32_t;

// A four-character code: its characters, the first in the highest byte.
constexpr OSType Four_Char_Code(const char (&code)[5])
{
    return OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 |
           OSType(uint8_t(code[2])) << 8 | OSType(uint8_t(code[3]));
}

constexpr OSType kAudioUnitType_Output = Four_Char_Code("auou");
constexpr OSType kAudioUnitSubType_DefaultOutput = Four_Char_Code("def ");
constexpr OSType kAudioUnitManufacturer_Apple = Four_Char_Code("appl");
constexpr OSType kAudioFormatLinearPCM = Four_Char_Code("lpcm");

constexpr UInt32 kAudioFormatFlagIsSignedInteger = 0x04;
constexpr UInt32 kAudioFormatFlagIsPacked = 0x08;

constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;
constexpr AudioUnitPropertyID kAudioUnitProperty_SetRenderCallback = 23;
constexpr AudioUnitScope kAudioUnitScope_Global = 0;
constexpr AudioUnitScope kAudioUnitScope_Input = 1;
constexpr AudioUnitScope kAudioUnitScope_Output = 2;

constexpr OSStatus noErr = 0;
// A null argument.
constexpr OSStatus kAudio_ParamError = -50;
// A property the unit does not have, or not in that scope or element.
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
// A property value of the wrong size.
constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
// A stream format the unit cannot play.
constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
// Started before it was initialised.
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
// Another unit holds the one device.
constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
// The audio device could not be opened (StandIn_Audio_Error says why).
constexpr OSStatus kAudioUnitErr_NoConnection = -10876;

struct AudioComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

struct OpaqueAudioComponent;
using AudioComponent = OpaqueAudioComponent *;
struct OpaqueAudioComponentInstance;
using AudioComponentInstance = OpaqueAudioComponentInstance *;
using AudioUnit = AudioComponentInstance;

struct AudioTimeStamp {
    double mSampleTime;
    uint64_t mHostTime;
    double mRateScalar;
    uint64_t mWordClockTime;
    UInt32 mFlags;
    UInt32 mReserved;
};
// The time stamp holds a valid sample time.
constexpr UInt32 kAudioTimeStampSampleTimeValid = 1;

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void *mData;
};
// One or more buffers; this unit always hands over one.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

using AURenderCallback = OSStatus (*)(void *inRefCon, AudioUnitRenderActionFlags *ioActionFlags,
                                      const AudioTimeStamp *inTimeStamp, UInt32 inBusNumber,
                                      UInt32 inNumberFrames, AudioBufferList *ioData);
// 16 bytes in a 64-bit build: the procedure and its reference value.
struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void *inputProcRefCon;
};

// 40 bytes.
struct AudioStreamBasicDescription {
    double mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

// The component after `inComponent` (null: the first) that matches the description's type,
// subtype and manufacturer; null when none does. The only one is the default output (auou,
// "def ", appl).
AudioComponent AudioComponentFindNext(AudioComponent inComponent,
                                      const AudioComponentDescription *inDesc);
// A new unit of the component, neither initialised nor started.
OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance *outInstance);
// The render callback (23) and the stream format (8), on the input scope, element 0, each with
// exactly its record's size (an error status for any other).
OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void *inData, UInt32 inDataSize);
// Only 44100 Hz linear PCM, signed packed 16-bit (flags 0x0C), two channels, 4 bytes a frame and a
// packet, 1 frame a packet, is accepted; any other format answers kAudioUnitErr_FormatNotSupported.
OSStatus AudioUnitInitialize(AudioUnit inUnit);
OSStatus AudioUnitUninitialize(AudioUnit inUnit);
// Opens SDL's audio device (44100 Hz, signed 16-bit native order, two channels, 512 frames a
// callback; SDL converts to the device) and starts it. SDL has one device: while another unit
// runs, kAudioUnitErr_CannotDoInCurrentContext.
OSStatus AudioOutputUnitStart(AudioUnit ci);
// Closes the device: once it returns, no callback of the unit runs or will run.
OSStatus AudioOutputUnitStop(AudioUnit ci);
// Stops the unit when it runs and lets it go.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance);

// ---------------------------------------------------------------------------
// The stand-in's own controls (no platform counterpart).
// ---------------------------------------------------------------------------

// How many times a unit opened and closed SDL's audio device since the last reset.
uint32_t StandIn_Audio_Opens();
uint32_t StandIn_Audio_Closes();
// How many units exist (made and not yet disposed of).
size_t StandIn_Audio_Units();
// The unit that runs now, or null.
AudioUnit StandIn_Running_Unit();
// Why the last start failed (SDL's error), or "".
const char *StandIn_Audio_Error();
// What SDL's callback does for the unit, called with a buffer of the test's own: the render
// callback gets one buffer of `length` bytes and length / 4 frames; a callback that answers other
// than noErr, or none installed, leaves `length` bytes of silence.
void StandIn_Audio_Fill(AudioUnit unit, uint8_t *stream, int length);
// Every unit disposed of (the device closed first) and the counts back to 0.
void StandIn_Reset_Audio();

// The stand-in's audio output unit on SDL 1.2's audio device.
#include "CocoaGL/standin/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The single component, matched field by field in AudioComponentFindNext.
struct OpaqueAudioComponent {
    AudioComponentDescription description;
};

// A unit's state. initialized freezes the format and gates starting; running is true only for the
// unit held in Running.
struct OpaqueAudioComponentInstance {
    AURenderCallbackStruct callback{};
    AudioStreamBasicDescription format{};
    bool initialized = false;
    bool running = false;
    double sample_time = 0;   // frames handed to the callback so far
};

namespace {

// Flags and mask are 0 and never compared.
OpaqueAudioComponent Default_Output{{kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput,
                                     kAudioUnitManufacturer_Apple, 0, 0}};

constexpr int DEVICE_RATE = 44100;
constexpr Uint8 DEVICE_CHANNELS = 2;
constexpr Uint16 DEVICE_FRAMES = 512;
// 2 channels times 2 bytes per 16-bit sample; the 512 requested frames therefore make 2048-byte
// buffers.
constexpr int FRAME_BYTES = 4;

// Main thread only.
std::vector<AudioUnit> Units;
// The one unit holding SDL's device, or null.
AudioUnit Running;
// Counted only for successful opens and actual closes; StandIn_Reset_Audio sets both back to 0.
uint32_t Opens, Closes;
std::string Last_Error;

bool Known(AudioUnit unit)
{
    // A disposed or unknown pointer is rejected this way instead of being dereferenced.
    return unit && std::find(Units.begin(), Units.end(), unit) != Units.end();
}

// SDL's audio thread (or a test's StandIn_Audio_Fill): nothing here allocates, locks or prints.
void Device_Callback(void *userdata, Uint8 *stream, int length)
{
    // The userdata is the unit that AudioOutputUnitStart put in the spec.
    StandIn_Audio_Fill(static_cast<AudioUnit>(userdata), stream, length);
}

// The device closed: SDL_CloseAudio returns once its thread has stopped calling back.
void Close_Device()
{
    // With no running unit this does nothing, so stop, dispose and reset can call it
    // unconditionally.
    if (!Running)
        return;
    SDL_CloseAudio();
    Running->running = false;
    Running = nullptr;
    Closes++;
}

bool Format_Supported(const AudioStreamBasicDescription &f)
{
    // Every field must match exactly: 44100.5 Hz, or any flag beyond 0x0C, is refused. mReserved
    // is not checked.
    return f.mSampleRate == 44100.0 && f.mFormatID == kAudioFormatLinearPCM &&
           f.mFormatFlags == (kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked) &&
           f.mBytesPerPacket == 4 && f.mFramesPerPacket == 1 && f.mBytesPerFrame == 4 &&
           f.mChannelsPerFrame == 2 && f.mBitsPerChannel == 16;
}

} // namespace

AudioComponent AudioComponentFindNext(AudioComponent inComponent,
                                      const AudioComponentDescription *inDesc)
{
    // The one component: nothing comes after it.
    if (inComponent || !inDesc)
        return nullptr;
    const AudioComponentDescription &d = Default_Output.description;
    if (inDesc->componentType != d.componentType ||
        inDesc->componentSubType != d.componentSubType ||
        inDesc->componentManufacturer != d.componentManufacturer)
        return nullptr;
    return &Default_Output;
}

OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance *outInstance)
{
    if (!outInstance)
        return kAudio_ParamError;
    *outInstance = nullptr;
    // outInstance was cleared first, so on any error the caller never keeps an old pointer.
    if (inComponent != &Default_Output)
        return kAudio_ParamError;
    *outInstance = new OpaqueAudioComponentInstance;
    Units.push_back(*outInstance);
    return noErr;
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void *inData, UInt32 inDataSize)
{
    // The checks run in this order: unit and data, property, scope, element, then size. The first
    // failure decides the status.
    if (!Known(inUnit) || !inData)
        return kAudio_ParamError;
    if (inID != kAudioUnitProperty_SetRenderCallback && inID != kAudioUnitProperty_StreamFormat)
        return kAudioUnitErr_InvalidProperty;
    if (inScope != kAudioUnitScope_Input)
        return kAudioUnitErr_InvalidScope;
    if (inElement != 0)
        return kAudioUnitErr_InvalidElement;
    if (inID == kAudioUnitProperty_SetRenderCallback) {
        if (inDataSize != sizeof(AURenderCallbackStruct))
            return kAudioUnitErr_InvalidPropertyValue;
        // A running unit's callback changes between two of SDL's calls.
        if (inUnit->running)
            SDL_LockAudio();
        // With the audio lock held, SDL's thread cannot call back while the procedure and its
        // reference value are half copied.
        memcpy(&inUnit->callback, inData, sizeof inUnit->callback);
        if (inUnit->running)
            SDL_UnlockAudio();
        return noErr;
    }
    if (inDataSize != sizeof(AudioStreamBasicDescription))
        return kAudioUnitErr_InvalidPropertyValue;
    // The format is frozen once initialised; uninitialise first to change it. The stored value is
    // checked only by AudioUnitInitialize.
    if (inUnit->initialized)
        return kAudioUnitErr_CannotDoInCurrentContext;
    memcpy(&inUnit->format, inData, sizeof inUnit->format);
    return noErr;
}

OSStatus AudioUnitInitialize(AudioUnit inUnit)
{
    if (!Known(inUnit))
        return kAudio_ParamError;
    if (!Format_Supported(inUnit->format))
        return kAudioUnitErr_FormatNotSupported;
    inUnit->initialized = true;
    return noErr;
}

OSStatus AudioUnitUninitialize(AudioUnit inUnit)
{
    if (!Known(inUnit))
        return kAudio_ParamError;
    // Uninitialising the running unit closes the device first.
    if (inUnit == Running)
        Close_Device();
    inUnit->initialized = false;
    return noErr;
}

OSStatus AudioOutputUnitStart(AudioUnit ci)
{
    if (!Known(ci))
        return kAudio_ParamError;
    if (!ci->initialized)
        return kAudioUnitErr_Uninitialized;
    // Starting the unit that already runs succeeds and changes nothing.
    if (ci == Running)
        return noErr;
    if (Running)
        return kAudioUnitErr_CannotDoInCurrentContext;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Last_Error = SDL_GetError();
        return kAudioUnitErr_NoConnection;
    }
    SDL_AudioSpec spec{};
    spec.freq = DEVICE_RATE;
    spec.format = AUDIO_S16SYS;
    spec.channels = DEVICE_CHANNELS;
    spec.samples = DEVICE_FRAMES;
    spec.callback = Device_Callback;
    spec.userdata = ci;
    // No obtained format: SDL converts whatever the device plays to exactly this one.
    if (SDL_OpenAudio(&spec, nullptr) < 0) {
        Last_Error = SDL_GetError();
        // SDL 1.2 counts its audio part as started even when no driver was found, and would
        // then refuse every later start with the same error: leave it stopped so the next
        // start looks for a driver again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kAudioUnitErr_NoConnection;
    }
    Last_Error.clear();
    Opens++;
    Running = ci;
    ci->running = true;
    // SDL opens the device paused. Running is set before unpausing, so the first callback finds
    // the unit already marked running.
    SDL_PauseAudio(0);
    return noErr;
}

OSStatus AudioOutputUnitStop(AudioUnit ci)
{
    if (!Known(ci))
        return kAudio_ParamError;
    // Stopping a unit that is not running returns noErr and does nothing.
    if (ci == Running)
        Close_Device();
    return noErr;
}

OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance)
{
    if (!Known(inInstance))
        return kAudio_ParamError;
    if (inInstance == Running)
        Close_Device();
    // Known has just proved the unit is in Units, so find never returns end here.
    Units.erase(std::find(Units.begin(), Units.end(), inInstance));
    delete inInstance;
    return noErr;
}

uint32_t StandIn_Audio_Opens()
{
    return Opens;
}

uint32_t StandIn_Audio_Closes()
{
    return Closes;
}

size_t StandIn_Audio_Units()
{
    return Units.size();
}

AudioUnit StandIn_Running_Unit()
{
    return Running;
}

const char *StandIn_Audio_Error()
{
    return Last_Error.c_str();
}

void StandIn_Audio_Fill(AudioUnit unit, uint8_t *stream, int length)
{
    if (!unit || !stream || length <= 0)
        return;
    // Example: 2048 bytes give 512 frames; a remainder under 4 bytes is not counted.
    const UInt32 frames = UInt32(length) / FRAME_BYTES;
    AudioBufferList list{1, {{DEVICE_CHANNELS, UInt32(length), stream}}};
    AudioTimeStamp stamp{};
    stamp.mSampleTime = unit->sample_time;
    stamp.mRateScalar = 1;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    // Advanced before the call, so this stamp carries the buffer's first frame: 0, then 512, then
    // 1024. It advances even when silence is written.
    unit->sample_time += frames;
    const AURenderCallback render = unit->callback.inputProc;
    // A failing callback's partial output is overwritten with zeros, as is the whole buffer when
    // no procedure is set.
    if (!render || render(unit->callback.inputProcRefCon, &flags, &stamp, 0, frames, &list) != noErr)
        memset(stream, 0, size_t(length));
}

void StandIn_Reset_Audio()
{
    Close_Device();
    // Each dispose removes its unit, so the loop ends. Taking the back avoids shifting the vector.
    while (!Units.empty())
        AudioComponentInstanceDispose(Units.back());
    Opens = Closes = 0;
    Last_Error.clear();
}

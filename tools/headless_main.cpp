// yarvheadless [--shot FRAME]... [--audio FILE] GAME_FOLDER FRAMES
// Runs a game folder for a number of frames without a window and prints, per frame, the game mode,
// registers 3 to 7 and a hash of the render buffer: two runs of one game print the same lines.
// With --audio, the mixer renders a frame's share of sound (735 frames at 44100 Hz) after every
// frame, its hash is printed as a last column, and the whole is written to FILE as a 16-bit
// stereo wave file at the end.
// Each on-screen message is printed as it is posted ("message FRAME TEXT", frame 0 for those of the
// start-up), and after each frame named by --shot the render buffer is written as a TGA screenshot
// "sh<FRAME>.tga" in the game folder by the engine's own writer ("shot FRAME PATH").
#include "assembly/assembly.h"
#include "base/base.h"
#include "base/messagecount.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "soundart.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

bool Read_Count(const char *text, long &value)
{
    char *end = nullptr;
    value = strtol(text, &end, 10);
    return *text && !*end && value >= 0;
}

// Prints the lines posted since the count `seen`; a burst longer than the list shows its newest.
void Print_New_Messages(long frame, uint64_t &seen)
{
    const uint64_t now = MessageCount();
    const uint64_t fresh = std::min<uint64_t>(now - seen, MESSAGE_LINES);
    for (uint64_t i = MESSAGE_LINES - fresh; i < MESSAGE_LINES; i++)
        printf("message %ld %s\n", frame, MessageStrings[i]);
    seen = now;
}

// Sound frames per game frame: 44100 / 60.
constexpr uint32_t AUDIO_FRAMES_PER_FRAME = MIXER_RATE / 60;
// A wave file holds less than 4 GiB of samples: at most a million game frames of sound.
constexpr long MAX_AUDIO_GAME_FRAMES = 1000000;

uint64_t Sound_Hash(const int16_t *samples, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; i++) {
        const uint16_t v = uint16_t(samples[i]);
        hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (v >> 8)) * 1099511628211ull;
    }
    return hash;
}

} // namespace

int main(int argc, char **argv)
{
    Install_Engine();
    std::set<long> shots;
    int arg = 1;
    bool usage = false;
    while (arg < argc && strcmp(argv[arg], "--shot") == 0) {
        long frame;
        if (arg + 1 >= argc || !Read_Count(argv[arg + 1], frame) || frame == 0 || frame > INT32_MAX) {
            usage = true;
            break;
        }
        shots.insert(frame);
        arg += 2;
    }
    const char *audio_file = nullptr;
    if (!usage && arg < argc && strcmp(argv[arg], "--audio") == 0) {
        if (arg + 1 >= argc || !*argv[arg + 1])
            usage = true;
        audio_file = usage ? nullptr : argv[arg + 1];
        arg += 2;
    }
    long frames = -1;
    if (usage || argc - arg != 2 || !Read_Count(argv[arg + 1], frames) ||
        (audio_file && frames > MAX_AUDIO_GAME_FRAMES)) {
        fprintf(stderr, "usage: %s [--shot FRAME]... [--audio FILE] GAME_FOLDER FRAMES\n", argv[0]);
        return 2;
    }
    // The wave file is opened where the caller stands, before the engine moves into the game; its
    // header is written again with the sizes at the end.
    std::ofstream sound;
    if (audio_file) {
        sound.open(audio_file, std::ios::binary | std::ios::trunc);
        const std::string header = Wave_File_Bytes(WaveFormat{2, 16, MIXER_RATE}, {});
        sound.write(header.data(), std::streamsize(header.size()));
        if (!sound) {
            fprintf(stderr, "%s: cannot write the sound to \"%s\"\n", argv[0], audio_file);
            return 1;
        }
    }
    uint32_t sound_bytes = 0;
    int16_t piece[2 * AUDIO_FRAMES_PER_FRAME];
    const std::string game = argv[arg];
    // The engine moves into the game folder; the shots are looked for where the caller named it.
    const std::filesystem::path game_path = std::filesystem::absolute(game);
    if (!Headless_Start(game.c_str())) {
        fprintf(stderr, "%s: cannot start on the game folder \"%s\"\n", argv[0], game.c_str());
        return 1;
    }
    uint64_t seen = 0;
    Print_New_Messages(0, seen);
    printf("frame mode act zone act_loaded zone_loaded level hash%s\n", audio_file ? " sound" : "");
    for (long frame = 1; frame <= frames && GameRunning; frame++) {
        Run_Frame();
        printf("%ld %d %d %d %d %d %d %016" PRIx64, frame, Game_Mode, Registers[REG_ACT_TO_RUN],
               Registers[REG_ZONE_TO_RUN], Registers[REG_ACT_LOADED], Registers[REG_ZONE_LOADED],
               Registers[REG_LEVEL_STATE], Render_Buffer_Hash());
        if (audio_file) {
            Headless_Render_Audio(piece, AUDIO_FRAMES_PER_FRAME);
            printf(" %016" PRIx64, Sound_Hash(piece, std::size(piece)));
            char bytes[sizeof piece];
            for (size_t i = 0; i < std::size(piece); i++) {
                bytes[2 * i] = char(uint16_t(piece[i]) & 0xFF);
                bytes[2 * i + 1] = char(uint16_t(piece[i]) >> 8);
            }
            sound.write(bytes, sizeof bytes);
            sound_bytes += uint32_t(sizeof bytes);
        }
        printf("\n");
        Print_New_Messages(frame, seen);
        if (shots.count(frame)) {
            Save_Render_Buffer_Shot(int32_t(frame));
            char name[32];
            snprintf(name, sizeof name, "sh%06ld.tga", frame);
            if (!std::filesystem::is_regular_file(game_path / name)) {
                fprintf(stderr, "%s: the screenshot of frame %ld could not be written\n", argv[0], frame);
                return 1;
            }
            printf("shot %ld %s/%s\n", frame, game.c_str(), name);
        }
    }
    fflush(stdout);
    // No audio thread runs here: the game's music and sounds are let go of before the end, as the
    // program's other tables are at it, so that a leak check finds nothing left.
    Free_Sound_Listings();
    if (audio_file) {
        // The canonical header: the RIFF size at byte 4, the data size at byte 40.
        const auto put32 = [&](std::streamoff at, uint32_t value) {
            const char le[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
            sound.seekp(at);
            sound.write(le, 4);
        };
        put32(4, 36 + sound_bytes);
        put32(40, sound_bytes);
        sound.close();
        if (!sound) {
            fprintf(stderr, "%s: the sound could not be written to \"%s\"\n", argv[0], audio_file);
            return 1;
        }
    }
    return 0;
}

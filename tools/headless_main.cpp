// yarvheadless [--shot FRAME]... GAME_FOLDER FRAMES
// Runs a game folder for a number of frames without a window and prints, per frame, the game mode,
// registers 3 to 7 and a hash of the render buffer: two runs of one game print the same lines.
// Each on-screen message is printed as it is posted ("message FRAME TEXT", frame 0 for those of the
// start-up), and after each frame named by --shot the render buffer is written as a TGA screenshot
// "sh<FRAME>.tga" in the game folder by the engine's own writer ("shot FRAME PATH").
#include "base/base.h"
#include "base/messagecount.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "script/script.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

} // namespace

int main(int argc, char **argv)
{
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
    long frames = -1;
    if (usage || argc - arg != 2 || !Read_Count(argv[arg + 1], frames)) {
        fprintf(stderr, "usage: %s [--shot FRAME]... GAME_FOLDER FRAMES\n", argv[0]);
        return 2;
    }
    const std::string game = argv[arg];
    // The engine moves into the game folder; the shots are looked for where the caller named it.
    const std::filesystem::path game_path = std::filesystem::absolute(game);
    if (!Headless_Start(game.c_str())) {
        fprintf(stderr, "%s: cannot start on the game folder \"%s\"\n", argv[0], game.c_str());
        return 1;
    }
    uint64_t seen = 0;
    Print_New_Messages(0, seen);
    printf("frame mode act zone act_loaded zone_loaded level hash\n");
    for (long frame = 1; frame <= frames && GameRunning; frame++) {
        Run_Frame();
        printf("%ld %d %d %d %d %d %d %016" PRIx64 "\n", frame, Game_Mode, Registers[REG_ACT_TO_RUN],
               Registers[REG_ZONE_TO_RUN], Registers[REG_ACT_LOADED], Registers[REG_ZONE_LOADED],
               Registers[REG_LEVEL_STATE], Render_Buffer_Hash());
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
    return 0;
}

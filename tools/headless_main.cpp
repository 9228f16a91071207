// Runs a game folder for a number of frames without a window and prints, per frame, the game mode,
// registers 3 to 7 and a hash of the render buffer: two runs of one game print the same lines.
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "script/script.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    char *end = nullptr;
    const long frames = argc == 3 ? strtol(argv[2], &end, 10) : -1;
    if (argc != 3 || *end || frames < 0) {
        fprintf(stderr, "usage: %s GAME_FOLDER FRAMES\n", argv[0]);
        return 2;
    }
    if (!Headless_Start(argv[1])) {
        fprintf(stderr, "%s: cannot start on the game folder \"%s\"\n", argv[0], argv[1]);
        return 1;
    }
    printf("frame mode act zone act_loaded zone_loaded level hash\n");
    for (long frame = 1; frame <= frames && GameRunning; frame++) {
        Run_Frame();
        printf("%ld %d %d %d %d %d %d %016" PRIx64 "\n", frame, Game_Mode, Registers[REG_ACT_TO_RUN],
               Registers[REG_ZONE_TO_RUN], Registers[REG_ACT_LOADED], Registers[REG_ZONE_LOADED],
               Registers[REG_LEVEL_STATE], Render_Buffer_Hash());
    }
    return 0;
}

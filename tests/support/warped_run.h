// A built game started headless through the command-line warp (players 0 and 1 both character 0,
// draw mode 0), run for a number of frames with keys held on the frames listed: what player 0 did
// in each frame of the level. For the end-to-end tests of the movers and characters on a game's
// own level (the demo's run, act 2, has a slope, a ledge and a loop).
#pragma once

#include "base/base.h"
#include "base/frontend.h"
#include "brask/brask.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "game_copy.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Player 0 in one frame of the level, and the view registers of player 0.
struct RunFrame {
    int32_t x, y, path_mode, on_path, movement_mode, view_x, view_y;
};

// Copies the built game, warps to (zone, act) and runs `frames` frames; the frames in which the
// act runs are returned, and `each_frame` (when given) looks at each of them just after it ran. A
// fault or a stand-in fails the test.
inline std::vector<RunFrame> Run_Warped(const std::string &built, uint8_t zone, uint8_t act, int frames,
                                        const std::map<int, std::vector<uint8_t>> &keys,
                                        const std::function<void()> &each_frame = {})
{
    GameCopy game(built);
    CMDLN_Warp = 1;
    CMDLN_Warp_Zone = zone;
    CMDLN_Warp_Act = act;
    CMDLN_Warp_P1 = 0;
    CMDLN_Warp_P2 = 0;
    CMDLN_Warp_PlayMode = 0;
    EXPECT_TRUE(Headless_Start(game.game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= frames; frame++) {
        const auto held = keys.find(frame);
        Null_Queue_Keys(held == keys.end() ? std::vector<uint8_t>{} : held->second);
    }
    std::vector<RunFrame> seen;
    try {
        for (int frame = 1; frame <= frames && GameRunning; frame++) {
            Run_Frame();
            if (!(Registers[REG_ACT_LOADED] == act && Registers[REG_LEVEL_STATE] == 1))
                continue;
            const int32_t *v = Players[0].Vars;
            seen.push_back({v[Player_X_Pos], v[Player_Y_Pos], v[Player_Path_Mode], v[Player_On_Path],
                            v[Player_Movement_Mode], Registers[REG_VIEW_X_P0], Registers[REG_VIEW_Y_P0]});
            if (each_frame)
                each_frame();
        }
    } catch (const std::runtime_error &fatal) {
        ADD_FAILURE() << fatal.what();
    }
    SetFatalHook(nullptr);
    return seen;
}

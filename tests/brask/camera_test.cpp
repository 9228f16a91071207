/*
 * Runs UpdateVP, which moves the current player's camera, over a table of cases, each on both axes
 * and for players 0 and 1. Each run sets the player's position, view and pan, its window constants
 * and the axis's wrap and bound registers, then checks the position, view, view register and plane
 * offset, and that the other axis and other player stay at 0.
 */
#include "brask/brask.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

// The variables, constants and registers of one axis of the camera follow.
struct Axis {
    // Indexes into the player's Vars; the pan is added to the view register, as 300 + 7 = 307 in
    // "pan kept".
    uint32_t position, view, pan;          // player variables
    // Indexes into the player's Constants: 1, 2 and 5 for X, 3, 4 and 6 for Y.
    uint32_t near, far, step;              // player constants
    // Register indexes for player 0; player 1's per-player register is the next one, but view_size
    // is shared by both players.
    uint32_t wraps, low, high, wrap_size, plane_offset, view_register, view_size;  // registers, player 0
};
constexpr Axis X_Axis = {Player_X_Pos, Player_VPX, Player_VP_XPan, 1, 2, 5,
                         REG_WRAP_X_ON_P0, REG_LEFT_BOUND_P0, REG_RIGHT_BOUND_P0, REG_WRAP_WIDTH_P0,
                         REG_PLANE_OFFSET_X_P0, REG_VIEW_X_P0, REG_VIEW_WIDTH};
constexpr Axis Y_Axis = {Player_Y_Pos, Player_VPY, Player_VP_YPan, 3, 4, 6,
                         REG_WRAP_Y_ON_P0, REG_TOP_BOUND_P0, REG_BOTTOM_BOUND_P0, REG_WRAP_HEIGHT_P0,
                         REG_PLANE_OFFSET_Y_P0, REG_VIEW_Y_P0, REG_VIEW_HEIGHT};

TEST(CameraFollow, WrapsFollowsInsideTheWindowAndClamps)
{
    struct Case {
        const char *what;
        int32_t wraps, position, view, pan, near, far, step, low, high, size;
        int32_t position_after, view_after, register_after, plane_offset_after;
    };
    // Worked: "wrap below" moves position -10 and view -50 up by the wrap size 1024 to 1014 and
    // 974, plane offset -1024; "wrap above" takes 1030 to 6 and the register is view -24 plus pan
    // 2. In "near, limited" the player is 100 before a view of 200, under near 50, so the view
    // steps by 30 to 170; with step 1000 it goes to 100 - 50. In "clamp high", 700 + 5 is held to
    // 1000 - 320 = 680.
    const Case cases[] = {
        // Wrap size 1024 between 0 and 1024; the window and the view size stay out of the way.
        {"wrap below", 1, -10, -50, 0, -5000, 5000, 0, 0, 1024, 320, 1014, 974, 974, -1024},
        {"wrap above", 1, 1030, 1000, 2, -5000, 5000, 0, 0, 1024, 320, 6, -24, -22, 1024},
        {"no wrap on the bound", 1, 1024, 1000, 0, -5000, 5000, 0, 0, 1024, 320, 1024, 1000, 1000, 0},
        // A level that does not wrap never moves the player, whichever side it is past.
        {"no wrap past the high bound", 0, 1100, 600, 0, -5000, 5000, 0, 0, 1024, 320, 1100, 600, 600, 0},
        {"no wrap past the low bound", 0, -100, 0, 0, -5000, 5000, 0, 0, 1024, 320, -100, 0, 0, 0},
        // The window: by at most the step, else to the window's edge.
        {"near, limited", 1, 100, 200, 0, 50, 150, 30, -9999, 9999, 0, 100, 170, 170, 0},
        {"near, reached", 1, 100, 200, 0, 50, 150, 1000, -9999, 9999, 0, 100, 50, 50, 0},
        {"far, limited", 1, 500, 0, 0, 50, 200, 100, -9999, 9999, 0, 500, 100, 100, 0},
        {"far, reached", 1, 500, 0, 0, 50, 200, 1000, -9999, 9999, 0, 500, 300, 300, 0},
        {"inside", 1, 100, 0, 0, 50, 200, 1000, -9999, 9999, 0, 100, 0, 0, 0},
        // Without wrapping the view register stays inside the level.
        {"clamp low", 0, 100, 0, -20, 0, 5000, 0, 10, 1000, 320, 100, 0, 10, 0},
        {"clamp high", 0, 900, 700, 5, -5000, 5000, 0, 10, 1000, 320, 900, 700, 680, 0},
        {"pan kept", 0, 500, 300, 7, -5000, 5000, 0, 10, 1000, 320, 500, 300, 307, 0},
        {"no clamp while wrapping", 1, 500, 900, 0, -5000, 5000, 0, 10, 1000, 320, 500, 900, 900, 0},
    };
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    InitRam();
    Init_Players();
    Allocate_Players();
    for (const Case &c : cases) {
        for (int a = 0; a < 2; a++) {
            const Axis &axis = a ? Y_Axis : X_Axis;
            const Axis &other = a ? X_Axis : Y_Axis;
            for (uint32_t p = 0; p < 2; p++) {
                SCOPED_TRACE(std::string(c.what) + (a ? " y" : " x") + std::to_string(p));
                InitRam();
                // Both view sizes start at 0; only the tested axis gets the case's size below.
                Registers[REG_VIEW_WIDTH] = Registers[REG_VIEW_HEIGHT] = 0;
                PlayerSlot &slot = Players[p];
                for (uint32_t i = 0; i < NumPlayerConstants + NumPlayerVars; i++)
                    slot.Constants[i] = 0;
                slot.Vars[axis.position] = c.position;
                slot.Vars[axis.view] = c.view;
                slot.Vars[axis.pan] = c.pan;
                slot.Constants[axis.near] = c.near;
                slot.Constants[axis.far] = c.far;
                slot.Constants[axis.step] = c.step;
                Registers[axis.wraps + p] = c.wraps;
                Registers[axis.low + p] = c.low;
                Registers[axis.high + p] = c.high;
                Registers[axis.wrap_size + p] = c.high - c.low;
                Registers[axis.view_size] = c.size;
                // UpdateVP works on the current player, so the slot is made current first.
                Make_Player_Current(p);
                UpdateVP();
                EXPECT_EQ(slot.Vars[axis.position], c.position_after);
                EXPECT_EQ(slot.Vars[axis.view], c.view_after);
                EXPECT_EQ(Registers[axis.view_register + p], c.register_after);
                EXPECT_EQ(Registers[axis.plane_offset + p], c.plane_offset_after);
                // The other axis and the other player are left alone.
                EXPECT_EQ(Registers[other.view_register + p], 0);
                // view_register + 1 - p is the other player's view register.
                EXPECT_EQ(Registers[axis.view_register + 1 - p], 0);
            }
        }
    }
}

} // namespace

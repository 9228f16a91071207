// The demo's run (zone 0, act 2) headless: the marble's drawer puts the marble's frame into the
// picture at the marble's place in the view.
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "script/script.h"
#include "warped_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// How many of the marble's opaque pixels inside the view the picture shows with the frame's own
// index at the place the frame is drawn (the view of player 0, 8-bit colour), and how many there
// were; mirrored as the player faces.
struct Marble_Pixels {
    int64_t matching = 0, opaque = 0;
};

Marble_Pixels Marble_In_Picture()
{
    Marble_Pixels seen;
    const PlayerSlot &marble = Players[0];
    const SpriteFrame *frame = Player_Current_Frame(marble);
    if (!frame || ColorMode != 0 || !double_buffer || !ScreenRowOff)
        return seen;
    const bool mirrored = Player_Mirrored(marble), flipped = Player_Flipped(marble);
    const int64_t left = int64_t(marble.Vars[Player_X_Pos]) - Registers[REG_CAMERA_X] +
                         (mirrored ? frame->Draw_X_Mirrored : frame->Draw_X);
    const int64_t top = int64_t(marble.Vars[Player_Y_Pos]) - Registers[REG_CAMERA_Y] +
                        (flipped ? frame->Draw_Y_Flipped : frame->Draw_Y);
    for (int64_t r = 0; r < frame->Height; r++)
        for (int64_t c = 0; c < frame->Width; c++) {
            const int64_t x = left + c, y = top + r;
            if (x < 0 || y < 0 || x >= Registers[REG_VIEW_WIDTH] || y >= Registers[REG_VIEW_HEIGHT])
                continue;
            const int64_t source_c = mirrored ? frame->Width - 1 - c : c;
            const int64_t source_r = flipped ? frame->Height - 1 - r : r;
            const uint8_t index = frame->Pixels[source_r * frame->Width + source_c];
            if (index == 0)
                continue;
            seen.opaque++;
            seen.matching += double_buffer[ScreenRowOff[y] + x] == index;
        }
    return seen;
}

TEST(DemoDraw, TheMarbleIsDrawnAtItsPlaceInTheView)
{
    std::vector<Marble_Pixels> seen;
    const std::vector<RunFrame> frames =
        Run_Warped(DEMO_GAME, 0, 2, 120, {}, [&seen] { seen.push_back(Marble_In_Picture()); });
    ASSERT_GT(frames.size(), 60u);
    // The drawer, spawned in the act's first frame, is drawn from the next move pass on; from then
    // every frame shows the whole marble where it stands.
    int64_t drawn_frames = 0;
    for (size_t i = 1; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].matching, seen[i].opaque) << "frame " << i;
        drawn_frames += seen[i].opaque > 0;
    }
    EXPECT_GT(drawn_frames, 60) << "the marble is in view and drawn";
}

} // namespace

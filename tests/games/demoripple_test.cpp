// The demo's level (zone 0, act 1) headless: the mountains' effect function swings their scroll
// line with the frame counter while the camera stands still, and the other planes keep theirs.
#include "Scrollers/Scrollers.h"
#include "game/game.h"
#include "script/script.h"
#include "warped_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// One drawn frame: the mountains' line offset, the ground's cross offset and line offset, the
// frame counter.
struct Offsets {
    int32_t mountains, ground_line, ground_cross, frame;
};

TEST(DemoRipple, TheMountainsSwayWhileTheGroundStays)
{
    std::vector<Offsets> seen;
    Run_Warped(DEMO_GAME, 0, 1, 90, {}, [&seen] {
        if (Num_Tile_Planes < 3)
            return;
        seen.push_back({Tile_Plane[1].line_offsets[0], Tile_Plane[2].line_offsets[0], Tile_Plane[2].plane_offset,
                        Registers[REG_FRAME_COUNTER]});
    });
    ASSERT_GT(seen.size(), 40u);
    std::set<int32_t> mountains;
    for (size_t i = 1; i < seen.size(); i++) {
        // The camera stands still (no key is held): the ground keeps its offsets.
        EXPECT_EQ(seen[i].ground_line, seen[0].ground_line) << i;
        EXPECT_EQ(seen[i].ground_cross, seen[0].ground_cross) << i;
        mountains.insert(seen[i].mountains);
    }
    // The sway: at most 4 pixels either way of the still offset, and several places in a swing.
    EXPECT_GE(mountains.size(), 5u);
    EXPECT_LE(*mountains.rbegin() - *mountains.begin(), 8);
    EXPECT_NE(seen[seen.size() - 1].mountains, seen[seen.size() - 17].mountains)
        << "a quarter swing apart, the mountains stand elsewhere";
}

} // namespace

// The demo's run (zone 0, act 2) headless: the marble, its own character from "chars", rolls over
// the slope, off the ledge and round the loop with Right held, jumps with Space and lands again,
// and the camera follows it.
#include "base/base.h"
#include "base/frontend.h"
#include "brask/brask.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/script.h"
#include "game_copy.h"
#include "warped_run.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint8_t RUN_KEY_RIGHT = 77, RUN_KEY_SPACE = 57, RUN_KEY_LEFT = 75;

std::vector<RunFrame> Run_The_Run(int frames, const std::map<int, std::vector<uint8_t>> &keys,
                                  const std::function<void()> &each_frame = {})
{
    return Run_Warped(DEMO_GAME, 0, 2, frames, keys, each_frame);
}

// The path modes in the order they came, each run of equal ones once.
std::vector<int32_t> Path_Modes(const std::vector<RunFrame> &seen)
{
    std::vector<int32_t> modes;
    for (const RunFrame &f : seen)
        if (modes.empty() || modes.back() != f.path_mode)
            modes.push_back(f.path_mode);
    return modes;
}

// The run with the marble dropped at (x, y), at rest, in the act's first frame; `watch` looks at
// each frame just after it ran.
std::vector<RunFrame> Run_Dropped(int frames, int32_t x, int32_t y, const std::function<void()> &watch)
{
    bool dropped = false;
    return Run_Warped(DEMO_GAME, 0, 2, frames, {}, [&] {
        watch();
        if (!dropped) {
            dropped = true;
            int32_t *v = Players[0].Vars;
            v[Player_X_Pos] = x;
            v[Player_Y_Pos] = y;
            v[Player_On_Path] = 0;
            v[Player_X_Vel] = v[Player_Y_Vel] = v[Player_Path_Vel] = 0;
        }
    });
}

// A value of the live object of the type (the last one in the table), INT32_MIN without one.
int32_t Object_Value(int32_t type, uint32_t index)
{
    int32_t value = INT32_MIN;
    for (ObjectRecord *o : Object)
        if (o && o->Values && o->Values[ObjValue_Type] == type)
            value = o->Values[index];
    return value;
}

std::map<int, std::vector<uint8_t>> Held_From(int first, int last, uint8_t key)
{
    std::map<int, std::vector<uint8_t>> keys;
    for (int frame = first; frame <= last; frame++)
        keys[frame].push_back(key);
    return keys;
}

// The demo's register ViewEvents (the eleventh of vars.lst): the runs of the camera events' function.
constexpr uint32_t REG_VIEW_EVENT_RUNS = NUM_RESERVED_REGISTERS + 10;

// The act starts with the view outside its camera event (kind 0, from x 400); the view scrolls into
// it behind the marble, and in the frame it first stands there the event's function runs, once.
TEST(DemoRun, TheViewScrollingIntoACameraEventRunsItsFunctionThere)
{
    std::vector<int32_t> runs;
    std::vector<std::string> newest;
    const std::vector<RunFrame> seen = Run_The_Run(300, Held_From(40, 300, RUN_KEY_RIGHT), [&] {
        runs.push_back(Registers[REG_VIEW_EVENT_RUNS]);
        newest.emplace_back(MessageStrings[MESSAGE_LINES - 1]);
    });
    ASSERT_EQ(runs.size(), seen.size());
    EXPECT_EQ(seen.front().view_x, 0);
    const auto inside = std::find_if(seen.begin(), seen.end(), [](const RunFrame &f) { return f.view_x >= 400; });
    ASSERT_NE(inside, seen.end()) << "the view reaches the event";
    const size_t entered = size_t(inside - seen.begin());
    ASSERT_GT(entered, 10u) << "well after the act started";
    for (size_t i = 0; i < seen.size(); i++)
        ASSERT_EQ(runs[i], i < entered ? 0 : 1) << "frame " << i << ", view at " << seen[i].view_x;
    EXPECT_EQ(newest[entered], "THE VIEW ENTERED A BOUNDARY EVENT");
    EXPECT_NE(newest[entered - 1], "THE VIEW ENTERED A BOUNDARY EVENT");
}

// Right held: up the slope, off the ledge (64 pixels down, landing on the ground again), round the
// loop (feet down, right, up, left and down again) and on to the wall at the right end; the view
// registers follow it to the level's right edge.
TEST(DemoRun, RightRunsOverTheSlopeOffTheLedgeAndRoundTheLoop)
{
    const std::vector<RunFrame> seen = Run_The_Run(450, Held_From(40, 450, RUN_KEY_RIGHT));
    ASSERT_GT(seen.size(), 300u);
    EXPECT_EQ(Path_Modes(seen), (std::vector<int32_t>{0, 1, 2, 3, 0}));

    // On the plateau (its top row 176) after the slope.
    const auto plateau = std::find_if(seen.begin(), seen.end(), [](const RunFrame &f) { return f.x > 250; });
    ASSERT_NE(plateau, seen.end());
    EXPECT_EQ(plateau->y, 176 - 7);
    EXPECT_NE(plateau->on_path, 0);
    // Off the ledge (its edge at x 328) into the air, then on the ground again beyond it.
    const auto off = std::find_if(plateau, seen.end(), [](const RunFrame &f) { return f.on_path == 0; });
    ASSERT_NE(off, seen.end());
    EXPECT_GT(off->x, 328);
    EXPECT_EQ(off->movement_mode, 1) << "the air mode";
    const auto landed = std::find_if(off, seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    ASSERT_NE(landed, seen.end());
    EXPECT_LT(landed->x, 640);
    EXPECT_EQ(landed->y, 240 - 7);
    // Upside down at the top of the loop (its inner top row 160).
    const auto top = std::find_if(seen.begin(), seen.end(), [](const RunFrame &f) { return f.path_mode == 2; });
    ASSERT_NE(top, seen.end());
    EXPECT_LT(top->y, 180);

    // The view follows: never back, its window kept, and at the level's right edge in the end.
    for (size_t i = 1; i < seen.size(); i++) {
        EXPECT_GE(seen[i].view_x, seen[i - 1].view_x) << i;
        if (seen[i].view_x > 0 && seen[i].view_x < 960) {
            EXPECT_GE(seen[i].x - seen[i].view_x, 120 - 16) << i;
            EXPECT_LE(seen[i].x - seen[i].view_x, 184 + 16) << i;
        }
    }
    EXPECT_EQ(seen.back().view_x, 1280 - 320);
    EXPECT_EQ(seen.back().x, 1280 - 16 - 8 + 1) << "against the wall at the right end";
    const auto highest = std::min_element(seen.begin(), seen.end(),
                                          [](const RunFrame &a, const RunFrame &b) { return a.view_y < b.view_y; });
    EXPECT_LT(highest->view_y, seen.front().view_y) << "the view rose with the marble";
}

// Past the loop the platform (a tiled object 8 pixels high, x 952 to 1047; a lift, resting while
// the marble crosses): the marble climbs onto it and rides it (its path is the object's handle,
// negative), then drops off its end onto the ground again.
TEST(DemoRun, TheMarbleRollsOverTheTiledPlatform)
{
    const std::vector<RunFrame> seen = Run_The_Run(450, Held_From(40, 450, RUN_KEY_RIGHT));
    const auto on = std::find_if(seen.begin(), seen.end(), [](const RunFrame &f) { return f.on_path < 0; });
    ASSERT_NE(on, seen.end()) << "the marble never rode the platform";
    EXPECT_GT(on->x, 900);
    EXPECT_LT(on->x, 952);
    const auto off = std::find_if(on, seen.end(), [](const RunFrame &f) { return f.on_path >= 0; });
    ASSERT_NE(off, seen.end());
    for (auto f = on; f != off; ++f) {
        EXPECT_EQ(f->y, 232 - 7) << "its feet on the platform's top row, at x " << f->x;
        EXPECT_EQ(f->on_path, on->on_path) << "one handle all the way";
        EXPECT_EQ(f->path_mode, 0);
    }
    EXPECT_EQ(off->on_path, 0) << "off its end into the air";
    EXPECT_GT(off->x, 1047);
    const auto down = std::find_if(off, seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    ASSERT_NE(down, seen.end());
    EXPECT_EQ(down->y, 240 - 7) << "on the ground again";
    EXPECT_GT(down->on_path, 0);
}

// The three gems on the flat ground before the slope: rolling right the marble collects each once
// (the gems die, its first game variable counts 3); standing still it collects none.
TEST(DemoRun, TheMarbleCollectsTheGemsOnItsWay)
{
    constexpr int32_t GEM_TYPE = 5;   // the sixth entry of objects/types.lst
    const auto gems = [] {
        int live = 0;
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            live += Object[i]->Values[ObjValue_Type] == GEM_TYPE;
        return live;
    };
    int most = 0;
    Run_The_Run(39, {}, [&] { most = std::max(most, gems()); });
    EXPECT_EQ(most, 3);
    EXPECT_EQ(gems(), 3) << "the marble waits before the first";
    EXPECT_EQ(Players[0].Vars[NUM_BUILTIN_PLAYER_VARS], 0);

    std::vector<int32_t> counts;
    Run_The_Run(120, Held_From(40, 120, RUN_KEY_RIGHT),
                [&] { counts.push_back(Players[0].Vars[NUM_BUILTIN_PLAYER_VARS]); });
    EXPECT_EQ(gems(), 0);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 3);
    // One at a time, each once.
    std::vector<int32_t> steps;
    for (int32_t c : counts)
        if (steps.empty() || steps.back() != c)
            steps.push_back(c);
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3}));
}

// Space on the flat ground: off the path and up, then down onto the ground again.
TEST(DemoRun, SpaceJumpsAndTheMarbleLandsAgain)
{
    std::map<int, std::vector<uint8_t>> keys = Held_From(40, 120, RUN_KEY_RIGHT);
    keys[50].push_back(RUN_KEY_SPACE);
    const std::vector<RunFrame> seen = Run_The_Run(120, keys);
    // The marble starts in the air and comes down first.
    const auto down = std::find_if(seen.begin(), seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    const auto jump = std::find_if(down, seen.end(), [](const RunFrame &f) { return f.on_path == 0; });
    ASSERT_NE(jump, seen.end());
    EXPECT_EQ(jump->movement_mode, 1);
    const auto landed = std::find_if(jump, seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    ASSERT_NE(landed, seen.end());
    const auto peak = std::min_element(jump, landed, [](const RunFrame &a, const RunFrame &b) { return a.y < b.y; });
    EXPECT_LT(peak->y, 233 - 32) << "at least 32 pixels up";
    EXPECT_EQ(landed->y, 233);
    EXPECT_GT(landed->x, jump->x) << "on along the way it rolled";
    ASSERT_LT(landed + 1, seen.end());
    EXPECT_EQ((landed + 1)->movement_mode, 0) << "the ground mode";
}

// Left held from where the marble lands (x 40): it rolls onto the springs in the ground (x 24 to 39,
// a tile whose flags byte is 1), which its ground function reads under its feet with a tile query
// once the mover has stepped onto them; from the next frame on it is off the path, in the air mode
// and going up.
TEST(DemoRun, ASpringInTheGroundThrowsTheMarbleUp)
{
    std::vector<int32_t> y_vel;
    const std::vector<RunFrame> seen = Run_Warped(DEMO_GAME, 0, 2, 120, Held_From(40, 120, RUN_KEY_LEFT),
                                                  [&y_vel] { y_vel.push_back(Players[0].Vars[Player_Y_Vel]); });
    ASSERT_EQ(y_vel.size(), seen.size());
    size_t onto = 0;
    while (onto < seen.size() && !(seen[onto].x >= 24 && seen[onto].x <= 39))
        onto++;
    ASSERT_LT(onto + 1, seen.size()) << "the marble never reached a spring";
    ASSERT_GT(onto, 0u);
    EXPECT_EQ(seen[onto - 1].x, 40) << "it rolled there on the ground";
    EXPECT_EQ(seen[onto - 1].y, 233);
    EXPECT_GT(seen[onto - 1].on_path, 0);
    for (size_t f = 0; f < onto; f++)
        if (seen[f].on_path > 0) {
            EXPECT_GE(y_vel[f], 0) << "thrown up before the spring, in frame " << f;
        }
    const RunFrame &next = seen[onto + 1];
    EXPECT_LT(y_vel[onto + 1], 0);
    EXPECT_EQ(next.on_path, 0);
    EXPECT_EQ(next.movement_mode, 1) << "the air mode";
    EXPECT_LT(next.y, 233) << "on the way up";
}

// The act places the marble with instruction 826: slid down from (40, 200) onto the ground (its
// feet row, 7 below its position, on the ground's top row 240), the camera centred on it. With
// Right held it rolls up onto the plateau (its top row 176) and into the spring there (the
// spring's bound spans x 258 to 269), whose collision script, once the marble's left edge is
// inside that bound, shoves it 24 pixels on to the right through its mover, on the plateau.
TEST(DemoRun, TheMarbleIsPlacedOnTheGroundAndTheSpringShovesItOn)
{
    std::vector<std::pair<int32_t, int32_t>> camera;
    const std::vector<RunFrame> seen =
        Run_Warped(DEMO_GAME, 0, 2, 120, Held_From(10, 120, RUN_KEY_RIGHT),
                   [&camera] { camera.emplace_back(Players[0].Vars[Player_VPX], Players[0].Vars[Player_VPY]); });
    ASSERT_GT(seen.size(), 60u);
    EXPECT_EQ(seen[0].x, 40);
    EXPECT_EQ(seen[0].y, 240 - 7) << "standing on the ground from the first frame";
    EXPECT_EQ(camera[0].first, 40 - 320 / 2);
    EXPECT_EQ(camera[0].second, 240 - 7 - 240 / 2);

    // The marble rolls at most 4 pixels a frame here: a step of more is the shove.
    size_t shoved = 1;
    while (shoved < seen.size() && seen[shoved].x - seen[shoved - 1].x <= 8)
        shoved++;
    ASSERT_LT(shoved, seen.size()) << "the spring never shoved the marble";
    const RunFrame &before = seen[shoved - 1], &after = seen[shoved];
    EXPECT_GE(before.x + 8, 258) << "it reached the spring";
    EXPECT_LE(before.x - 8, 269);
    EXPECT_GE(after.x - before.x, 24) << "shoved 24 pixels, plus its own roll that frame";
    EXPECT_LE(after.x - before.x, 24 + 2 * 4);
    EXPECT_EQ(before.y, 176 - 7) << "on the plateau";
    EXPECT_EQ(after.y, 176 - 7);
    for (size_t i = 1; i <= shoved; i++)
        EXPECT_NE(seen[i].on_path, 0) << i;
    for (size_t i = shoved + 1; i < seen.size(); i++)
        EXPECT_LE(seen[i].x - seen[i - 1].x, 8) << "shoved once only, in frame " << i;
}

// The sliding wall on its ledge in the sky (the ledge x 100 to 195, its top row 128; the wall 8
// pixels wide, from x 100, sliding 1.5 pixels a frame to x 172 and back every 48 frames): the
// marble, dropped onto the ledge in the act's first frame, stands until the wall reaches it, is
// pushed along by the wall's own motion (its left edge on the wall's right column), and stays where
// the wall turned back.
TEST(DemoRun, TheSlidingWallPushesTheStandingMarble)
{
    constexpr int32_t SLIDER_TYPE = 6;   // objects/types.lst
    std::vector<int32_t> wall_x;
    const std::vector<RunFrame> seen =
        Run_Dropped(130, 150, 100, [&] { wall_x.push_back(Object_Value(SLIDER_TYPE, ObjValue_X_Pos)); });
    ASSERT_EQ(wall_x.size(), seen.size());
    ASSERT_GT(seen.size(), 100u);
    ASSERT_NE(wall_x[0], INT32_MIN) << "no sliding wall in the run";
    const auto landed = std::find_if(seen.begin() + 1, seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    ASSERT_NE(landed, seen.end());
    EXPECT_EQ(landed->y, 128 - 7) << "on the ledge";
    EXPECT_LT(landed->on_path, 0) << "riding the ledge (an object's handle)";
    size_t first_push = 0, last_push = 0;
    for (size_t i = size_t(landed - seen.begin()) + 1; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].y, 128 - 7) << "on the ledge all the time";
        EXPECT_GE(seen[i].x - 8, wall_x[i] + 3) << "never inside the wall";
        if (seen[i].x != seen[i - 1].x) {
            EXPECT_EQ(seen[i].x - 8, wall_x[i] + 3) << "pushed by the wall's own motion";
            EXPECT_GT(seen[i].x, seen[i - 1].x);
            first_push = first_push ? first_push : i;
            last_push = i;
        }
    }
    ASSERT_NE(first_push, 0u) << "the wall never pushed the marble";
    EXPECT_EQ(seen[first_push - 1].x, 150) << "it stood until the wall came";
    EXPECT_EQ(seen.back().x, 172 + 7 + 8) << "left where the wall turned back";
    EXPECT_LT(wall_x.back(), wall_x[last_push]) << "the wall slid back";
}

// The lift past the loop (the platform, x 952 to 1047, rising 24 pixels a pixel a frame and coming
// down again on a cycle of 160 frames) and the crate in the sky left of it (its right column from
// x 943, sliding 80 pixels to the right and back, 4 a frame, while the lift waits at the top): the
// marble, dropped onto the lift in the act's first frame, rides it up and down, its feet on the
// lift's top row in every frame, and at the top the crate's own motion pushes it to the right (its
// left edge on the crate's right column). Neither the marble's speed nor a key moves it.
TEST(DemoRun, TheLiftCarriesTheMarbleAndTheCratePushesIt)
{
    constexpr int32_t LIFT_TYPE = 7, CRATE_TYPE = 8;   // objects/types.lst
    std::vector<int32_t> lift_top, crate_right;   // the positions first, then the edges
    const std::vector<RunFrame> seen = Run_Dropped(165, 1000, 200, [&] {
        lift_top.push_back(Object_Value(LIFT_TYPE, ObjValue_Y_Pos));
        crate_right.push_back(Object_Value(CRATE_TYPE, ObjValue_X_Pos));
    });
    ASSERT_EQ(lift_top.size(), seen.size());
    ASSERT_GT(seen.size(), 145u);
    ASSERT_EQ(std::count(lift_top.begin(), lift_top.end(), INT32_MIN), 0) << "no lift in the run";
    ASSERT_EQ(std::count(crate_right.begin(), crate_right.end(), INT32_MIN), 0) << "no crate in the run";
    for (size_t i = 0; i < seen.size(); i++) {
        lift_top[i] -= 4;
        crate_right[i] += 7;
    }
    const auto landed = std::find_if(seen.begin() + 1, seen.end(), [](const RunFrame &f) { return f.on_path != 0; });
    ASSERT_NE(landed, seen.end());
    EXPECT_LT(landed->on_path, 0) << "riding the lift (an object's handle)";
    int moves = 0, pushes = 0;
    for (size_t i = size_t(landed - seen.begin()); i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].y, lift_top[i] - 7) << "its feet on the lift's top row";
        EXPECT_EQ(seen[i].on_path, landed->on_path);
        if (lift_top[i] != lift_top[i - 1]) {
            moves++;
            EXPECT_EQ(seen[i].x, seen[i - 1].x) << "carried straight up or down";
        }
        if (seen[i].x != seen[i - 1].x) {
            pushes++;
            EXPECT_EQ(seen[i].x - 8, crate_right[i]) << "pushed by the crate's own motion";
            EXPECT_EQ(seen[i].y, 232 - 24 - 7) << "at the lift's top";
        }
    }
    EXPECT_EQ(moves, 24 + 24) << "the lift went up and came down with the marble on it";
    EXPECT_EQ(*std::min_element(lift_top.begin(), lift_top.end()), 232 - 24);
    EXPECT_GT(pushes, 0) << "the crate never pushed the marble";
    EXPECT_EQ(seen.back().x, 936 + 80 + 7 + 8) << "left where the crate turned back";
    EXPECT_EQ(seen.back().y, 232 - 7) << "on the lift, back at rest";
}

} // namespace

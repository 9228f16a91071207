/*
 * Drives Check_Boundary_Events over rectangular events, each with a trigger kind, a list of game
 * function indices and one repeat byte per function. BoundaryWorld gives both players a one-frame
 * animation and installs game functions that push markers onto Runs. Check makes a player current,
 * runs one check and drains the markers, so each expectation lists the functions in the order they
 * ran. The tests cover re-firing, repeat marks, aborts, each trigger's edges, the world box taken
 * from the frame, a reload ending the check, and which player is used.
 */
#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/handlers.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Shared by every recording handler, and emptied by Seen and by each new BoundaryWorld.
std::vector<std::string> Runs;

// Records its marker (word 1), with the player current while it runs.
constexpr int32_t TRACE = 1000;
void Trace_Run()
{
    Runs.push_back(std::to_string(ThisFunc[1]));
}

// What reloading the act does to the events: the list is replaced by one of its own.
constexpr int32_t RELOAD_ACT = 1523;
void Replace_Events()
{
    Runs.push_back("reload");
    uint16_t funcs[1] = {0};
    uint8_t repeat[1] = {0};
    // One event over 0..10 both ways, of kind 1, running function 0 with repeat byte 0, so it runs
    // every time.
    const BoundaryEventRecord fresh{0, 0, 10, 10, 1, 1, funcs, repeat};
    Set_Boundary_Events(&fresh, 1);
}

std::string Seen()
{
    std::string text;
    for (const std::string &run : Runs)
        text += (text.empty() ? "" : " ") + run;
    Runs.clear();
    return text;
}

struct Event {
    int32_t left, top, right, bottom;
    uint8_t trigger;
    std::vector<uint16_t> funcs;
    std::vector<uint8_t> repeat;
};

// Two players with one frame each (box -10..10 across, -20..20 down; mirrored -12..8 and -18..22)
// shown by a one-slot animation; game functions 0-3 record their markers 0-3, function 4 runs
// 0, aborts the event and would run 5, function 5 reloads the act.
struct BoundaryWorld {
    ScriptWorld world{0};
    HandBuiltRun run{{{TRACE, Trace_Run}, {RELOAD_ACT, Replace_Events}}};
    std::array<SpriteFrame, 1> frames{};

    BoundaryWorld()
    {
        Runs.clear();
        for (int32_t f = 0; f < 4; f++)
            run.functions.Add("f" + std::to_string(f), {{TRACE, f}});
        // Instruction 846 ends the function early: the abort tests expect marker 4 and never
        // marker 5.
        run.functions.Add("abort", {{TRACE, 4}, {846}, {TRACE, 5}});
        run.functions.Add("reload", {{RELOAD_ACT}});
        run.functions.Attach(GameFuncStruct, run.handlers.data());
        // Main_Bound holds left, right, top and bottom, so at (100, 200) the plain box is 90..110
        // across and 180..220 down.
        frames[0].Main_Bound[0] = -10;
        frames[0].Main_Bound[1] = 10;
        frames[0].Main_Bound[2] = -20;
        frames[0].Main_Bound[3] = 20;
        frames[0].Main_Bound_Mirrored[0] = -12;
        frames[0].Main_Bound_Mirrored[1] = 8;
        frames[0].Main_Bound_Mirrored[2] = -18;
        frames[0].Main_Bound_Mirrored[3] = 22;
        for (uint32_t p = 0; p < 2; p++) {
            PlayerSlot &slot = Players[p];
            slot.Frames = frames.data();
            slot.Num_Frames = 1;
            // Ani_ResizeFuncStruct is called while Curr_Animation points at this player's
            // animation, which then gets one free slot showing frame 0.
            Curr_Animation = &slot.Ani_Scripts;
            Ani_ResizeFuncStruct(1);
            slot.Ani_Scripts.SlotFunctions[0] = FREE_SLOT;
            slot.Ani_Scripts.Frames[0] = 0;
            slot.Vars[Player_Curr_Boundary] = -1;
        }
        Curr_Animation = nullptr;
    }

    ~BoundaryWorld()
    {
        // Players outlives the fixture, so its pointers into frames are cleared before frames
        // goes.
        for (PlayerSlot &slot : Players)
            slot.Frames = nullptr, slot.Num_Frames = 0;
    }

    static void Events(const std::vector<Event> &events)
    {
        std::vector<BoundaryEventRecord> records;
        for (const Event &e : events)
            records.push_back({e.left, e.top, e.right, e.bottom, e.trigger, uint16_t(e.funcs.size()),
                               const_cast<uint16_t *>(e.funcs.data()), const_cast<uint8_t *>(e.repeat.data())});
        Set_Boundary_Events(records.data(), uint16_t(records.size()));
    }

    static void Place(uint32_t p, int32_t x, int32_t y)
    {
        Players[p].Vars[Player_X_Pos] = x;
        Players[p].Vars[Player_Y_Pos] = y;
    }

    // The functions one check of player p runs.
    static std::string Check(uint32_t p)
    {
        Make_Player_Current(p);
        Check_Boundary_Events();
        return Seen();
    }
};

TEST(BoundaryEvents, AnEventFiresOnceUntilAnotherFires)
{
    BoundaryWorld w;
    w.Events({{0, 0, 100, 100, 1, {0}, {0}}, {200, 0, 300, 100, 1, {1}, {0}}});
    w.Place(0, 50, 50);
    EXPECT_EQ(w.Check(0), "0");
    EXPECT_EQ(w.Check(0), "");
    // The last fired event is kept as its index; with repeat byte 0 it runs again once another
    // event has fired in between.
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], 0);
    w.Place(0, 250, 50);
    EXPECT_EQ(w.Check(0), "1");
    w.Place(0, 50, 50);
    EXPECT_EQ(w.Check(0), "0");
    // The other player keeps its own last event.
    w.Place(1, 50, 50);
    EXPECT_EQ(w.Check(1), "0");
}

TEST(BoundaryEvents, TwoOverlappingEventsAlternate)
{
    BoundaryWorld w;
    w.Events({{0, 0, 100, 100, 1, {0}, {0}}, {50, 50, 150, 150, 1, {1}, {0}}});
    w.Place(0, 75, 75);
    // With no last event both fire, leaving event 1 last. After that, each check runs only the
    // event that was not last when the check began, so the two take turns.
    EXPECT_EQ(w.Check(0), "0 1");
    EXPECT_EQ(w.Check(0), "0");
    EXPECT_EQ(w.Check(0), "1");
    EXPECT_EQ(w.Check(0), "0");
}

TEST(BoundaryEvents, OnceMarksAreKeptPerPlayerOrForAllAndStopTheList)
{
    BoundaryWorld w;
    // Once per player, once for all, every time.
    w.Events({{0, 0, 100, 100, 3, {0, 1, 2}, {2, 1, 0}}});
    EXPECT_EQ(w.Check(0), "0 1 2");
    // Marks are ORed into the repeat byte. Once per player adds 0x10 for player 0 (2 becomes 0x12)
    // and 0x20 for player 1 (0x32). Once for all adds 0xF0 (1 becomes 0xF1). Every time adds
    // nothing.
    EXPECT_EQ(BoundaryEvent[0].repeat[0], 0x12);
    EXPECT_EQ(BoundaryEvent[0].repeat[1], 0xF1);
    EXPECT_EQ(BoundaryEvent[0].repeat[2], 0);
    // Player 1 runs the once-per-player function, then stops at the one that ran for all.
    EXPECT_EQ(w.Check(1), "0");
    EXPECT_EQ(BoundaryEvent[0].repeat[0], 0x32);
    // Player 0 stops at the first function now, the every-time one after it included.
    Players[0].Vars[Player_Curr_Boundary] = -1;
    EXPECT_EQ(w.Check(0), "");
    // A list that stops still counts as the event firing, so the last event is set even though
    // nothing ran.
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], 0);
}

TEST(BoundaryEvents, AnAbortedEventFiresAgainAndItsLaterFunctionsStillRun)
{
    BoundaryWorld w;
    w.Events({{0, 0, 100, 100, 3, {0, 4, 1}, {0, 1, 1}}});
    EXPECT_EQ(w.Check(0), "0 4 1");
    // An aborted event marks nothing, even the functions that ran after the abort, and sets no
    // last event, so the next check fires it again.
    EXPECT_EQ(BoundaryEvent[0].repeat[1], 1);
    EXPECT_EQ(BoundaryEvent[0].repeat[2], 1);
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], -1);
    EXPECT_EQ(w.Check(0), "0 4 1");
    // The flag is cleared for the next event.
    w.Events({{0, 0, 100, 100, 3, {4}, {0}}, {0, 0, 100, 100, 3, {2}, {1}}});
    EXPECT_EQ(w.Check(0), "4 2");
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], 1);
    EXPECT_EQ(BoundaryEvent[1].repeat[0], 0xF1);
}

TEST(BoundaryEvents, EachKindTestsItsOwnPlaceWithItsOwnEdges)
{
    struct Case {
        const char *name;
        uint8_t trigger;
        int32_t x, y;
        bool fires;
    };
    // The event covers 0..100 across and 0..200 down; the view of player 0 is at (x + 1000, y).
    const Case cases[] = {
        {"position inside", 1, 0, 0, true},          {"position at the right edge", 1, 100, 50, false},
        {"position at the bottom edge", 1, 50, 200, false}, {"position left of it", 1, -1, 50, false},
        {"box touching the right edge", 2, 110, 50, true}, {"box past the right edge", 2, 111, 50, false},
        {"box touching the bottom edge", 2, 50, 220, true}, {"box past the bottom edge", 2, 50, 221, false},
        {"box touching the left edge", 2, -10, 50, true},  {"view inside", 0, -1000, 199, true},
        {"view at the right edge", 0, -900, 0, false},     {"other kinds always", 7, 5000, 5000, true},
    };
    // Kind 1 tests the position with the right and bottom edges left out. Kind 2 tests the world
    // box, -10..10 and -20..20 around the position, and counts touching: x 110 puts its left at
    // 100 and fires, while 111 does not. Kind 0 tests the view position. Other kinds fire
    // anywhere.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoundaryWorld w;
        w.Events({{0, 0, 100, 200, c.trigger, {0}, {0}}});
        w.Place(0, c.x, c.y);
        Registers[REG_VIEW_X_P0] = c.x + 1000;
        Registers[REG_VIEW_Y_P0] = c.y;
        Registers[REG_VIEW_X_P0 + 1] = Registers[REG_VIEW_Y_P0 + 1] = 50;
        EXPECT_EQ(w.Check(0), c.fires ? "0" : "");
    }
}

TEST(BoundaryEvents, TheWorldBoxFollowsTheFrameTurnedOnAWall)
{
    struct Case {
        const char *name;
        int32_t x_dir, y_dir, flags, path_mode;
        std::array<int32_t, 4> box; // left, right, top, bottom
    };
    // Mirroring takes left and right from Main_Bound_Mirrored, and flipping takes top and bottom
    // from it. With flag 0x400 and path mode 1 or 3 the axes swap, giving 80..120 across from
    // -20..20 and 190..210 down from -10..10; mirrored on mode 3, the across span comes from
    // -18..22. Path mode 2 keeps the plain box.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, {90, 110, 180, 220}},
        {"mirrored", 1, 0, 0, 0, {88, 108, 180, 220}},
        {"flipped", 0, 1, 0, 0, {90, 110, 182, 222}},
        {"turned on a wall", 0, 0, 0x400, 1, {80, 120, 190, 210}},
        {"turned, other wall, mirrored", 1, 0, 0x400, 3, {82, 122, 190, 210}},
        {"flag off the walls", 0, 0, 0x400, 2, {90, 110, 180, 220}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoundaryWorld w;
        w.Place(0, 100, 200);
        int32_t *vars = Players[0].Vars;
        vars[Player_X_Dir] = c.x_dir;
        vars[Player_Y_Dir] = c.y_dir;
        vars[Player_Flags] = c.flags;
        vars[Player_Path_Mode] = c.path_mode;
        w.Check(0);
        const PlayerSlot &slot = Players[0];
        EXPECT_EQ((std::array<int32_t, 4>{slot.World_Left, slot.World_Right, slot.World_Top, slot.World_Bottom}),
                  c.box);
    }
    // Without a frame to show the box stays as it was.
    BoundaryWorld w;
    w.Place(0, 100, 200);
    w.Check(0);
    // Frame 1 is past Num_Frames and -1 is negative, so in both cases the move to (5000, 5000)
    // leaves World_Left at 90.
    for (int16_t frame : {1, -1}) {
        Players[0].Ani_Scripts.Frames[0] = frame;
        w.Place(0, 5000, 5000);
        w.Check(0);
        EXPECT_EQ(Players[0].World_Left, 90) << frame;
    }
    Players[0].Frames = nullptr;
    w.Check(0);
    EXPECT_EQ(Players[0].World_Top, 180);
}

TEST(BoundaryEvents, AFunctionThatReloadsTheActEndsTheCheck)
{
    BoundaryWorld w;
    // Function 5 reloads first, so neither function 0 after it nor the old second event runs.
    w.Events({{0, 0, 100, 100, 3, {5, 0}, {1, 1}}, {0, 0, 100, 100, 3, {1}, {0}}});
    EXPECT_EQ(w.Check(0), "reload");
    ASSERT_EQ(NumBoundaryEvents, 1);
    // Only the reloaded event remains, and the player is left with no last event.
    EXPECT_EQ(BoundaryEvent[0].repeat[0], 0);
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], -1);
}

TEST(BoundaryEvents, ThePlayerIsTheOneCurrentOnEntry)
{
    BoundaryWorld w;
    w.Events({{0, 0, 100, 100, 3, {0, 1}, {2, 0}}});
    // Function 0 of the list is made to switch to player 1 while it runs.
    w.run.handlers[TRACE] = [] {
        Trace_Run();
        Make_Player_Current(1);
    };
    EXPECT_EQ(w.Check(0), "0 1");
    // Marks still go to player 0, the player current on entry, even though the handler made player
    // 1 current.
    EXPECT_EQ(BoundaryEvent[0].repeat[0], 0x12);
    EXPECT_EQ(Players[0].Vars[Player_Curr_Boundary], 0);
    EXPECT_EQ(Players[1].Vars[Player_Curr_Boundary], -1);
    // No current player: nothing is tested.
    CurrPlayer_Ptr = nullptr;
    Check_Boundary_Events();
    EXPECT_EQ(Seen(), "");
}

} // namespace

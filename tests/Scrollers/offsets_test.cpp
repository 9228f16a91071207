#include "Scrollers/Scrollers.h"
#include "game_fixture.h"
#include "handbuilt.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the game registers; these tests look at the tables, not at any plane's offsets.
class Tables : public ::testing::Test, protected GameRegisters {};

// One table entry to check: the camera and displacement are written to both axes, then the
// counter, the table index and the value expected there on each axis.
struct TableCase {
    int32_t camera, displacement, counter;
    int index;
    int32_t expected;
};

TEST_F(Tables, SpeedIndicesScaleTheCameraAndTheAutoScroll)
{
    // Worked rows: index 32 gives 1000 * 32 >> 6 = 500; index 160 with counter 50 gives (1000 +
    // 50) * 32 >> 6 = 525; -100 * 1 >> 6 is -1.5625, floored to -2.
    const TableCase cases[] = {
        {1000, 0, 50, 0, 0},      {1000, 0, 50, 32, 500},   {1000, 0, 50, 64, 1000},
        {1000, 0, 50, 127, 1984}, {1000, 0, 50, 128, 2000}, {1000, 0, 50, 160, 525},
        {1000, 0, 50, 192, 1050}, {1000, 0, 50, 255, 2100},
        // Floored, not truncated toward 0.
        {-100, 0, 0, 32, -50},    {-100, 0, 0, 1, -2},
        // The displacement moves the camera for the tables.
        {900, 100, 50, 64, 1000}, {900, 100, 50, 192, 1050},
        // The product is a 32-bit one: 2^30 * 4 wraps to 0 before the shift.
        {1 << 30, 0, 0, 4, 0},    {1 << 30, 0, 0, 128, INT32_MIN},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " + " << c.displacement
                                        << ", counter " << c.counter << ", index " << c.index);
        // Each case runs once per view, since REG_CURRENT_PLAYER picks which displacement
        // register, P0 + view, is added to the camera.
        for (int32_t view : {0, 1}) {
            // Clearing first leaves the other view's displacement register at 0 in each run.
            registers.assign(registers.size(), 0);
            Registers[REG_CURRENT_PLAYER] = view;
            Registers[REG_CAMERA_X] = c.camera;
            Registers[REG_PLANE_OFFSET_X_P0 + view] = c.displacement;
            Registers[REG_CAMERA_Y] = c.camera;
            Registers[REG_PLANE_OFFSET_Y_P0 + view] = c.displacement;
            bgautoscroll = c.counter;
            Get_Plane_Offsets();
            EXPECT_EQ(bgvpx[c.index], c.expected) << "view " << view;
            EXPECT_EQ(bgvpy[c.index], c.expected) << "view " << view;
        }
    }
}

TEST_F(Tables, EachAxisReadsItsOwnCameraAndTheViewsDisplacement)
{
    Registers[REG_CURRENT_PLAYER] = 1;
    Registers[REG_CAMERA_X] = 640;
    Registers[REG_CAMERA_Y] = 320;
    Registers[REG_PLANE_OFFSET_X_P0] = 5000; // view 0's: not read for view 1
    Registers[REG_PLANE_OFFSET_Y_P0] = 5000;
    Registers[REG_PLANE_OFFSET_X_P1] = 64;
    Registers[REG_PLANE_OFFSET_Y_P1] = -64;
    // View 1 adds P1's displacement: 640 + 64 = 704 and 320 - 64 = 256 at index 64, which keeps
    // them whole; index 32 halves them to 352 and 128.
    Get_Plane_Offsets();
    EXPECT_EQ(bgvpx[64], 704);
    EXPECT_EQ(bgvpy[64], 256);
    EXPECT_EQ(bgvpx[32], 352);
    EXPECT_EQ(bgvpy[32], 128);

    // A register 9 past the two views reads as view 0, never as a register beyond them.
    Registers[REG_CURRENT_PLAYER] = 7;
    // View 7 falls back to view 0, so P0's 5000 is added: 640 + 5000 = 5640.
    Get_Plane_Offsets();
    EXPECT_EQ(bgvpx[64], 5640);
    EXPECT_EQ(bgvpy[64], 5320);
}

// A stack of planes, one of each kind 0-6, 3 x 2 tiles, visible in view 0, with line speeds
// i + 1 and cross speed 200, under a camera whose two tables differ at every index used.
class PlaneOffsets : public ::testing::Test, protected GameRegisters {
protected:
    // Every offset starts at -7, which the positive cameras never give, so a plane left unfilled
    // shows it.
    void SetUp() override
    {
        for (uint8_t kind = 0; kind <= 6; kind++) {
            LE_InsertLayer(kind, 3, 2, kind);
            TilePlane &p = Tile_Plane[kind];
            p.visible[0] = 1;
            // Kinds 4 and 5 have a line per pixel row or column, 8 x 2 = 16 and 8 x 3 = 24, as the
            // next test asserts; kind 6 has none.
            const uint32_t lines = Plane_Scroll_Lines(kind, 3, 2);
            for (uint32_t i = 0; i < lines; i++) {
                p.line_speeds[i] = uint8_t(i + 1);
                p.line_offsets[i] = -7;
            }
            p.plane_speed = 200;
            p.plane_offset = -7;
        }
        // The cameras differ, so a line reading the wrong axis shows it: speed 1 gives 100 from X
        // and 200 from Y.
        Registers[REG_CAMERA_X] = 6400;
        Registers[REG_CAMERA_Y] = 12800;
        bgautoscroll = 3;
    }
};

TEST_F(PlaneOffsets, EachKindFillsItsLinesFromItsTable)
{
    struct KindCase {
        uint8_t kind;
        uint32_t lines;
        bool columns; // line offsets from bgvpy, cross offset from bgvpx
    };
    // Kinds 3 and 5 run their lines down columns, so their lines take the Y table and their cross
    // offset the X table; the other kinds take them the other way round.
    const KindCase cases[] = {{0, 1, false}, {1, 1, false}, {2, 2, false},
                              {3, 3, true},  {4, 16, false}, {5, 24, true}};
    Get_Plane_Offsets();
    for (const KindCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        const TilePlane &p = Tile_Plane[c.kind];
        const int32_t *along = c.columns ? bgvpy : bgvpx;
        const int32_t *across = c.columns ? bgvpx : bgvpy;
        ASSERT_EQ(Plane_Scroll_Lines(c.kind, p.width, p.height), c.lines);
        for (uint32_t i = 0; i < c.lines; i++)
            EXPECT_EQ(p.line_offsets[i], along[i + 1]) << "line " << i;
        EXPECT_EQ(p.plane_offset, across[200]);
    }
    // Spot values: speed 1 is the camera / 64, speed 200 is (camera + 3) * 72 / 64.
    EXPECT_EQ(Tile_Plane[0].line_offsets[0], 100);
    // Speed 200 on the Y axis: 12803 * 72 = 921816, shifted right by 6 gives 14403.
    EXPECT_EQ(Tile_Plane[0].plane_offset, (12803 * 72) >> 6);
    EXPECT_EQ(Tile_Plane[3].line_offsets[0], 200);
    EXPECT_EQ(Tile_Plane[3].plane_offset, (6403 * 72) >> 6);
    // Kind 6 has no lines and keeps its cross offset.
    EXPECT_EQ(Tile_Plane[6].plane_offset, -7);
    // After the pass, PlanePtr, Paralax_Offset and Paralax_Speeds all read 6, the number of the
    // last plane.
    EXPECT_EQ(PlanePtr, 6);
    EXPECT_EQ(Paralax_Offset, 6);
    EXPECT_EQ(Paralax_Speeds, 6);
}

TEST_F(PlaneOffsets, OnlyPlanesVisibleInTheBankAreFilled)
{
    // Plane 4 is visible in bank 1 only, so filling it waits for the bank switch below.
    Tile_Plane[2].visible[0] = 0;
    Tile_Plane[4].visible[0] = 0;
    Tile_Plane[4].visible[1] = 1;
    Tile_Plane[6].visible[0] = 0;
    Get_Plane_Offsets();
    EXPECT_EQ(Tile_Plane[2].line_offsets[0], -7);
    EXPECT_EQ(Tile_Plane[2].plane_offset, -7);
    EXPECT_EQ(Tile_Plane[4].line_offsets[15], -7);
    EXPECT_NE(Tile_Plane[5].line_offsets[0], -7);
    // The last plane was looked at; the last visible one had its tables filled.
    EXPECT_EQ(PlanePtr, 6);
    // PlanePtr ends at the last plane looked at, 6, and Paralax_Offset at the last one filled, 5,
    // because plane 6 is hidden in bank 0.
    EXPECT_EQ(Paralax_Offset, 5);

    // The bank register chooses which visible flag counts; plane 4 is the last plane visible in
    // bank 1, so Paralax_Offset ends at 4.
    Registers[REG_PALETTE_BANK] = 1;
    Get_Plane_Offsets();
    EXPECT_NE(Tile_Plane[4].line_offsets[15], -7);
    EXPECT_EQ(Paralax_Offset, 4);
    // A bank past the two views shows nothing.
    Tile_Plane[4].line_offsets[15] = -7;
    // Bank 2 matches neither visible flag, so plane 4 keeps the -7 written back just above.
    Registers[REG_PALETTE_BANK] = 2;
    Get_Plane_Offsets();
    EXPECT_EQ(Tile_Plane[4].line_offsets[15], -7);
}

// Scroller_Plane gives a plane only for 0 <= n < Num_Tile_Planes: 0 before any insert and after
// Free_Tile_Planes, 2 and -1 with two planes, all give null.
TEST(ScrollerPlane, NumbersNotBelowTheCountGiveNoPlane)
{
    EXPECT_EQ(Scroller_Plane(0), nullptr);
    LE_InsertLayer(0, 2, 2, 0);
    LE_InsertLayer(1, 2, 2, 0);
    EXPECT_EQ(Scroller_Plane(1), &Tile_Plane[1]);
    EXPECT_EQ(Scroller_Plane(2), nullptr);
    EXPECT_EQ(Scroller_Plane(-1), nullptr);
    Free_Tile_Planes();
    EXPECT_EQ(Scroller_Plane(0), nullptr);
}

// Stand-ins for the instructions effect functions use: each records what it saw, then acts.
constexpr int32_t ADJUST_PLANE_CROSS = 1274; // plane, amount: that plane's cross offset += amount
// Instruction codes for the hand-built effect functions; an instruction's arguments follow it in
// ThisFunc[1] and ThisFunc[2].
constexpr int32_t ADJUST_OWN_CROSS = 1280;   // amount: the processed plane's cross offset += amount
constexpr int32_t REMOVE_PLANES = 1000;      // every plane freed
constexpr int32_t YIELD = 1001;

std::vector<std::string> Seen;

// PlanePtr is the plane whose effect is running, as the expected logs show, and REG_CURRENT_PLAYER
// is the view.
void Note(const char *what)
{
    Seen.push_back(std::string(what) + " plane " + std::to_string(PlanePtr) + " view " +
                   std::to_string(Registers[REG_CURRENT_PLAYER]));
}

void Adjust_Plane_Cross()
{
    Note("adjust");
    // A plane number out of range gets null from Scroller_Plane, so the adjustment is skipped.
    if (TilePlane *p = Scroller_Plane(ThisFunc[1]))
        p->plane_offset += ThisFunc[2];
}

void Adjust_Own_Cross()
{
    Note("own");
    if (TilePlane *p = Scroller_Plane(PlanePtr))
        p->plane_offset += ThisFunc[1];
}

void Remove_Planes()
{
    Note("remove");
    Free_Tile_Planes();
}

void Yield()
{
    Note("yield");
    // BreakFunction stops the function here: the ADJUST_OWN_CROSS after this instruction in the
    // yield test never runs.
    BreakFunction = 1;
}

// Three planes of kind 0 visible in view 0, run against effect functions in the screen-effect
// scheduler.
class PlaneEffects : public ::testing::Test, protected GameRegisters {
protected:
    HandBuiltRun run{{{ADJUST_PLANE_CROSS, Adjust_Plane_Cross},
                      {ADJUST_OWN_CROSS, Adjust_Own_Cross},
                      {REMOVE_PLANES, Remove_Planes},
                      {YIELD, Yield}}};

    void SetUp() override
    {
        Seen.clear();
        for (uint8_t k = 0; k < 3; k++) {
            LE_InsertLayer(k, 4, 4, 0);
            Tile_Plane[k].visible[0] = 1;
            // Speed 64 with camera Y 1000 fills each cross offset with 1000 * 64 >> 6 = 1000.
            Tile_Plane[k].plane_speed = 64;
        }
        Registers[REG_CAMERA_Y] = 1000;
    }
    // Leaves Screen_Effect_FuncStruct without this fixture's function list, which goes away with
    // the fixture.
    void TearDown() override { Screen_Effect_FuncStruct.FunctionList = nullptr; }

    void Attach() { run.functions.Attach(Screen_Effect_FuncStruct, run.handlers.data()); }
};

TEST_F(PlaneEffects, AnEffectRunsAfterItsPlaneIsFilledAndOnlyWhereItIsVisible)
{
    const uint16_t own = run.functions.Add("own", {{ADJUST_OWN_CROSS, 5}});
    const uint16_t other = run.functions.Add("other", {{ADJUST_PLANE_CROSS, 1, 7}});
    Attach();
    // Plane 1's fill overwrites the 7 added here, so plane 1 ends at 1000 + 5 from its own effect,
    // not 1012.
    Tile_Plane[0].effect = int16_t(other); // adjusts plane 1 before plane 1 is filled
    Tile_Plane[1].effect = int16_t(own);
    Tile_Plane[2].effect = int16_t(own);
    // Hidden in view 0, plane 2 runs no effect and keeps -7.
    Tile_Plane[2].visible[0] = 0;
    Tile_Plane[2].plane_offset = -7;
    Get_Plane_Offsets();
    EXPECT_EQ(Seen, (std::vector<std::string>{"adjust plane 0 view 0", "own plane 1 view 0"}));
    EXPECT_EQ(Tile_Plane[0].plane_offset, 1000);
    EXPECT_EQ(Tile_Plane[1].plane_offset, 1005);
    EXPECT_EQ(Tile_Plane[2].plane_offset, -7);
    EXPECT_EQ(CurrFuncStruct, &Screen_Effect_FuncStruct);

    // View 1 runs the effects again, with register 9 telling which view.
    Seen.clear();
    for (uint8_t k = 0; k < 3; k++)
        Tile_Plane[k].visible[1] = 1;
    // Both move: REG_CURRENT_PLAYER is the view Note reports, and REG_PALETTE_BANK picks the
    // visible flags.
    Registers[REG_CURRENT_PLAYER] = Registers[REG_PALETTE_BANK] = 1;
    Get_Plane_Offsets();
    EXPECT_EQ(Seen, (std::vector<std::string>{"adjust plane 0 view 1", "own plane 1 view 1",
                                              "own plane 2 view 1"}));
}

TEST_F(PlaneEffects, AKindWithoutLinesStillRunsItsEffect)
{
    const uint16_t own = run.functions.Add("own", {{ADJUST_OWN_CROSS, 5}});
    Attach();
    // Kind 6 has no lines and its cross offset isn't filled, so 20 + 5 = 25 shows the effect still
    // ran.
    Switch_Plane_Type(&Tile_Plane[1], 6);
    Tile_Plane[1].visible[0] = 1;
    Tile_Plane[1].effect = int16_t(own);
    Tile_Plane[1].plane_offset = 20;
    Get_Plane_Offsets();
    EXPECT_EQ(Seen, (std::vector<std::string>{"own plane 1 view 0"}));
    EXPECT_EQ(Tile_Plane[1].plane_offset, 25);
}

TEST_F(PlaneEffects, AnEffectThatRemovesThePlanesEndsThePass)
{
    const uint16_t remove = run.functions.Add("remove", {{REMOVE_PLANES}});
    const uint16_t own = run.functions.Add("own", {{ADJUST_OWN_CROSS, 5}});
    Attach();
    Tile_Plane[0].effect = int16_t(remove);
    Tile_Plane[1].effect = int16_t(own);
    // Plane 0's effect frees every plane, and plane 1's effect then never runs.
    Get_Plane_Offsets();
    EXPECT_EQ(Seen, (std::vector<std::string>{"remove plane 0 view 0"}));
    EXPECT_EQ(Num_Tile_Planes, 0);
    // What is left behind names no plane.
    EXPECT_EQ(Scroller_Plane(PlanePtr), nullptr);
    EXPECT_EQ(Scroller_Plane(Paralax_Offset), nullptr);
}

TEST_F(PlaneEffects, AYieldingEffectKeepsItsSlotAndDoesNotRunAgain)
{
    const uint16_t yield = run.functions.Add("yield", {{YIELD}, {ADJUST_OWN_CROSS, 5}});
    Attach();
    Tile_Plane[0].effect = int16_t(yield);
    Tile_Plane[2].effect = int16_t(yield);
    // Plane 0's yield ends the pass, so plane 2's effect logs nothing, and the yielding function
    // holds the one scheduler slot.
    Get_Plane_Offsets();
    EXPECT_EQ(Seen, (std::vector<std::string>{"yield plane 0 view 0"}));
    ASSERT_EQ(Screen_Effect_FuncStruct.SlotCount, 1);
    EXPECT_EQ(Screen_Effect_FuncStruct.SlotFunctions[0], yield);
    // A second pass logs nothing, and the adjustment after the yield still hasn't happened.
    Get_Plane_Offsets();
    EXPECT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Tile_Plane[0].plane_offset, 1000);
}

} // namespace

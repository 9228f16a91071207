// The projectile movers over a small solid plane drawn pixel by pixel, with a recording stand-in for
// the projectile collision test: fractions, the view test, floors, walls, ceilings, slopes, the
// keep-to-path test, wrapping, and the frame-bounds cache.
#include "objects/behaviours/behaviours.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the four projectile movers held in mover slots 2 to 5. Each case builds a MoverWorld,
// which sets up object 0, its one sprite frame, tile plane 0 and the view and wrap registers. The
// case may draw and build ground, then runs one or more frames and compares the object's values
// and the shared globals with the expected ones. MoverWorld installs Record_Test as the collision
// hook, so every call to it from movers 3 and 5 logs the object's position and fractions. Seen
// drains that log, and an optional handler can change values in the middle of a frame to steer the
// mover. Floor_Cases is one table run through both mover 4 and mover 5, so the two must agree
// wherever no handler intervenes.
constexpr int32_t PLANE_W = 128, PLANE_H = 64;
constexpr int32_t FLOOR_ROW = 60;   // the top row of the ground most cases stand on
// The bottom bound is 8, so an object at Y 52 has its lowest bound row on row 60, the top of the
// ground.
constexpr int32_t STAND_Y = FLOOR_ROW - 8;

// The recording stand-in: "<X>,<Y> f<value 17> v<value 18>", with " once" while flags bit 12 is
// set; On_Test runs after the entry is written.
std::vector<std::string> Tests;
// Set per case and cleared by the MoverWorld constructor and destructor, so no handler carries
// into the next case.
std::function<void(int32_t *values)> On_Test;
void Record_Test()
{
    // Reads CurrObjValues as the mover has set it at the moment of the call, not a pointer
    // captured when the world was built.
    const int32_t *v = CurrObjValues;
    Tests.push_back(std::to_string(v[1]) + "," + std::to_string(v[2]) + " f" + std::to_string(v[17]) + " v" +
                    std::to_string(v[18]) + ((v[6] & 0x1000) ? " once" : ""));
    // The handler runs after the entry is written, so the log shows each value as the mover passed
    // it, before the handler changes anything.
    if (On_Test)
        On_Test(CurrObjValues);
}

// Object 0 of type 1 with 26 values at (100, STAND_Y), its animation slot 0 showing frame 0 of the
// type's one sprite set: a body of 7 x 15 pixels, bounds -4, 4, -8, 8 (mirrored -5, 3; flipped
// -9, 7). Plane 0 of PLANE_W x PLANE_H pixels: draw it with Fill, then Build. View 0 covers the
// plane; no wrapping; register 9 names player 0.
struct MoverWorld {
    ScriptWorld world{1};
    // The single object that every case moves. V reads and writes its values.
    ObjectRecord *o = Object[0];
    // Cases edit this frame's bounds after construction and expect the movers to see the change,
    // as the midpoint case in the bounds-cache test relies on.
    std::array<SpriteFrame, 1> frames{};
    // Row-major solidity, 0 empty. Fill writes it and Build turns it into tiles; changing it has
    // no effect until Build runs.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(PLANE_W) * PLANE_H, 0);

    MoverWorld()
    {
        // Tests, On_Test and the hook are file-scope globals, so each world resets them before its
        // case.
        Tests.clear();
        On_Test = nullptr;
        Mover_Calls.Projectile_Collisions = Record_Test;
        // Flag bit 0 selects the mirrored X pair and bit 1 the flipped Y pair, taken from
        // Main_Bound_Mirrored, as the bounds-cache cases show.
        const int32_t bound[4] = {-4, 4, -8, 8}, mirrored[4] = {-5, 3, -9, 7};
        for (int i = 0; i < 4; i++) {
            frames[0].Main_Bound[i] = bound[i];
            frames[0].Main_Bound_Mirrored[i] = mirrored[i];
        }
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {frames});
        // 26 values cover indices 0 to 25, the most the death test shows any mover reading (mover
        // 5).
        Resize_Object_Values(*o, 26);
        CurrObj = o;
        CurrObjValues = o->Values;
        V(1) = 100;
        V(2) = STAND_Y;
        // Curr_Animation is pointed at the object only while its one animation slot is created and
        // given frame 0, then cleared again.
        Curr_Animation = &o->Ani_Scripts;
        Ani_ResizeFuncStruct(1);
        o->Ani_Scripts.SlotFunctions[0] = FREE_SLOT;
        o->Ani_Scripts.Frames[0] = 0;
        Curr_Animation = nullptr;
        Free_Tile_Planes();
        // 16 x 8 tiles of 8 pixels give the 128 x 64 pixel plane.
        LE_InsertLayer(0, PLANE_W / 8, PLANE_H / 8, 0);
        Registers[REG_CURRENT_PLAYER] = 0;
        // Zeroes view positions and bounds for both players, so view 0 sits at (0, 0) and wrap
        // bounds start empty.
        for (uint32_t r = REG_VIEW_X_P0; r <= REG_BOTTOM_BOUND_P1; r++)
            Registers[r] = 0;
        for (uint32_t p = 0; p < 2; p++)
            Registers[REG_WRAP_X_ON_P0 + p] = Registers[REG_WRAP_Y_ON_P0 + p] = 0;
        Registers[REG_VIEW_WIDTH] = PLANE_W;
        Registers[REG_VIEW_HEIGHT] = PLANE_H;
        // Play type 0 tests view 0 only; the view-test cases show that type 2 also tests view 1
        // and type 1 does not.
        Play_Type = 0;
    }
    ~MoverWorld()
    {
        // Clears the handler so a case's lambda is never called after its world is gone, and frees
        // the plane built for the case.
        On_Test = nullptr;
        Free_Tile_Planes();
    }

    // Returns a reference into the object's values, so it can write through a const world, as the
    // case setups do.
    int32_t &V(uint16_t i) const { return o->Values[i]; }

    // The rectangle x0..x1 x y0..y1 holds `value`.
    void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t value = 2)
    {
        // Both ends are inclusive and nothing is range-checked; callers keep the rectangle inside
        // the plane.
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                pixels[size_t(y) * PLANE_W + x] = value;
    }
    // One tile per distinct cell (tile 0 the empty one), mapped into plane 0.
    void Build()
    {
        // Maps an 8 x 8 cell's contents to its tile index, so identical cells share one tile.
        std::map<std::vector<uint8_t>, uint16_t> known;
        std::vector<std::vector<uint8_t>> tiles;
        const auto id = [&](const std::vector<uint8_t> &key) {
            const auto found = known.find(key);
            if (found != known.end())
                return found->second;
            tiles.push_back(key);
            return known[key] = uint16_t(tiles.size() - 1);
        };
        // Registered first so the all-empty cell gets index 0 and empty map entries need no tile
        // of their own.
        id(std::vector<uint8_t>(64, 0));
        TilePlane &plane = Tile_Plane[0];
        for (int32_t r = 0; r < PLANE_H / 8; r++)
            for (int32_t c = 0; c < PLANE_W / 8; c++) {
                std::vector<uint8_t> key(64);
                // The key is column-major (index x * 8 + y), the order copied into each tile's
                // solidity array.
                for (int32_t x = 0; x < 8; x++)
                    for (int32_t y = 0; y < 8; y++)
                        key[size_t(x * 8 + y)] = pixels[size_t(r * 8 + y) * PLANE_W + c * 8 + x];
                // row_offsets[r] is the map index where tile row r begins.
                plane.map[c + plane.row_offsets[r]] = id(key);
            }
        // The tile array is sized to the distinct cells found; a map entry past it (like 999 in
        // one case) reads as empty.
        Resize_Tile_Array(int(tiles.size()));
        for (size_t t = 0; t < tiles.size(); t++)
            std::copy(tiles[t].begin(), tiles[t].end(), LevelTiles[t].solidity);
    }
    // Ground of `value` from FLOOR_ROW down across the plane.
    void Ground(uint8_t value = 2)
    {
        // Rows 60 to 63 across every column.
        Fill(0, PLANE_W - 1, FLOOR_ROW, PLANE_H - 1, value);
        Build();
    }

    // Each call to the mover is one frame. CurrObj and CurrObjValues are set again before each
    // call because the mover or a handler may leave them pointing elsewhere.
    void Frames(ObjectBehaviour mover, int n) const
    {
        for (int f = 0; f < n; f++) {
            CurrObj = o;
            CurrObjValues = o->Values;
            mover();
        }
    }

    // Joins the log with "; " and empties it, so a later call returns only tests made after this
    // one.
    std::string Seen() const
    {
        std::string text;
        for (const std::string &t : Tests)
            text += (text.empty() ? "" : "; ") + t;
        Tests.clear();
        return text;
    }
};

// What a case checks after its frames: position, values 15-18, report bits 8-11 and value 22.
struct Outcome {
    // reports holds value 6 masked to bits 8 to 11, and lost is value 22.
    int32_t x, y, v15, v16, v17, v18, reports, lost;
    bool operator==(const Outcome &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Outcome &r)
{
    return out << "(" << r.x << ", " << r.y << ") v15 " << r.v15 << " v16 " << r.v16 << " v17 " << r.v17 << " v18 "
               << r.v18 << " reports 0x" << std::hex << r.reports << std::dec << " lost " << r.lost;
}
Outcome Outcome_Of(const MoverWorld &w)
{
    return Outcome{w.V(1), w.V(2), w.V(15), w.V(16), w.V(17), w.V(18), w.V(6) & 0xF00, w.V(22)};
}

TEST(ProjectileMovers, TheTablesHoldTheMoversAfterEveryFill)
{
    // Fills MoverFuncs; the test checks that slots 2 to 5 hold the four movers named in these
    // cases.
    Init_GObject_Funcs();
    EXPECT_EQ(MoverFuncs[2], Obj_Move_Projectile);
    EXPECT_EQ(MoverFuncs[3], Obj_Move_Projectile2);
    EXPECT_EQ(MoverFuncs[4], Obj_Move_Projectile_Floor_Path);
    EXPECT_EQ(MoverFuncs[5], Obj_Move_Projectile_Floor_Path2);
}

// Mover 2: whole pixels at once, floored, the fraction kept in 0-255; then the accelerations.
TEST(ProjectileMovers, MoverTwoMovesTheWholeFrameAtOnceWithAFlooredShift)
{
    struct Case {
        const char *what;
        int32_t x, y, v15, v16, v17, v18, v19, v20;
        int32_t to_x, to_y, to_v15, to_v16, to_v17, to_v18;
    };
    // Fractions carry: X 10 + 300 = 310 gives one pixel and 54 left; Y 0 - 300 = -300 floors to -2
    // pixels with 212 left. The accelerations (5, -5) are added after the move, giving 305 and
    // -305. Near 2^31 the sum INT32_MAX + INT32_MAX is taken wider than 32 bits: 2^32 - 2 gives
    // 0xFFFFFF pixels with 254 left, while the velocity itself wraps.
    const Case cases[] = {
        {"-1 moves a whole pixel left", 100, 50, -1, 0, 0, 0, 0, 0, 99, 50, -1, 0, 255, 0},
        {"fractions carry", 100, 50, 300, -300, 10, 0, 5, -5, 101, 48, 305, -305, 54, 212},
        {"under a pixel stays", 100, 50, 255, 0, 0, 0, 0, 0, 100, 50, 255, 0, 255, 0},
        {"X wraps at 2^31", INT32_MAX, 0, 256, 0, 0, 0, 0, 0, INT32_MIN, 0, 256, 0, 0, 0},
        {"fraction and velocity near 2^31", 0, 0, INT32_MAX, 0, INT32_MAX, 0, 1, 0, 0xFFFFFF, 0, INT32_MIN, 0, 254, 0},
        {"the lowest velocity", 0, 0, INT32_MIN, 0, 0, 0, -1, 0, -0x800000, 0, INT32_MAX, 0, 0, 0},
    };
    for (const Case &c : cases) {
        MoverWorld w;
        const int32_t start[] = {c.x, c.y};
        w.V(1) = start[0];
        w.V(2) = start[1];
        w.V(15) = c.v15, w.V(16) = c.v16, w.V(17) = c.v17, w.V(18) = c.v18, w.V(19) = c.v19, w.V(20) = c.v20;
        w.Frames(Obj_Move_Projectile, 1);
        EXPECT_EQ(Outcome_Of(w), (Outcome{c.to_x, c.to_y, c.to_v15, c.to_v16, c.to_v17, c.to_v18, 0, 0})) << c.what;
        // Mover 2 never calls the collision hook.
        EXPECT_TRUE(Tests.empty()) << c.what;
    }
}

TEST(ProjectileMovers, TheBoundsCacheFollowsSlotZerosFrameMirroredAndFlipped)
{
    struct Case {
        const char *what;
        int32_t flags;
        void (*change)(MoverWorld &w);
        std::array<int32_t, 4> bounds;
        std::array<int32_t, 2> tile_bounds;
        int32_t mid_x, mid_y;
    };
    // Tile bounds are the X bounds pulled in by one (-4, 4 gives -3, 3), and the midpoints are the
    // bound sums halved (-5 + 3 gives -1). In the last case the sum 2^32 - 3 would overflow 32
    // bits; halved it gives INT32_MAX - 1. An invalid slot, frame or set zeroes the whole cache.
    const Case cases[] = {
        {"plain", 0, nullptr, {-4, 4, -8, 8}, {-3, 3}, 0, 0},
        {"mirrored: X from the mirrored pair", 1, nullptr, {-5, 3, -8, 8}, {-4, 2}, -1, 0},
        {"flipped: Y from the flipped pair", 2, nullptr, {-4, 4, -9, 7}, {-3, 3}, 0, -1},
        {"both", 3, nullptr, {-5, 3, -9, 7}, {-4, 2}, -1, -1},
        {"no animation slot", 0, [](MoverWorld &w) { w.o->Ani_Scripts.SlotCount = 0; }, {0, 0, 0, 0}, {0, 0}, 0, 0},
        {"a frame past the set", 0, [](MoverWorld &w) { w.o->Ani_Scripts.Frames[0] = 1; }, {0, 0, 0, 0}, {0, 0}, 0, 0},
        {"a negative frame", 0, [](MoverWorld &w) { w.o->Ani_Scripts.Frames[0] = -1; }, {0, 0, 0, 0}, {0, 0}, 0, 0},
        {"a set the type lacks", 0, [](MoverWorld &w) { w.V(4) = 1; }, {0, 0, 0, 0}, {0, 0}, 0, 0},
        {"midpoints in 64 bits", 0,
         [](MoverWorld &w) {
             w.frames[0].Main_Bound[0] = INT32_MAX - 1;
             w.frames[0].Main_Bound[1] = INT32_MAX;
         },
         {INT32_MAX - 1, INT32_MAX, -8, 8}, {INT32_MAX, INT32_MAX - 1}, INT32_MAX - 1, 0},
    };
    for (const ObjectBehaviour mover : {Obj_Move_Projectile, Obj_Move_Projectile2, Obj_Move_Projectile_Floor_Path,
                                        Obj_Move_Projectile_Floor_Path2})
        for (const Case &c : cases) {
            MoverWorld w;
            // An empty hook keeps movers 3 and 5 from logging; only the cache matters here.
            Mover_Calls.Projectile_Collisions = [] {};
            w.V(6) = c.flags;
            if (c.change)
                c.change(w);
            // A sentinel: if it survives the frame, the mover never wrote the cache.
            Object_MainBounds[0] = 77;
            w.Frames(mover, 1);
            // Movers 4 and 5 stop before the cache without a slot.
            const bool stopped = w.o->Ani_Scripts.SlotCount == 0 &&
                                 (mover == Obj_Move_Projectile_Floor_Path || mover == Obj_Move_Projectile_Floor_Path2);
            if (stopped) {
                EXPECT_EQ(Object_MainBounds[0], 77) << c.what;
                continue;
            }
            EXPECT_EQ((std::array<int32_t, 4>{Object_MainBounds[0], Object_MainBounds[1], Object_MainBounds[2],
                                              Object_MainBounds[3]}),
                      c.bounds)
                << c.what;
            EXPECT_EQ((std::array<int32_t, 2>{Object_TileBounds[0], Object_TileBounds[1]}), c.tile_bounds) << c.what;
            EXPECT_EQ(Object_Midpoint_X, c.mid_x) << c.what;
            EXPECT_EQ(Object_Midpoint_Y, c.mid_y) << c.what;
        }
}

TEST(ProjectileMovers, MoverTwoLeavesTheCacheForATypeWithoutSets)
{
    // Mover 2 leaves the cache untouched for a type with no sprite sets, while mover 3 writes
    // zeros into it.
    MoverWorld w;
    EnemyDefs[1].Num_Sprite_Sets = 0;
    Object_MainBounds[1] = 77;
    w.Frames(Obj_Move_Projectile, 1);
    EXPECT_EQ(Object_MainBounds[1], 77);
    w.Frames(Obj_Move_Projectile2, 1);
    EXPECT_EQ(Object_MainBounds[1], 0);
}

TEST(ProjectileMovers, MoverThreeTestsBeforeEachPixelAndOnceMoreAtTheEnd)
{
    struct Case {
        const char *what;
        int32_t v15, v16;
        std::function<void(int32_t *)> handler;
        const char *seen;
        int32_t x, y, v17, v18;
    };
    // Value 17 starts as the frame's distance in 1/256 pixel. After each test one pixel is taken
    // and 17 drops by 256: 600, 344, 88. Once it is under 256 the final test runs with bit 12 set.
    // A handler that zeroes value 15 prevents every step, yet the final test still runs. A handler
    // that zeroes value 0 ends the mover after that test.
    const Case cases[] = {
        {"600 right: two steps, 88 left over", 600, 0, nullptr, "100,52 f600 v0; 101,52 f344 v0; 102,52 f88 v0 once", 102,
         52, 88, 0},
        {"600 left", -600, 0, nullptr, "100,52 f-600 v0; 99,52 f-344 v0; 98,52 f-88 v0 once", 98, 52, -88, 0},
        {"down 300", 0, 300, nullptr, "100,52 f0 v300; 100,53 f0 v44 once", 100, 53, 0, 44},
        {"a handler zeroing value 15 stops the motion before the first step", 600, 0,
         [](int32_t *v) { v[15] = 0; }, "100,52 f600 v0; 100,52 f600 v0 once", 100, 52, 600, 0},
        {"a handler that kills the object ends the mover", 600, 300, [](int32_t *v) { v[0] = 0; }, "100,52 f600 v0", 100,
         52, 600, 0},
    };
    for (const Case &c : cases) {
        MoverWorld w;
        w.V(15) = c.v15;
        w.V(16) = c.v16;
        On_Test = c.handler;
        w.Frames(Obj_Move_Projectile2, 1);
        EXPECT_EQ(w.Seen(), c.seen) << c.what;
        EXPECT_EQ(w.V(1), c.x) << c.what;
        EXPECT_EQ(w.V(2), c.y) << c.what;
        EXPECT_EQ(w.V(17), c.v17) << c.what;
        EXPECT_EQ(w.V(18), c.v18) << c.what;
        // Bit 12 is only set during the final test and is clear again when the mover returns.
        EXPECT_EQ(w.V(6) & 0x1000, 0) << c.what;
    }
}

TEST(ProjectileMovers, TheViewTestFindsTheViewAndTheWrapShift)
{
    struct Case {
        const char *what;
        int32_t x, y;
        uint8_t play_type;
        bool wrap;
        uint8_t view;
        int32_t dx, dy;
    };
    // View 0 at (0, 0), view 1 at (1000, 2000), both 320 x 224; wrap 640 x 480 when on.
    const Case cases[] = {
        {"in view 0", 100, 50, 0, false, 0, 0, 0},
        {"the right edge is outside", 320, 50, 0, false, 255, 0, 0},
        {"one wrap to the right", 700, 50, 0, true, 0, -640, 0},
        {"one wrap up", 100, -400, 0, true, 0, 0, 480},
        {"view 1 only with two views", 1100, 2100, 2, false, 1, 0, 0},
        {"view 1 is not tested with one", 1100, 2100, 1, false, 255, 0, 0},
        {"in no view", 5000, 5000, 2, true, 255, 0, 0},
    };
    for (const Case &c : cases) {
        MoverWorld w;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 224;
        Registers[REG_VIEW_X_P1] = 1000;
        Registers[REG_VIEW_Y_P1] = 2000;
        for (uint32_t p = 0; p < 2; p++) {
            Registers[REG_WRAP_X_ON_P0 + p] = Registers[REG_WRAP_Y_ON_P0 + p] = c.wrap;
            Registers[REG_WRAP_WIDTH_P0 + p] = 640;
            Registers[REG_WRAP_HEIGHT_P0 + p] = 480;
        }
        Play_Type = c.play_type;
        w.V(1) = c.x;
        w.V(2) = c.y;
        // Offsets are zeroed first so a stale value cannot pass; they are checked only when a view
        // was found.
        ProjectileCollisionOffsetX = ProjectileCollisionOffsetY = 0;
        w.Frames(Obj_Move_Projectile2, 1);
        EXPECT_EQ(ProjectileOnScreen, c.view) << c.what;
        if (c.view != 255) {
            EXPECT_EQ(ProjectileCollisionOffsetX, c.dx) << c.what;
            EXPECT_EQ(ProjectileCollisionOffsetY, c.dy) << c.what;
        }
    }
}

// A case of movers 4 and 5: the plane and the object's start, the frames run, the outcome.
struct FloorCase {
    const char *what;
    void (*setup)(MoverWorld &w);
    int frames;
    Outcome outcome;
};

// Flags: walls both ways, floor and ceiling tests.
constexpr int32_t WALLS = 0x4 | 0x8, FLOOR = 0x10, CEILING = 0x20, KEEP = 0x40;

// Value 18 is set to 256 on landing and 0 against a ceiling. Bit 10 marks a floor, bit 11 a
// ceiling, bit 8 a wall met going left and bit 9 one met going right (the low-ceiling case sets
// bit 9 while moving left). A bit that blocks an axis also withholds that axis's acceleration.
// First case: falling 4 pixels from 50, the bottom bound reaches row 60 after 2 pixels, so Y stops
// at 52 and value 16 keeps 1024.
const FloorCase Floor_Cases[] = {
    {"falling 1024 onto a floor 2 px below lands on it",
     [](MoverWorld &w) {
         w.Ground();
         w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
     },
     1, {100, STAND_Y, 0, 1024, 0, 256, 0x400, 0}},
    {"resting with value 18 at 256 keeps it and bit 10",
     [](MoverWorld &w) {
         w.Ground();
         w.V(18) = 256, w.V(6) = FLOOR, w.V(20) = 40;
     },
     3, {100, STAND_Y, 0, 0, 0, 256, 0x400, 0}},
    {"gravity is gated by bit 10 and grows in the air",
     [](MoverWorld &w) {
         w.Ground();
         w.V(2) = 20, w.V(18) = 0, w.V(6) = FLOOR, w.V(20) = 100;
     },
     3, {100, 21, 0, 300, 0, 44, 0, 0}},
    {"a platform (1) is a floor",
     [](MoverWorld &w) {
         w.Ground(1);
         w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
     },
     1, {100, STAND_Y, 0, 1024, 0, 256, 0x400, 0}},
    {"without the floor bit it falls through",
     [](MoverWorld &w) {
         w.Ground();
         w.V(2) = STAND_Y - 2, w.V(16) = 1024;
     },
     1, {100, STAND_Y + 2, 0, 1024, 0, 0, 0, 0}},
    {"a body one column wide (x2 - x1 = 1) scans nothing",
     [](MoverWorld &w) {
         w.Ground();
         w.frames[0].Main_Bound[0] = 0, w.frames[0].Main_Bound[1] = 1;
         w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
     },
     1, {100, STAND_Y + 2, 0, 1024, 0, 0, 0, 0}},
    {"rising into a ceiling sets bit 11, value 18 0, and gates a rising acceleration",
     [](MoverWorld &w) {
         w.Fill(0, PLANE_W - 1, 0, 39);
         w.Build();
         w.V(2) = 50, w.V(16) = -1024, w.V(20) = -5, w.V(6) = CEILING;
     },
     1, {100, 47, 0, -1024, 0, 0, 0x800, 0}},
    {"a platform (1) is no ceiling",
     [](MoverWorld &w) {
         w.Fill(0, PLANE_W - 1, 0, 39, 1);
         w.Build();
         w.V(2) = 50, w.V(16) = -1024, w.V(6) = CEILING;
     },
     1, {100, 46, 0, -1024, 0, 0, 0, 0}},
    {"walking left into a wall: value 17 0, bit 8, the acceleration gated",
     [](MoverWorld &w) {
         w.Fill(40, 47, 0, PLANE_H - 1);
         w.Ground();
         w.V(1) = 52, w.V(15) = -1024, w.V(19) = -10, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = WALLS | FLOOR;
     },
     1, {51, STAND_Y, -1024, 0, 0, 256, 0x500, 0}},
    {"without the wall bit it walks on and accelerates",
     [](MoverWorld &w) {
         w.Fill(40, 47, 0, PLANE_H - 1);
         w.Ground();
         w.V(1) = 52, w.V(15) = -1024, w.V(19) = -10, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = FLOOR;
     },
     1, {48, STAND_Y, -1034, 0, 0, 256, 0x400, 0}},
    {"a step lower than value 23 is climbed",
     [](MoverWorld &w) {
         w.Fill(70, PLANE_W - 1, FLOOR_ROW - 2, FLOOR_ROW);
         w.Ground();
         w.V(1) = 60, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 3, w.V(6) = WALLS | FLOOR;
     },
     1, {70, STAND_Y - 2, 2560, 0, 0, 256, 0x400, 0}},
    {"a step of value 23 stops at the wall",
     [](MoverWorld &w) {
         w.Fill(70, PLANE_W - 1, FLOOR_ROW - 3, FLOOR_ROW);
         w.Ground();
         w.V(1) = 60, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 3, w.V(6) = WALLS | FLOOR;
     },
     1, {66, STAND_Y, 2560, 0, 0, 256, 0x600, 0}},
    {"walking down a step follows the floor",
     [](MoverWorld &w) {
         w.Fill(0, 69, FLOOR_ROW - 2, FLOOR_ROW);
         w.Ground();
         w.V(1) = 60, w.V(2) = STAND_Y - 2, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 3,
         w.V(6) = WALLS | FLOOR;
     },
     1, {70, STAND_Y, 2560, 0, 0, 256, 0x400, 0}},
    {"a floor further down than value 23 is left to the fall",
     [](MoverWorld &w) {
         w.Fill(0, 69, FLOOR_ROW - 6, FLOOR_ROW);
         w.Ground();
         w.V(1) = 60, w.V(2) = STAND_Y - 6, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 3,
         w.V(6) = WALLS | FLOOR;
     },
     1, {70, STAND_Y - 6, 2560, 0, 0, 256, 0x400, 0}},
    {"a gap deeper than value 24 loses the path: value 22 1, X no longer moves or accelerates",
     [](MoverWorld &w) {
         w.Fill(0, 79, FLOOR_ROW, PLANE_H - 1);
         w.Build();
         w.V(1) = 70, w.V(15) = 2560, w.V(19) = 10, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(24) = 4,
         w.V(6) = FLOOR | KEEP;
     },
     2, {76, STAND_Y, 2570, 0, 1024, 256, 0x400, 1}},
    {"keep-to-path with value 24 at 0 loses the path at once",
     [](MoverWorld &w) {
         w.Ground();
         w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = FLOOR | KEEP;
     },
     1, {100, STAND_Y, 2560, 0, 2560, 256, 0x400, 1}},
    {"a low ceiling over a floor undoes the step: bits 9 and 11 even going left",
     [](MoverWorld &w) {
         w.Fill(0, 99, 30, 45);
         w.Ground();
         w.V(15) = -512, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = FLOOR | CEILING;
     },
     1, {100, STAND_Y, -512, 0, 0, 256, 0xE00, 0}},
    {"a low ceiling in the air pushes the object down",
     [](MoverWorld &w) {
         w.Fill(0, 99, 30, 44);
         w.Build();
         w.V(2) = 50, w.V(15) = -256, w.V(23) = w.V(25) = 4, w.V(6) = CEILING;
     },
     1, {99, 51, -256, 0, 0, 0, 0x800, 0}},
    {"the wrap area folds the edge column once",
     [](MoverWorld &w) {
         w.Fill(0, 7, 0, PLANE_H - 1);
         w.Ground();
         Registers[REG_WRAP_X_ON_P0] = 1;
         Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = 96;
         w.V(1) = 90, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = WALLS | FLOOR;
     },
     1, {92, STAND_Y, 2560, 0, 0, 256, 0x600, 0}},
    {"register 9 naming no slot samples the plane unwrapped",
     [](MoverWorld &w) {
         w.Fill(0, 7, 0, PLANE_H - 1);
         w.Ground();
         Registers[REG_WRAP_X_ON_P0] = 1;
         Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = 96;
         Registers[REG_CURRENT_PLAYER] = 7;
         w.V(1) = 90, w.V(15) = 2560, w.V(18) = 256, w.V(23) = w.V(25) = 2, w.V(6) = WALLS | FLOOR;
     },
     1, {100, STAND_Y, 2560, 0, 0, 256, 0x400, 0}},
    {"a plane past the planes is empty",
     [](MoverWorld &w) {
         w.Ground();
         w.V(21) = 3, w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
     },
     1, {100, STAND_Y + 2, 0, 1024, 0, 0, 0, 0}},
    {"a tile past the set is empty",
     [](MoverWorld &w) {
         w.Ground();
         for (uint32_t c = 0; c < PLANE_W / 8; c++)
             Tile_Plane[0].map[c + Tile_Plane[0].row_offsets[FLOOR_ROW / 8]] = 999;
         w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
     },
     1, {100, STAND_Y + 2, 0, 1024, 0, 0, 0, 0}},
    {"positions wrap at 2^31",
     [](MoverWorld &w) {
         w.V(1) = INT32_MAX - 1, w.V(2) = INT32_MIN + 1, w.V(15) = 1024, w.V(16) = -512;
     },
     1, {INT32_MIN + 2, INT32_MAX, 1024, -512, 0, 0, 0, 0}},
};

TEST(ProjectileMovers, FloorPathsOverTheCases)
{
    for (const FloorCase &c : Floor_Cases) {
        MoverWorld w;
        c.setup(w);
        w.Frames(Obj_Move_Projectile_Floor_Path, c.frames);
        EXPECT_EQ(Outcome_Of(w), c.outcome) << c.what;
        // The mover sets testplane from the low byte of value 21.
        EXPECT_EQ(testplane, uint8_t(w.V(21))) << c.what;
        EXPECT_TRUE(Tests.empty()) << c.what;
    }
}

// With no handler acting, mover 5 ends where mover 4 does.
TEST(ProjectileMovers, MoverFiveMatchesMoverFourWhereNoHandlerActs)
{
    for (const FloorCase &c : Floor_Cases) {
        MoverWorld w;
        c.setup(w);
        w.Frames(Obj_Move_Projectile_Floor_Path2, c.frames);
        EXPECT_EQ(Outcome_Of(w), c.outcome) << c.what;
        // Mover 5 calls the hook at least once each frame, and bit 12 is clear when it returns.
        EXPECT_FALSE(Tests.empty()) << c.what;
        EXPECT_EQ(w.V(6) & 0x1000, 0) << c.what;
    }
}

TEST(ProjectileMovers, AtRestFromZeroMoverFourFindsTheFloorAndMoverFiveDoesNot)
{
    // From value 18 at 0 with no velocity, mover 4 marks the floor within two frames, while mover
    // 5 only does so once a step is taken.
    for (const bool five : {false, true}) {
        MoverWorld w;
        w.Ground();
        w.V(6) = FLOOR;
        w.Frames(five ? Obj_Move_Projectile_Floor_Path2 : Obj_Move_Projectile_Floor_Path, 2);
        EXPECT_EQ(w.V(6) & 0x400, five ? 0 : 0x400) << five;
        EXPECT_EQ(w.V(18), five ? 0 : 256) << five;
        EXPECT_EQ(w.V(2), STAND_Y) << five;
        // A step along the floor finds it at the bottom bound (scan index b): that counts, in the
        // air too.
        w.V(15) = 256;
        w.V(23) = w.V(25) = 3;
        w.Frames(five ? Obj_Move_Projectile_Floor_Path2 : Obj_Move_Projectile_Floor_Path, 1);
        EXPECT_EQ(w.V(6) & 0x400, 0x400) << five;
        EXPECT_EQ(w.V(1), 101) << five;
        EXPECT_EQ(w.V(2), STAND_Y) << five;
    }
}

TEST(ProjectileMovers, MoverFiveTestsOnceAFrameFirstThenBeforeEveryPixel)
{
    struct Case {
        const char *what;
        void (*setup)(MoverWorld &w);
        std::function<void(int32_t *)> handler;
        const char *seen;
        int32_t x, y;
    };
    // Mover 5 first tests once with bit 12 set. Then, as in mover 3, it tests before each pixel,
    // lowering the count by 256 per step (1024, 768, 256). When it lands, the last test shows
    // value 18 raised by 256, to 512. A handler that reverses value 15 or zeroes value 16 ends
    // that axis, and killing the object in the once-a-frame test ends everything. Setting bit 9
    // outside the once-a-frame test blocks the step while the count still drops.
    const Case cases[] = {
        {"falling 1024 onto a floor 2 px below; the last test with value 18 raised by 256",
         [](MoverWorld &w) {
             w.Ground();
             w.V(2) = STAND_Y - 2, w.V(16) = 1024, w.V(6) = FLOOR;
         },
         nullptr, "100,50 f0 v0 once; 100,50 f0 v1024; 100,51 f0 v768; 100,52 f0 v256; 100,52 f0 v512", 100, STAND_Y},
        {"walking two pixels right",
         [](MoverWorld &w) { w.V(15) = 512, w.V(6) = 0x8; }, nullptr,
         "100,52 f0 v0 once; 100,52 f512 v0; 101,52 f256 v0", 102, STAND_Y},
        {"a handler that turns the object back ends the horizontal motion",
         [](MoverWorld &w) { w.V(15) = 512; },
         [](int32_t *v) {
             if (v[1] == 101)
                 v[15] = -512;
         },
         "100,52 f0 v0 once; 100,52 f512 v0; 101,52 f256 v0", 101, STAND_Y},
        {"a handler that stops the fall ends the vertical steps",
         [](MoverWorld &w) { w.V(16) = 1024; },
         [](int32_t *v) {
             if (v[2] == STAND_Y + 1)
                 v[16] = 0;
         },
         "100,52 f0 v0 once; 100,52 f0 v1024; 100,53 f0 v768", 100, STAND_Y + 1},
        {"a handler that kills the object in the once-a-frame test ends the mover",
         [](MoverWorld &w) { w.V(15) = 512, w.V(16) = 512; }, [](int32_t *v) { v[0] = 0; }, "100,52 f0 v0 once", 100,
         STAND_Y},
        {"a handler setting a wall bit keeps the object from stepping",
         [](MoverWorld &w) { w.V(15) = 512; },
         [](int32_t *v) {
             if (!(v[6] & 0x1000))
                 v[6] |= 0x200;
         },
         "100,52 f0 v0 once; 100,52 f512 v0; 100,52 f256 v0", 100, STAND_Y},
    };
    for (const Case &c : cases) {
        MoverWorld w;
        c.setup(w);
        On_Test = c.handler;
        w.Frames(Obj_Move_Projectile_Floor_Path2, 1);
        EXPECT_EQ(w.Seen(), c.seen) << c.what;
        EXPECT_EQ(w.V(1), c.x) << c.what;
        EXPECT_EQ(w.V(2), c.y) << c.what;
    }
}

TEST(ProjectileMovers, FloorPathsSetTheTileTestFrameOfTheirPlaneAndPlayer)
{
    MoverWorld w;
    // Plane 1 is 4 x 3 tiles, so its unwrapped frame is 0 to 32 by 0 to 24 pixels.
    LE_InsertLayer(1, 4, 3, 0);
    w.V(21) = 0x101;
    w.Frames(Obj_Move_Projectile_Floor_Path, 1);
    EXPECT_EQ(testplane, 1);
    EXPECT_EQ((std::array<int32_t, 6>{TileTest_WrapX1, TileTest_WrapX2, TileTest_XSize, TileTest_WrapY1,
                                      TileTest_WrapY2, TileTest_YSize}),
              (std::array<int32_t, 6>{0, 32, 32, 0, 24, 24}));
    // With player 1's Y wrap on, the Y frame comes from that player's top and bottom bounds and
    // wrap height. X stays unwrapped.
    Registers[REG_CURRENT_PLAYER] = 1;
    Registers[REG_WRAP_Y_ON_P1] = 1;
    Registers[REG_TOP_BOUND_P1] = -10;
    Registers[REG_BOTTOM_BOUND_P1] = 90;
    Registers[REG_WRAP_HEIGHT_P1] = 100;
    w.Frames(Obj_Move_Projectile_Floor_Path, 1);
    EXPECT_EQ((std::array<int32_t, 6>{TileTest_WrapX1, TileTest_WrapX2, TileTest_XSize, TileTest_WrapY1,
                                      TileTest_WrapY2, TileTest_YSize}),
              (std::array<int32_t, 6>{0, 32, 32, -10, 90, 100}));
}

TEST(ProjectileMovers, FloorPathsWithoutAnAnimationSlotDoNotMove)
{
    for (const ObjectBehaviour mover : {Obj_Move_Projectile_Floor_Path, Obj_Move_Projectile_Floor_Path2}) {
        MoverWorld w;
        // Movers 4 and 5 return before moving when the object has no animation slot.
        w.o->Ani_Scripts.SlotCount = 0;
        w.V(15) = 1024;
        w.V(16) = 1024;
        w.Frames(mover, 1);
        EXPECT_EQ(w.V(1), 100);
        EXPECT_EQ(w.V(2), STAND_Y);
    }
}

TEST(ProjectileMoversDeathTest, TooFewValuesStopTheProgram)
{
    struct Case {
        ObjectBehaviour mover;
        uint16_t values;
        const char *message;
    };
    // Each mover exits with code 1 when the object has fewer values than it reads. The counts
    // required are 21 for movers 2 and 3, 25 for mover 4 and 26 for mover 5.
    const Case cases[] = {
        {Obj_Move_Projectile, 20, "An object of type 1 has 20 values, and mover 2 reads 21"},
        {Obj_Move_Projectile2, 13, "An object of type 1 has 13 values, and mover 3 reads 21"},
        {Obj_Move_Projectile_Floor_Path, 24, "An object of type 1 has 24 values, and mover 4 reads 25"},
        {Obj_Move_Projectile_Floor_Path2, 25, "An object of type 1 has 25 values, and mover 5 reads 26"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(
            {
                MoverWorld w;
                Resize_Object_Values(*w.o, c.values);
                w.Frames(c.mover, 1);
            },
            testing::ExitedWithCode(1), FatalMessage(c.message))
            << c.message;
}

// The collision pass of a projectile alone in its view's lists: nothing met, a view of 255 taken
// as view 0 (and the global set so), the position as it was.
TEST(ProjectileMovers, TheCollisionPassOfALoneProjectileChangesNothing)
{
    MoverWorld w;
    // Empties every view's lists, so object 0 is the only entry.
    for (auto &view : NumCollisionObjects)
        for (uint16_t &count : view)
            count = 0;
    CollisionObject[0][4][NumCollisionObjects[0][4]++] = w.o;
    ProjectileOnScreen = 255;
    Projectile_Collisions();
    // The pass stores view 0 back into the global when it finds 255.
    EXPECT_EQ(ProjectileOnScreen, 0);
    EXPECT_EQ(w.V(1), 100);
    EXPECT_EQ(w.V(2), STAND_Y);
    // After the pass, ProjectileObject is cleared and CurrObj points at the moved object again.
    EXPECT_EQ(ProjectileObject, nullptr);
    EXPECT_EQ(CurrObj, w.o);
}

TEST(ProjectileMovers, TheResetPutsTheProjectileStateBack)
{
    // Every piece of projectile state is given a non-default value first, so each check proves the
    // reset wrote it.
    ProjectileObject = Object[0];
    Object_MainBounds[2] = 7;
    Object_TileBounds[1] = 3;
    Object_Midpoint_Y = 2;
    ProjectileOnScreen = 1;
    ProjectileCollisionOffsetX = 9;
    Mover_Calls.Projectile_Collisions = Record_Test;
    ProjectileBox box{};
    // Points at a local box; the reset must null it so nothing refers to the box after the test.
    Object_Hurt = &box;
    Object_NumHurt = 1;
    Object_Trans_X = 4;
    Reset_Objects_Behaviours_State();
    EXPECT_EQ(ProjectileObject, nullptr);
    EXPECT_EQ(Object_MainBounds[2], 0);
    EXPECT_EQ(Object_TileBounds[1], 0);
    EXPECT_EQ(Object_Midpoint_Y, 0);
    EXPECT_EQ(ProjectileOnScreen, 255);
    EXPECT_EQ(ProjectileCollisionOffsetX, 0);
    EXPECT_EQ(Object_Hurt, nullptr);
    EXPECT_EQ(Object_NumHurt, 0);
    EXPECT_EQ(Object_Trans_X, 0);
    // The reset puts the real collision pass back as the hook, replacing the recorder installed
    // above.
    EXPECT_EQ(Mover_Calls.Projectile_Collisions, Projectile_Collisions);
}

} // namespace

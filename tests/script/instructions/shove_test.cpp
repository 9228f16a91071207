// Shoving and placing players (1120-1131, 1195-1198, 826) and the player against an object's
// bounds and the collision areas (1181-1185), over a solid plane drawn pixel by pixel.
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "game/game.h"
#include "ground_fixture.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests script handlers that shove, place and test a player, and that read or set collision areas,
// against globals that every test sets up fresh. Each test builds a ShoveWorld. Its constructor
// fills the registers, players, object 3, the lock slots and pixel plane 1. Its destructor
// restores the Move_Player table and frees the planes. Handlers run either directly through
// ScriptWorld::Run on a hand-built record or from compiled source through CompiledRun.
// Recording_Mover and On_Collision let a test see what a move was given, or act from inside an
// object's collision callback while the move is running.
constexpr int32_t PLANE_W = 512, PLANE_H = 256;
constexpr int32_t FLOOR = 100;   // top row of the ground
// The frame's box reaches 15 below the position, so at Y 85 the player's lowest row lies on FLOOR
// (85 + 15 = 100).
constexpr int32_t STAND_Y = FLOOR - 15;

// What the one listed object's collision callback does during a move.
std::function<void()> On_Collision;
// This is installed as the collision callback of object type 1. It does nothing until a test sets
// On_Collision, and the constructor clears On_Collision so that no action carries over from an
// earlier test.
void Collision_Callback()
{
    if (On_Collision)
        On_Collision();
}

// What a recording mover saw.
struct MoveSeen {
    // contacts is the OR of the four Cant_Go flags, so any nonzero flag makes it nonzero. A value
    // of 0 means all four were clear when the mover ran.
    int32_t player, argument, x_count, y_count, on_path, contacts;
};
std::vector<MoveSeen> Moves;
// This stands in for an entry of Move_Player. It records which slot is current, found by
// subtracting Players from CurrPlayer_Ptr, along with the argument, counts, path flag and contacts
// that the mover was called with. It does not move the player.
void Recording_Mover(uint8_t argument)
{
    const int32_t *v = CurrPlayer_ActiveData;
    Moves.push_back(MoveSeen{int32_t(CurrPlayer_Ptr - Players), argument, v[Player_X_Count], v[Player_Y_Count],
                             v[Player_On_Path],
                             v[Player_Cant_Go_Up] | v[Player_Cant_Go_Down] | v[Player_Cant_Go_Left] |
                                 v[Player_Cant_Go_Right]});
}

// Runs a handler on a record of its own, putting ThisFunc back (handlers run from callbacks).
void Run_Record(InstructionHandler handler, std::vector<int32_t> words)
{
    // ThisFunc is saved because this runs inside another handler, whose record must be current
    // again once the callback returns.
    int32_t *const kept = ThisFunc;
    // Unused trailing words are padded with zeros, so a handler that reads past the words given
    // sees 0. The record stays alive in the local vector until the handler returns.
    words.resize(8, 0);
    ThisFunc = words.data();
    handler();
    ThisFunc = kept;
}

// Player 0 (character 0, of one frame whose box is -8..7 x -16..15, slope tolerances 6) on solid
// plane 1 of a 512 x 256 pixel level, standing at (200, 85) on ground whose top row is 100; it is
// in lock slot 3, player 1 in slot 1, object 0 in slot 1. Object 3 of type 1 stands at (300, 100)
// showing frame 0 of its set (bounds -10..10 x -20..20; mirrored -30..10, flipped -20..40), the
// current object; object 0 is listed in view 0's plain area, its callback running On_Collision.
struct ShoveWorld : ground_fixture::Pixel_Ground<PLANE_W, PLANE_H> {
    // The level is 512 x 256 pixels and the player box spans -8..7 x -16..15. Object 3's plain
    // bounds give 290..310 x 80..120 at (300, 100). Mirrored they give 270..310 columns, and
    // flipped 80..140 rows.
    ScriptWorld world{4};
    SpriteFrame frame{};
    std::array<SpriteFrame, 1> object_frames{};
    // This is a copy of the mover table taken at construction. The destructor writes it back, so a
    // test that swaps in Recording_Mover leaves no trace for the next one.
    std::array<PlayerMover, NUM_PATH_MODES> movers = Move_Player;

    ShoveWorld()
    {
        Moves.clear();
        On_Collision = nullptr;
        ground_fixture::Two_Planes_And_Player_Frame(PLANE_W, PLANE_H, frame);
        ground_fixture::Players_Of_Frame(frame);
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = PLANE_W;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_WRAP_HEIGHT_P0] = PLANE_H;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        // Every view's collision list is emptied. Object 0 is then appended to view 0, area 4, so
        // the shove's collision check finds just that one object.
        for (auto &view : NumCollisionObjects)
            for (uint16_t &count : view)
                count = 0;
        Play_Type = 0;
        Resize_Object_Types(2);
        EnemyDefs[1].Collision_Callback = Collision_Callback;
        EnemyDefs[1].Collision_Script = FREE_SLOT;
        CollisionObject[0][4][NumCollisionObjects[0][4]++] = Object[0];
        const int32_t object_bound[4] = {-10, 10, -20, 20}, turned[4] = {-30, 10, -20, 40};
        for (int i = 0; i < 4; i++) {
            object_frames[0].Main_Bound[i] = object_bound[i];
            object_frames[0].Main_Bound_Mirrored[i] = turned[i];
        }
        // Object type 1 gets a single frame holding the bounds above, and object 3 shows frame 0
        // of it. Pointing a test at frame 1 leaves the object without bounds.
        Give_Sprite_Sets(EnemyDefs[1], {object_frames});
        ObjectRecord *o = Object[3];
        // Ani_ResizeFuncStruct acts on Curr_Animation, so that pointer is aimed at the object's
        // scripts just for the resize and then cleared.
        Curr_Animation = &o->Ani_Scripts;
        Ani_ResizeFuncStruct(1);
        o->Ani_Scripts.SlotFunctions[0] = FREE_SLOT;
        o->Ani_Scripts.Frames[0] = 0;
        Curr_Animation = nullptr;
        o->Values[ObjValue_X_Pos] = 300;
        o->Values[ObjValue_Y_Pos] = 100;
        CurrObj = o;
        CurrObjValues = o->Values;
        // These are the lock slots the handlers read. LockedPlayer is slot 1, which supplies the
        // Chr operands. LockedPlayer3 is slot 3, the player being shoved or tested. LockedObject
        // is slot 1's object, which supplies the Obj operands.
        LockedPlayer = &Players[1];
        LockedPlayer3 = &Players[0];
        LockedObject = Object[0];
        // Build has to follow Ground or Fill before the pixels take effect. That is why tests that
        // add walls call w.Build() again.
        Ground(0, PLANE_W - 1, FLOOR);
        Build();
        V(Player_X_Pos) = 200;
        V(Player_Y_Pos) = STAND_Y;
        V(Player_On_Path) = 1;
        // The player is made current only after its position and path are set, so the
        // current-player state reflects them.
        Make_Player_Current(0);
    }
    ~ShoveWorld()
    {
        Move_Player = movers;
        On_Collision = nullptr;
        // The players' frame pointers and the character count are cleared, so nothing still refers
        // to this world's frame after it is destroyed.
        for (PlayerSlot &p : Players) {
            p.Frames = nullptr;
            p.Num_Frames = 0;
        }
        Num_Player_Types = 0;
        Free_Tile_Planes();
    }

    // Returns a reference to player p's variable i, so tests can both read and set it. p defaults
    // to player 0.
    static int32_t &V(PlayerVarIndex i, uint32_t p = 0) { return Players[p].Vars[i]; }

    // Rebuilds solid plane 1, the plane the player's collision uses, from the pixels drawn so far.
    void Build() { Build_Into(Tile_Plane[1]); }
};

using W = ScriptWorld;

// One running slot for the conditional's jump.
struct OneSlot {
    // The slot's current instruction index. A conditional leaves it at the value a test set, or
    // writes its jump target there.
    uint16_t functions[1] = {0};
    uint16_t instructions[1] = {0};
    FuncStruct fs;
    // Makes this one-slot FuncStruct current, as slot 0, so that 1181 has a running slot to jump.
    // The destructor unhooks it again.
    OneSlot()
    {
        fs.SlotFunctions = functions;
        fs.SlotInstructions = instructions;
        fs.SlotCount = 1;
        CurrFuncStruct = &fs;
        CurrFuncID = 0;
    }
    ~OneSlot() { CurrFuncStruct = nullptr; }
};

// ---------------------------------------------------------------------------
// Shoves.
// ---------------------------------------------------------------------------

TEST(Shoves, APathShoveMovesAlongTheFloorAndPutsTheCountBack)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t word;
        void (*place)();
    };
    // Each case gives the same 512 through a different operand class: a constant, register 300,
    // constant 40 of the slot-1 player, or value 5 of the slot-1 object. With 256 to a pixel that
    // is a shove of 2 pixels.
    const Case cases[] = {
        {"constant", Func_ShovePlayer_Path_Const, 512, [] {}},
        {"register", Func_ShovePlayer_Path_Reg, 300, [] { Registers[300] = 512; }},
        {"slot-1 player", Func_ShovePlayer_Path_Chr, 40, [] { Players[1].Constants[40] = 512; }},
        {"slot-1 object", Func_ShovePlayer_Path_Obj, 5, [] { Object[0]->Values[5] = 512; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShoveWorld w;
        // The X count is set to 77 so the test can show that the shove restores the count after
        // lending it to the mover.
        ShoveWorld::V(Player_X_Count) = 77;
        c.place();
        W::Run(c.handler, {1123, c.word});
        // 200 + 512 / 256 = 202. The floor is flat, so Y and the path flag do not change.
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 202);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(ShoveWorld::V(Player_X_Count), 77);
        EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
    }
}

// Walls use the Y count; free flight and modes without a mover move nothing.
TEST(Shoves, APathShoveTakesTheCountOfTheModeAndNothingOffTheGround)
{
    ShoveWorld w;
    // Mode 1 is used for walls. Mode 5 also gets the recording mover, so the later loop shows that
    // mode 5 is not moved even though it has one.
    Move_Player[1] = Move_Player[5] = Recording_Mover;
    ShoveWorld::V(Player_Path_Mode) = 1;
    ShoveWorld::V(Player_Y_Count) = -3;
    W::Run(Func_ShovePlayer_Path_Const, {1123, 700});
    // On a wall the 700 goes into the Y count. The earlier -3 is put back afterwards.
    ASSERT_EQ(Moves.size(), 1u);
    EXPECT_EQ(Moves[0].argument, 2);
    EXPECT_EQ(Moves[0].y_count, 700);
    EXPECT_EQ(ShoveWorld::V(Player_Y_Count), -3);
    // None of modes 5, 9 or -1 calls a mover, so only the first recorded move remains and X is
    // untouched.
    for (int32_t mode : {5, 9, -1}) {
        ShoveWorld::V(Player_Path_Mode) = mode;
        W::Run(Func_ShovePlayer_Path_Const, {1123, 700});
    }
    EXPECT_EQ(Moves.size(), 1u);
    EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 200);
}

TEST(Shoves, OffThePathShovesMoveAsIfAirborne)
{
    // A standing player shoved along X keeps its path; its contacts are those of the move.
    {
        ShoveWorld w;
        // Setting the flag to 9 before the shove shows that the move recomputes the contacts. A
        // free move to the right leaves Cant_Go_Left at 0.
        ShoveWorld::V(Player_Cant_Go_Left) = 9;
        W::Run(Func_ShovePlayer_X_Const, {1127, 3 * 256});
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 203);
        EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
        EXPECT_EQ(ShoveWorld::V(Player_Cant_Go_Left), 0);
    }
    // An airborne player shoved down onto the ground lands: it keeps the path the mover gave it.
    {
        ShoveWorld w;
        ShoveWorld::V(Player_Flags) = 0x40;
        // The player starts 3 rows above standing and off the path. A shove of 6 pixels (6 * 256
        // in register 300) brings its lowest row onto the floor.
        ShoveWorld::V(Player_Y_Pos) = STAND_Y - 3;
        ShoveWorld::V(Player_On_Path) = 0;
        ShoveWorld::V(Player_Y_Vel) = ShoveWorld::V(Player_Previous_Y_Vel) = 100;
        ShoveWorld::V(Player_Y_Count) = 11;
        Registers[300] = 6 * 256;
        W::Run(Func_ShovePlayer_Y_Reg, {1128, 300});
        EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Count), 11);
    }
    // Diagonally in the open air: one right and one up, both counts put back.
    for (InstructionHandler handler : {Func_ShovePlayer_Diag_Const, Func_ShovePlayer_Diag_Chr}) {
        ShoveWorld w;
        ShoveWorld::V(Player_Y_Pos) = 40;
        ShoveWorld::V(Player_On_Path) = 0;
        ShoveWorld::V(Player_X_Count) = 5;
        ShoveWorld::V(Player_Y_Count) = 6;
        Players[1].Constants[40] = 256;
        Players[1].Constants[41] = -256;
        W::Run(handler, {1198, handler == Func_ShovePlayer_Diag_Const ? 256 : 40,
                         handler == Func_ShovePlayer_Diag_Const ? -256 : 41});
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 201);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 39);
        EXPECT_EQ(ShoveWorld::V(Player_X_Count), 5);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Count), 6);
    }
}

// The mover sees the amounts with argument 2, the path and the contacts cleared; a player without
// a character is not moved.
TEST(Shoves, TheMoverSeesTheAmountsAndAPlayerWithoutACharacterStays)
{
    ShoveWorld w;
    Move_Player[0] = Recording_Mover;
    // Cant_Go_Down is set beforehand so the zero contacts the mover sees prove they were cleared
    // before the call.
    ShoveWorld::V(Player_Cant_Go_Down) = 1;
    Object[0]->Values[5] = 300;
    Object[0]->Values[7] = -400;
    // Object values 5 and 7 in lock slot 1 give X 300 and Y -400 for the diagonal shove. The X
    // form then takes 7 alone, and the Y form takes Chr constant 5.
    W::Run(Func_ShovePlayer_Diag_Obj, {1197, 5, 7});
    W::Run(Func_ShovePlayer_X_Obj, {1126, 7});
    W::Run(Func_ShovePlayer_Y_Chr, {1129, 5});
    ASSERT_EQ(Moves.size(), 3u);
    EXPECT_EQ(Moves[0].x_count, 300);
    EXPECT_EQ(Moves[0].y_count, -400);
    EXPECT_EQ(Moves[1].x_count, -400);
    EXPECT_EQ(Moves[2].y_count, Players[1].Constants[5]);
    for (const MoveSeen &m : Moves) {
        EXPECT_EQ(m.argument, 2);
        EXPECT_EQ(m.on_path, 0);
        EXPECT_EQ(m.contacts, 0);
        EXPECT_EQ(m.player, 0);
    }
    // The movers saw On_Path at 0, yet afterwards it is 1 again. The shove puts back the path
    // state it cleared.
    EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
    Players[0].Type = 1;   // not a loaded character
    W::Run(Func_ShovePlayer_X_Const, {1127, 256});
    EXPECT_EQ(Moves.size(), 3u);
}

// A collision script that makes the other player current during the move (1185 does, on
// purpose): the counts go back into the shoved slot, and the player current before is current
// again, with the interpreter's running state.
TEST(Shoves, CountsLandInTheShovedSlotWhateverPlayerIsCurrentAfterTheMove)
{
    ShoveWorld w;
    int calls = 0;
    // On the first callback, 1185 makes player 1 current, and the callback also changes
    // BreakFunction and CurrFuncID. This shows that the shove restores all three afterwards.
    On_Collision = [&calls] {
        if (calls++ == 0) {
            Run_Record(Func_Set_Player_Collision_Area_CurrObj, {1185, 1});
            BreakFunction = 1;
            CurrFuncID = 9;
        }
    };
    ShoveWorld::V(Player_X_Count) = 77;
    // Player 1 stands at X 100 on the floor, so setting its collision area has a real position to
    // work from.
    ShoveWorld::V(Player_X_Pos, 1) = 100;
    ShoveWorld::V(Player_Y_Pos, 1) = STAND_Y;
    ShoveWorld::V(Player_On_Path, 1) = 1;
    Make_Player_Current(0);
    FuncStruct fs;
    // A running FuncStruct, slot ID 2 and a clear break flag are set up so the test can check each
    // one is the same after the move.
    CurrFuncStruct = RunningFuncStruct = &fs;
    CurrFuncID = 2;
    BreakFunction = 0;
    W::Run(Func_ShovePlayer_X_Const, {1127, 512});
    EXPECT_GT(calls, 0);
    EXPECT_EQ(ShoveWorld::V(Player_X_Count), 77);
    EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    EXPECT_EQ(CurrFuncStruct, &fs);
    EXPECT_EQ(RunningFuncStruct, &fs);
    EXPECT_EQ(CurrFuncID, 2);
    EXPECT_EQ(BreakFunction, 0);
    CurrFuncStruct = RunningFuncStruct = nullptr;
}

// Builds a world and then empties lock slot 3. Every fault case therefore reaches a handler with
// no player to act on.
void Shove_Without_Player()
{
    ShoveWorld *w = new ShoveWorld;
    (void)w;
    LockedPlayer3 = nullptr;
}

TEST(Shoves, AnEmptyLockSlotStopsTheScript)
{
    const FaultCase cases[] = {
        {"X", Func_ShovePlayer_X_Const, 256, 0, 0, "Player lock slot 3 is empty"},
        {"path", Func_ShovePlayer_Path_Reg, 300, 0, 0, "Player lock slot 3 is empty"},
        {"bounds", Func_ShovePlayer_ObjectBounds, 0, 0, 0, "Player lock slot 3 is empty"},
    };
    // For each case, ExpectFaults runs the world setup and the handler, then checks that the
    // script stops with the given message.
    ExpectFaults(cases, Shove_Without_Player);
}

// ---------------------------------------------------------------------------
// Placement (826).
// ---------------------------------------------------------------------------

TEST(Placement, SlidesOntoTheFirstSolidPixelOfEachDirection)
{
    struct Case {
        const char *name;
        int32_t x, y, direction;
        int32_t want_x, want_y;
    };
    // Directions 1, 2, 3 and 4 slide down, right, up and left; 0 and 5 place the player without
    // sliding. A slide ends with the box edge that leads in that direction on the first solid
    // pixel. For example, sliding right from 200 meets the wall at 300, giving a position of 300 -
    // 7 = 293. Started inside the ground at 150, the scan begins on the box's top row, 134, which
    // is already solid, so the result is 134 - 15 = 119.
    const Case cases[] = {
        {"down onto row 100", 100, 20, 1, 100, STAND_Y},
        {"down from inside the ground: its top row", 100, 150, 1, 100, 150 - 16 - 15},
        {"down onto the ceiling's top", 200, 10, 1, 200, 30 - 15},
        {"right to the wall at 300", 200, STAND_Y, 2, 300 - 7, STAND_Y},
        {"up, the top inside the ceiling", 200, 60, 3, 200, 50 + 16},
        {"left to the wall ending at 60", 200, STAND_Y, 4, 60 + 8, STAND_Y},
        {"no slide (0)", 100, 20, 0, 100, 20},
        {"no slide (5)", 100, 20, 5, 100, 20},
        {"nothing met", 450, 20, 3, 450, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShoveWorld w;
        w.Fill(300, 310, 0, FLOOR - 1);   // a wall
        w.Fill(50, 60, 0, FLOOR - 1);     // another
        w.Fill(150, 250, 30, 50);         // a ceiling
        w.Build();
        // The words are the player number (0), X, Y, the slide direction and the camera-follow
        // bit.
        W::Run(Func_Set_Player_Position, {826, 0, c.x, c.y, c.direction, 0});
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos), c.want_x);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), c.want_y);
    }
}

// The slide folds every pixel by the player's tile-test frame: with the level wrapping down, a
// player placed above the top meets the ground below it through the fold.
TEST(Placement, TheSlideFoldsByTheTileTestFrameAndKeepsOffFarPositions)
{
    ShoveWorld w;
    // Ground is drawn at row 256, below the last row, so the plane has no floor. Only the 190..210
    // x 240..250 block is solid.
    w.Ground(0, PLANE_W - 1, PLANE_H);   // no ground
    w.Fill(190, 210, 240, 250);
    w.Build();
    Registers[300] = -200;
    // A Y word marked with 0x40000000 reads register 300, so the player starts at -200. It ends at
    // 225, with its lowest row on the block's top row, 240.
    W::Run(Func_Set_Player_Position, {826, 0, 200, 0x40000000 | 300, 1, 0});
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 240 - 15);
    // Up from far below: the rows that fold into nothing are passed over at once.
    W::Run(Func_Set_Player_Position, {826, 0, 200, 0x3FFFFF00, 3, 0});
    // Expected 522 puts the box top on row 506. Folded by 256, that is row 250, the block's last
    // row.
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 256 + 250 + 16) << "row 506 folds onto row 250";
    // A character, a solid plane or a frame the slide needs.
    Players[0].Type = 1;
    W::Run(Func_Set_Player_Position, {826, 0, 200, 20, 1, 0});
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 20);
    Players[0].Type = 0;
    ShoveWorld::V(Player_Solid_Plane_1) = 2;
    W::Run(Func_Set_Player_Position, {826, 0, 200, 30, 1, 0});
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 30);
}

// Centred, then the window step: constants 1 and 2 (100, 110) hold X at most 110 right of the
// view's left, by at most 16 a step; the view registers are the camera follow's.
TEST(Placement, TheCameraIsCentredThenHeldInItsWindow)
{
    ShoveWorld w;
    int32_t *c = Players[0].Constants;
    // Constants 3 and 4 hold Y between 0 and 240 of the view's top, and 5 and 6 are step limits of
    // 16. Flag 0x10 turns on the camera.
    c[1] = 100, c[2] = 110, c[3] = 0, c[4] = 240, c[5] = 16, c[6] = 16;
    ShoveWorld::V(Player_Flags) = 0x10;
    Registers[REG_VIEW_X_P0] = Registers[REG_VIEW_Y_P0] = 7;
    W::Run(Func_Set_Player_Position, {826, 0, 200, 40, 0, 1});
    // Centring gives 200 - 160 = 40. X is then 160 right of the view, more than 110, so the view
    // steps the most it may, 16, to 56. Y is centred at 40 - 120 = -80, which sits inside 0..240,
    // so it stays there.
    EXPECT_EQ(ShoveWorld::V(Player_VPX), 200 - 160 + 16);
    EXPECT_EQ(ShoveWorld::V(Player_VPY), 40 - 120);
    // The camera is only the player's VPX and VPY; the view registers keep their 7.
    EXPECT_EQ(Registers[REG_VIEW_X_P0], 7);
    EXPECT_EQ(Registers[REG_VIEW_Y_P0], 7);
    // After the slide the camera is centred on where the player ended.
    W::Run(Func_Set_Player_Position, {826, 0, 200, 40, 1, 1});
    EXPECT_EQ(ShoveWorld::V(Player_VPY), STAND_Y - 120);
    // Without the camera flag, or the follow bit, the camera stays.
    for (const std::array<int32_t, 2> &off : {std::array<int32_t, 2>{0x10, 0}, {0, 1}}) {
        ShoveWorld::V(Player_Flags) = off[0];
        ShoveWorld::V(Player_VPX) = ShoveWorld::V(Player_VPY) = 5;
        W::Run(Func_Set_Player_Position, {826, 0, 300, 40, 0, off[1]});
        EXPECT_EQ(ShoveWorld::V(Player_VPX), 5);
        EXPECT_EQ(ShoveWorld::V(Player_VPY), 5);
    }
}

TEST(Placement, ThePlayerCurrentBeforeIsCurrentAgainAndOtherNumbersDoNothing)
{
    ShoveWorld w;
    ShoveWorld::V(Player_Y_Pos, 1) = 3;
    Registers[300] = 1;
    Make_Player_Current(0);
    // The player word, marked 0x40000000, reads register 300, so player 1 is placed at X 100 and
    // slid down onto the floor. Player 0 then becomes current again.
    W::Run(Func_Set_Player_Position, {826, 0x40000000 | 300, 100, 20, 1, 0});
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos, 1), STAND_Y);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    // Players 2 and 1000 do not exist, so this call changes neither player's position.
    for (int32_t p : {2, 1000}) {
        W::Run(Func_Set_Player_Position, {826, p, 1, 2, 1, 0});
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 200);
        EXPECT_EQ(ShoveWorld::V(Player_X_Pos, 1), 100);
    }
}

// Makes player 0 show frame 3, although its character has only frame 0. The constructor's
// Curr_Animation pattern is used for the resize.
void Show_Frame_3()
{
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_ResizeFuncStruct(1);
    Players[0].Ani_Scripts.Frames[0] = 3;
    Curr_Animation = nullptr;
}

TEST(Placement, AFrameTheSlideNeedsMustExist)
{
    // The slide needs the shown frame's box, so a missing frame ends the process with code 1 and
    // the frame count quoted in the message.
    EXPECT_EXIT(
        {
            ShoveWorld *w = new ShoveWorld;
            (void)w;
            Show_Frame_3();
            W::Run(Func_Set_Player_Position, {826, 0, 10, 20, 1, 0});
        },
        testing::ExitedWithCode(1), Fault("Character 0 has no Frame 3 \\(it has 1 Frames\\)"));
    // Without a slide the frame is not needed.
    ShoveWorld w;
    Show_Frame_3();
    W::Run(Func_Set_Player_Position, {826, 0, 10, 20, 0, 0});
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 20);
}

// ---------------------------------------------------------------------------
// The current object's bounds (1181, 1182).
// ---------------------------------------------------------------------------

// The object's bounds are 290..310 x 80..120.
TEST(ObjectBounds, TheTestsMixStrictAndInclusiveEdges)
{
    struct Case {
        const char *name;
        int32_t test;
        int32_t left, right, top, bottom, x, y;
        int32_t flags;
        bool want;
    };
    // Tests 4, 5 and 6 check the player's position (x, y) against the bounds. Tests 0 to 3 check
    // the player's world box. For example, test 0 rejects a bottom of 80, on the object's top, but
    // accepts 81, so that edge is strict. Test 1 accepts a left edge of 310, on the right bound,
    // so that edge is inclusive. Flags 1 and 2 select the mirrored columns and the flipped rows.
    const Case cases[] = {
        {"4 on the right bound", 4, 0, 0, 0, 0, 310, 120, 0, true},
        {"5 past the right bound", 5, 0, 0, 0, 0, 311, 100, 0, false},
        {"6 on the top-left corner", 6, 0, 0, 0, 0, 290, 80, 0, true},
        {"0 bottom on the top", 0, 280, 300, 60, 80, 0, 0, 0, false},
        {"0 bottom one below the top", 0, 280, 300, 60, 81, 0, 0, 0, true},
        {"0 right edge past the object", 0, 280, 311, 60, 90, 0, 0, 0, false},
        {"1 left edge on the right bound", 1, 310, 330, 100, 110, 0, 0, 0, true},
        {"2 bottom on the top, columns inside", 2, 295, 305, 60, 80, 0, 0, 0, true},
        {"2 columns touching only", 2, 310, 330, 60, 80, 0, 0, 0, false},
        {"3 top on the bottom", 3, 295, 305, 120, 140, 0, 0, 0, true},
        {"7 is false", 7, 295, 305, 90, 100, 300, 100, 0, false},
        {"-1 is false", -1, 295, 305, 90, 100, 300, 100, 0, false},
        // Mirrored, the columns come from the turned bound (270..310); flipped, the rows (80..140).
        {"4 mirrored reaches further left", 4, 0, 0, 0, 0, 270, 100, 1, true},
        {"4 plain does not", 4, 0, 0, 0, 0, 270, 100, 2, false},
        {"4 flipped reaches further down", 4, 0, 0, 0, 0, 300, 140, 2, true},
        {"4 mirrored only does not", 4, 0, 0, 0, 0, 300, 140, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShoveWorld w;
        OneSlot s;
        PlayerSlot &p = Players[0];
        p.World_Left = c.left, p.World_Right = c.right, p.World_Top = c.top, p.World_Bottom = c.bottom;
        ShoveWorld::V(Player_X_Pos) = c.x;
        ShoveWorld::V(Player_Y_Pos) = c.y;
        Object[3]->Values[ObjValue_Flags] = c.flags;
        // The record's third word is the result the test expects, and 9 is the jump target. The
        // slot stays at 5 when the result matches expected; otherwise it jumps to 9.
        for (int32_t expected : {0, 1}) {
            s.instructions[0] = 5;
            W::Run(Func_If_PlayerBound_Inside_Object, {1181, c.test, expected, 9});
            EXPECT_EQ(s.instructions[0], (expected == int32_t(c.want)) ? 5 : 9) << expected;
        }
    }
}

TEST(ObjectBounds, AnObjectWithoutAFrameHasNoBounds)
{
    ShoveWorld w;
    OneSlot s;
    Move_Player[0] = Recording_Mover;
    ShoveWorld::V(Player_X_Pos) = 300;
    ShoveWorld::V(Player_Y_Pos) = 100;
    // The type has only frame 0, so frame 1 leaves the object without bounds. Test 4 then fails,
    // and 1182 does not call the mover.
    Object[3]->Ani_Scripts.Frames[0] = 1;   // no such frame
    s.instructions[0] = 5;
    W::Run(Func_If_PlayerBound_Inside_Object, {1181, 4, 1, 9});
    EXPECT_EQ(s.instructions[0], 9);
    ShoveWorld::V(Player_Cant_Go_Up) = 4;
    W::Run(Func_ShovePlayer_ObjectBounds, {1182, 0});
    EXPECT_TRUE(Moves.empty());
    // Even though nothing moved, 1182 still clears the contact flag.
    EXPECT_EQ(ShoveWorld::V(Player_Cant_Go_Up), 0);
}

// The count puts the player's opposite edge on the side; the mover sees it, it is put back.
TEST(ObjectBounds, AShoveToASidePutsTheOppositeEdgeOnIt)
{
    struct Case {
        int32_t side;
        int32_t object_y;
        int32_t want_x_count, want_y_count;
        size_t moves;
    };
    // Player at (200, 80), box -8..7 x -16..15; the object's bounds 290..310 x (y-20)..(y+20).
    const Case cases[] = {
        {0, 120, 1, (100 - (80 + 15)) * 256, 1},
        {1, 40, 1, (60 - (80 - 16)) * 256, 1},
        {2, 120, (290 - (200 + 7)) * 256, 2, 1},
        {3, 120, (310 - (200 - 8)) * 256, 2, 1},
        {4, 120, 1, 2, 0},
        {0, -(1 << 24) + 100 + 20, 1, INT32_MIN, 1},
        {1, (1 << 24), 1, INT32_MAX, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " object at " << c.object_y);
        ShoveWorld w;
        Move_Player[0] = Recording_Mover;
        Make_Player_Current(0);
        // Refresh_Sensor_Box sets the world box from the player's box, so the edges above are
        // measured from it.
        Refresh_Sensor_Box(Players[0], true);
        ShoveWorld::V(Player_Y_Pos) = 80;
        ShoveWorld::V(Player_X_Count) = 1;
        ShoveWorld::V(Player_Y_Count) = 2;
        ShoveWorld::V(Player_Cant_Go_Left) = 3;
        Object[3]->Values[ObjValue_Y_Pos] = c.object_y;
        W::Run(Func_ShovePlayer_ObjectBounds, {1182, c.side});
        ASSERT_EQ(Moves.size(), c.moves);
        if (c.moves) {
            EXPECT_EQ(Moves[0].x_count, c.want_x_count);
            EXPECT_EQ(Moves[0].y_count, c.want_y_count);
            EXPECT_EQ(Moves[0].argument, 2);
        }
        EXPECT_EQ(ShoveWorld::V(Player_X_Count), 1);
        EXPECT_EQ(ShoveWorld::V(Player_Y_Count), 2);
        // The mover ends with Cant_Go_Left at 0 and the counts are put back to 1 and 2. The path
        // flag is 1 again in every case, including side 4.
        EXPECT_EQ(ShoveWorld::V(Player_Cant_Go_Left), 0);
        EXPECT_EQ(ShoveWorld::V(Player_On_Path), 1);
    }
}

// ---------------------------------------------------------------------------
// Collision areas (1183-1185).
// ---------------------------------------------------------------------------

struct AreaCase {
    const char *name;
    int32_t view_x, view_y;
    bool wrap_x, wrap_y;
    int32_t x, y;
    int32_t want;
};

// Wrap 1024 x 512 with target bounds 0..1023 x 0..511; a view of 320 x 240.
void Set_Areas(const AreaCase &c, uint32_t v)
{
    Registers[REG_VIEW_X_P0 + v] = c.view_x;
    Registers[REG_VIEW_Y_P0 + v] = c.view_y;
    Registers[REG_WRAP_X_ON_P0 + v] = c.wrap_x;
    Registers[REG_WRAP_Y_ON_P0 + v] = c.wrap_y;
    Registers[REG_WRAP_WIDTH_P0 + v] = 1024;
    Registers[REG_WRAP_HEIGHT_P0 + v] = 512;
    Registers[REG_TARGET_LEFT_P0 + v] = 0;
    Registers[REG_TARGET_RIGHT_P0 + v] = 1023;
    Registers[REG_TARGET_TOP_P0 + v] = 0;
    Registers[REG_TARGET_BOTTOM_P0 + v] = 511;
}

TEST(CollisionAreas, AnObjectIsSeenInOneCopyOfTheLevel)
{
    // The area is the row times 3 plus the column of the copy in which the object is seen. Area 4
    // is the unshifted level and 255 means the object is seen in no copy. With wrap on in X and
    // the view at 0, an object at 1000 is seen in column 0, the copy one width to the left. Across
    // the view's left edge the margin is 160: 340 is seen, but 339 is not.
    const AreaCase cases[] = {
        {"in view, no wrap", 0, 0, false, false, 100, 100, 4},
        {"far off, no wrap", 0, 0, false, false, 2000, 100, 255},
        {"column 0 without wrap", 0, 0, false, false, 1000, 100, 255},
        {"30 left of the view", 500, 0, false, false, 470, 100, 4},
        {"160 left of the view", 500, 0, false, false, 340, 100, 4},
        {"161 left of the view", 500, 0, false, false, 339, 100, 255},
        {"column 0", 0, 0, true, false, 1000, 380, 3},
        {"column 0 and row 0", 0, 0, true, true, 1000, 380, 0},
        {"column 2", 800, 0, true, false, 40, 100, 5},
        {"row 0, centre column", 0, 0, false, true, 100, 500, 1},
        {"row 2, centre column", 0, 300, false, true, 100, 20, 7},
        {"row 2, column 2", 800, 300, true, true, 40, 20, 8},
        {"row 0 past its end", 0, 0, false, true, 100, 700, 255},
    };
    for (const AreaCase &c : cases) {
        SCOPED_TRACE(c.name);
        ShoveWorld w;
        Set_Areas(c, 0);
        Object[3]->Values[ObjValue_X_Pos] = c.x;
        Object[3]->Values[ObjValue_Y_Pos] = c.y;
        // Register 300 starts at -7 so the test can show that the handler always writes its own
        // result.
        Registers[300] = -7;
        W::Run(Func_Get_Object_Collision_Area, {1183, 0, 300});
        EXPECT_EQ(Registers[300], c.want);
        // The second form asks for player 1 and marks register 301 with 0x40000000; that marked
        // form is accepted too. The handler leaves player 0 current.
        W::Run(Func_Get_Object_Collision_Area, {1183, 1, 0x40000000 | 301});
        EXPECT_EQ(Registers[301], c.want) << "player 1 shares view 0 on one screen";
        EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
    }
    // Split screen: player 1 sees through view 1.
    ShoveWorld w;
    // In play type 2, player 1 uses view 1. That view sits at 5000, so the object is seen in no
    // copy. Player 2 does not exist, so the register keeps its 9.
    Play_Type = 2;
    Set_Areas(AreaCase{"", 0, 0, false, false, 0, 0, 0}, 0);
    Set_Areas(AreaCase{"", 5000, 0, false, false, 0, 0, 0}, 1);
    W::Run(Func_Get_Object_Collision_Area, {1183, 1, 300});
    EXPECT_EQ(Registers[300], 255);
    Registers[300] = 9;
    W::Run(Func_Get_Object_Collision_Area, {1183, 2, 300});
    EXPECT_EQ(Registers[300], 9) << "no such player";
    Play_Type = 0;
}

void Area_World()
{
    ShoveWorld *w = new ShoveWorld;
    (void)w;
}

TEST(CollisionAreas, TheRegisterIsRangeTested)
{
    // The message shows -1 after masking off the mark: 1073741823. A marked 400 is reported as
    // 400.
    const FaultCase cases[] = {
        {"past the registers", Func_Get_Object_Collision_Area, 0, 356, 0, "Register ID 356 is out of range"},
        {"marked, past the registers", Func_Get_Object_Collision_Area, 0, 0x40000000 | 400, 0,
         "Register ID 400 is out of range"},
        {"all bits", Func_Get_Object_Collision_Area, 2, -1, 0, "Register ID 1073741823 is out of range"},
    };
    ExpectFaults(cases, Area_World);
}

// The world fields from the position and sensor box, shifted into the area's copy; an area that
// names no shifted copy becomes 4.
TEST(CollisionAreas, SettingTheAreaShiftsTheWorldFields)
{
    struct Case {
        int32_t area;
        int32_t want_area, dx, dy;
    };
    // Column 0 shifts by +1024 and column 2 by -1024; row 0 shifts by +512 and row 2 by -512. Area
    // 2 is row 0, column 2, so it gives (-1024, +512). Any area other than 0..8 becomes 4 and is
    // not shifted.
    const Case cases[] = {
        {2, 2, -1024, 512}, {0, 0, 1024, 512}, {6, 6, 1024, -512}, {5, 5, -1024, 0},
        {4, 4, 0, 0},       {9, 4, 0, 0},      {255, 4, 0, 0},     {-1, 4, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.area);
        ShoveWorld w;
        Set_Areas(AreaCase{"", 0, 0, true, true, 0, 0, 0}, 0);
        PlayerSlot &p = Players[1];
        p.Box_Left = -8, p.Box_Right = 7, p.Box_Top = -16, p.Box_Bottom = 15;
        ShoveWorld::V(Player_X_Pos, 1) = 100;
        ShoveWorld::V(Player_Y_Pos, 1) = 50;
        Registers[300] = c.area;
        W::Run(Func_Set_Player_Collision_Area_Reg, {1184, 1, 0x40000000 | 300});
        EXPECT_EQ(ShoveWorld::V(Player_Collision_Area, 1), c.want_area);
        // At X 100 with box -8..7, the left is 92 and the right 107. The box middle is -1, from
        // (-8 + 7) rounded down, which puts the middle at 99. Y is derived the same way from 50
        // and -16..15.
        EXPECT_EQ(p.World_Left, 92 + c.dx);
        EXPECT_EQ(p.World_Right, 107 + c.dx);
        EXPECT_EQ(p.World_Mid_X, 99 + c.dx);
        EXPECT_EQ(p.World_X, 100 + c.dx);
        EXPECT_EQ(p.World_Top, 34 + c.dy);
        EXPECT_EQ(p.World_Bottom, 65 + c.dy);
        EXPECT_EQ(p.World_Mid_Y, 49 + c.dy);
        EXPECT_EQ(p.World_Y, 50 + c.dy);
        EXPECT_EQ(p.Box_Mid_X, -1);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[0]) << "the current player kept";
    }
}

TEST(CollisionAreas, TheCurrentObjectsAreaLeavesItsPlayerCurrent)
{
    ShoveWorld w;
    Set_Areas(AreaCase{"", 0, 0, true, false, 0, 0, 0}, 0);
    // With wrap on in X, an object at X 1000 is seen in column 0. 1185 therefore gives player 1
    // area 3, shifts it by +1024, and leaves player 1 current.
    Object[3]->Values[ObjValue_X_Pos] = 1000;
    Object[3]->Values[ObjValue_Y_Pos] = 100;
    PlayerSlot &p = Players[1];
    p.Box_Left = -8, p.Box_Right = 7, p.Box_Top = -16, p.Box_Bottom = 15;
    ShoveWorld::V(Player_X_Pos, 1) = 100;
    W::Run(Func_Set_Player_Collision_Area_CurrObj, {1185, 1});
    EXPECT_EQ(ShoveWorld::V(Player_Collision_Area, 1), 3);
    EXPECT_EQ(p.World_Left, 92 + 1024);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    // Seen in no copy: 4, unshifted.
    Object[3]->Values[ObjValue_X_Pos] = 700;
    W::Run(Func_Set_Player_Collision_Area_CurrObj, {1185, 1});
    EXPECT_EQ(ShoveWorld::V(Player_Collision_Area, 1), 4);
    EXPECT_EQ(p.World_Left, 92);
    // No such player: nothing.
    Make_Player_Current(0);
    W::Run(Func_Set_Player_Collision_Area_CurrObj, {1185, 5});
    EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
}

// ---------------------------------------------------------------------------
// From source.
// ---------------------------------------------------------------------------

TEST(ShoveInstructions, EveryIdCompiledFromSourceAndRun)
{
    Compiler compiler;
    ShoveWorld w;
    Set_Areas(AreaCase{"", 0, 0, true, false, 0, 0, 0}, 0);
    // 512 moves two pixels. Register 300 is set to 256 below, giving one pixel. Constant 40 of the
    // slot-1 player is 0, so that shove moves nothing. Starting at 200, player 0 ends at 204.
    FuncEntry &entry = compiler.Compile("#1120: 0: 3: 512\n"          // 2 right along the floor
                                        "#1120: 0: 0: R44\n"          // 1 right (register 300)
                                        "#1120: 0: 2: 256: 0\n"       // 1 right
                                        "#1120: 0: 1: C40\n"          // nothing (constant 40 is 0)
                                        "#826: 1: 50: 20: 1: 0\n"     // player 1 onto the ground
                                        "#1181: 4: 0\n"               // player 0 is not on the object
                                        "#1185: 1\n"
                                        "#64\n"
                                        "#1183: 0: 301\n"
                                        "#1182: 4: 0\n"
                                        "#1184: 0: 2\n");
    const std::vector<std::string> names = {
        "Func_ShovePlayer_Path_Const", "Func_ShovePlayer_X_Reg", "Func_ShovePlayer_Diag_Const",
        "Func_ShovePlayer_Y_Chr", "Func_Set_Player_Position", "Func_If_PlayerBound_Inside_Object",
        "Func_Set_Player_Collision_Area_CurrObj", "Func_EndIf", "Func_Get_Object_Collision_Area",
        "Func_ShovePlayer_ObjectBounds", "Func_Set_Player_Collision_Area_Reg"};
    ASSERT_GE(entry.Count, names.size());
    for (size_t i = 0; i < names.size(); i++)
        EXPECT_STREQ(InstructionNames[entry.Instructions[i][0]], names[i].c_str()) << i;
    // Register 300 supplies the R44 operand. Object X 1000 places the object in area 3 for 1185
    // and 1183.
    Registers[300] = 256;
    Object[3]->Values[ObjValue_X_Pos] = 1000;
    CompiledRun run(compiler.entries);
    run.Pass();
    EXPECT_EQ(ShoveWorld::V(Player_X_Pos), 204);
    // The object is at its starting Y of 100, with its top at 80, so the player's bottom row lands
    // there: 80 - 15 = 65.
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos), 100 - 20 - 15) << "its feet on the object's top";
    EXPECT_EQ(ShoveWorld::V(Player_Y_Pos, 1), STAND_Y);
    EXPECT_EQ(ShoveWorld::V(Player_Collision_Area, 1), 3) << "1185 ran";
    EXPECT_EQ(ShoveWorld::V(Player_Collision_Area), 2);
    EXPECT_EQ(Registers[301], 3);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]) << "left current by 1185";
    // For each id, the GameFuncs entry is checked so that none still has a pending handler.
    for (int32_t id : {826, 1120, 1131, 1181, 1185, 1195, 1198})
        EXPECT_FALSE(Handler_Is_Pending(GameFuncs[size_t(id)])) << id;
}

// Every form of the shove statement compiled and run on a recording mover: the id it picks by
// direction and operand class, and the amounts that class reads.
TEST(ShoveInstructions, EveryShoveFormCompiledFromTheStatementAndRun)
{
    Compiler compiler;
    ShoveWorld w;
    // Aliases ov and ow name the object values that the Obj form reads. The expected 3000 and 3001
    // come from object values 5 and 7.
    AddAlias("ov", 5, 7, 0);
    AddAlias("ow", 7, 7, 0);
    Move_Player[0] = Recording_Mover;
    Registers[300] = 1000, Registers[301] = 1001;
    Players[1].Constants[40] = 2000, Players[1].Constants[41] = 2001;
    Object[0]->Values[5] = 3000, Object[0]->Values[7] = 3001;
    struct Form {
        const char *cls, *a, *b;
        int32_t x, y;
    };
    const Form forms[] = {{"Reg", "R44", "R45", 1000, 1001},
                          {"Chr", "C40", "C41", 2000, 2001},
                          {"Obj", "ov", "ow", 3000, 3001},
                          {"Const", "4000", "4001", 4000, 4001}};
    const char *const directions[] = {"X", "Y", "Diag", "Path"};
    // Direction d picks X, Y, Diag or Path, and the operand's form picks the class. A Y shove puts
    // its single amount in the Y count. X and Path, with the player on the floor, put it in the X
    // count. Whichever count is not shoved keeps its 7.
    for (const Form &f : forms)
        for (int d = 0; d < 4; d++) {
            const std::string name = std::string("Func_ShovePlayer_") + directions[d] + "_" + f.cls;
            SCOPED_TRACE(name);
            std::string source = "#1120: 0: " + std::to_string(d) + ": " + f.a;
            if (d == 2)
                source += std::string(": ") + f.b;
            FuncEntry &entry = compiler.Compile(source + "\n");
            EXPECT_STREQ(InstructionNames[entry.Instructions[0][0]], name.c_str());
            Moves.clear();
            ShoveWorld::V(Player_X_Count) = ShoveWorld::V(Player_Y_Count) = 7;
            CompiledRun run(compiler.entries);
            run.Pass();
            ASSERT_EQ(Moves.size(), 1u);
            EXPECT_EQ(Moves[0].x_count, d == 1 ? 7 : f.x);
            EXPECT_EQ(Moves[0].y_count, d == 1 ? f.x : d == 2 ? f.y : 7);
        }
    // The shove to a side of the object's bounds (290..310 x 80..120): the player's right edge to
    // its left.
    Refresh_Sensor_Box(Players[0], true);
    FuncEntry &entry = compiler.Compile("#1120: 4: 2\n");
    EXPECT_STREQ(InstructionNames[entry.Instructions[0][0]], "Func_ShovePlayer_ObjectBounds");
    Moves.clear();
    CompiledRun run(compiler.entries);
    run.Pass();
    ASSERT_EQ(Moves.size(), 1u);
    EXPECT_EQ(Moves[0].x_count, (290 - (200 + 7)) * 256);
}

} // namespace

/*
 * Checks the hotspot instructions. Each one adds one hotspot of the frame a player or object shows
 * to that record's position. It stores the X and Y into a register pair, into the slot-3 player's
 * constants or into the slot-3 object's values. Install_Frames builds a two-frame table in
 * file-scope arrays and sets the source and destination lock slots. HotspotWorld wraps a script
 * world around that table and detaches the frames from every player when it is destroyed. The
 * fault cases hand ExpectFaults setup functions that install the frames again themselves, and the
 * object cases add a type whose sprite set reuses the same frames.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "compile_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>


namespace {

using W = ScriptWorld;

// Player 0 (slot 1) at (100, 50) shows one of two frames: frame 0 with hotspots 0 (8, -4) and
// 1 (2, 3), mirrored and flipped (-8, 4) and (-2, -3); frame 1 with one hotspot (20, 30) / (-20, -30).
int32_t Plain0[2][2] = {{8, -4}, {2, 3}};
int32_t Turned0[2][2] = {{-8, 4}, {-2, -3}};
int32_t Plain1[1][2] = {{20, 30}};
int32_t Turned1[1][2] = {{-20, -30}};
// Filled by Install_Frames, and each frame points into the arrays above, so those arrays must
// outlive any player that still refers to Frames.
SpriteFrame Frames[2];

// On a loaded world: both players use the frames; player 0 is the source, player 1 and object 2
// the destinations.
void Install_Frames()
{
    // Each frame is reset to a blank SpriteFrame first, so fields not set here start from their
    // defaults on every call, even on a second install.
    Frames[0] = SpriteFrame{};
    Frames[0].Num_Hotspots = 2;
    Frames[0].Hotspots = Plain0;
    Frames[0].Hotspots_Mirrored = Turned0;
    Frames[1] = SpriteFrame{};
    Frames[1].Num_Hotspots = 1;
    Frames[1].Hotspots = Plain1;
    Frames[1].Hotspots_Mirrored = Turned1;
    // Every player slot gets the same table, so the slot-3 player used as a destination shows the
    // same frames as the source.
    for (PlayerSlot &player : Players) {
        player.Frames = Frames;
        player.Num_Frames = 2;
    }
    Players[0].Vars[Player_X_Pos] = 100;
    Players[0].Vars[Player_Y_Pos] = 50;
    // Slot 1 holds the source player. Slot 3 holds the player and object that the Chr and Obj
    // forms write into.
    LockedPlayer = &Players[0];
    LockedPlayer3 = &Players[1];
    LockedObject3 = Object[2];
}

struct HotspotWorld {
    W world;

    HotspotWorld() { Install_Frames(); }
    ~HotspotWorld()
    {
        // Clears the frame pointers so that no player is left pointing at the file-scope table
        // after this world goes.
        for (PlayerSlot &player : Players)
            player.Frames = nullptr;
    }

    // Gives player 0 one animation slot showing the frame.
    static void Show(int16_t frame)
    {
        // Ani_GrowFuncStruct works on Curr_Animation, so that pointer is aimed at player 0's
        // scripts first. A slot is grown only when none exists, and slot 0's frame is the one the
        // instructions read.
        Curr_Animation = &Players[0].Ani_Scripts;
        if (Curr_Animation->SlotCount == 0)
            Ani_GrowFuncStruct();
        Curr_Animation->Frames[0] = frame;
    }

    // Sets the four variables the instructions combine. Per the cases below, X comes from the
    // mirrored list when xDir and invertMirror differ, and Y comes from it when yDir and
    // invertFlip differ.
    static void Orient(int32_t invertMirror, int32_t xDir, int32_t invertFlip, int32_t yDir)
    {
        int32_t *vars = Players[0].Vars;
        vars[Player_InvertMirror] = invertMirror;
        vars[Player_X_Dir] = xDir;
        vars[Player_InvertFlip] = invertFlip;
        vars[Player_Y_Dir] = yDir;
    }
};

// One row of the orientation table: the four orientation variables, the hotspot number n, and the
// expected X and Y.
struct OrientationCase {
    int32_t invertMirror, xDir, invertFlip, yDir;
    int32_t n;
    int32_t x, y;
};

TEST(PlayerHotspots, ListsFollowMirrorAndFlip)
{
    // Each coordinate is chosen on its own. In the last row, xDir 1 against invertMirror 0 takes
    // hotspot 1's mirrored X, 100 - 2 = 98. invertFlip 1 against yDir 0 takes its flipped Y, 50 -
    // 3 = 47.
    const OrientationCase cases[] = {
        {0, 0, 0, 0, 0, 108, 46},
        {0, 1, 0, 0, 0, 92, 46},  // facing the other way: X from list 1, Y from list 0
        {1, 1, 0, 0, 0, 108, 46}, // turned and inverted: list 0, as unturned
        {1, 0, 0, 0, 0, 92, 46},
        {0, 0, 0, 1, 0, 108, 54},
        {0, 0, 1, 1, 1, 102, 53},
        {0, 1, 1, 0, 1, 98, 47},
    };
    HotspotWorld h;
    for (const OrientationCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.invertMirror << c.xDir << c.invertFlip << c.yDir << " n " << c.n);
        HotspotWorld::Orient(c.invertMirror, c.xDir, c.invertFlip, c.yDir);
        // The operands are instruction 333, the hotspot number and the two destination registers.
        W::Run(Func_Reg_Equ_Chr_Hotspot, {333, c.n, 300, 301});
        EXPECT_EQ(Registers[300], c.x);
        EXPECT_EQ(Registers[301], c.y);
    }
}

TEST(PlayerHotspots, FrameOfTheFirstAnimationSlotAndEveryDestinationClass)
{
    HotspotWorld h;
    // No animation slot: frame 0.
    W::Run(Func_Chr_Equ_Chr_Hotspot, {331, 1, 40, 41});
    EXPECT_EQ(Players[1].Constants[40], 102);
    EXPECT_EQ(Players[1].Constants[41], 53);
    HotspotWorld::Show(1);
    // With frame 1 shown, its only hotspot (20, 30) gives (120, 80) in the slot-3 object's values
    // 11 and 12.
    W::Run(Func_Obj_Equ_Chr_Hotspot, {326, 0, 11, 12});
    EXPECT_EQ(Object[2]->Values[11], 120);
    EXPECT_EQ(Object[2]->Values[12], 80);
}

TEST(PlayerHotspots, CompiledFromSource)
{
    Compiler compiler;
    HotspotWorld h;
    // This source line asks for hotspot 1 into R0 and R1 and must compile to the register form,
    // 333.
    FuncEntry &entry = compiler.Compile("#326: 0: 2: 1: R0: R1\n");
    ASSERT_EQ(entry.Instructions[0][0], 333);
    // Builds a one-function table on the game handlers. Func_CallFunction(0) and Process_Funcs
    // then run it, and R0 and R1 read back as registers 256 and 257.
    FuncStruct fs;
    fs.HandlerTable = GameFuncs.data();
    fs.FunctionList = &entry;
    fs.FunctionCount = 1;
    CurrFuncStruct = &fs;
    Func_CallFunction(0);
    Process_Funcs();
    EXPECT_EQ(Registers[256], 102);
    EXPECT_EQ(Registers[257], 53);
    // Tears the function structure down before fs, which CurrFuncStruct points at, leaves scope.
    Func_DestroyFuncStruct();
}

// The fault messages are patterns: parentheses are escaped.
void ShowFrame1()
{
    Install_Frames();
    HotspotWorld::Show(1);
}
void ShowFrame2()
{
    Install_Frames();
    HotspotWorld::Show(2);
}
void ShowFrameMinus1()
{
    Install_Frames();
    HotspotWorld::Show(-1);
}

TEST(PlayerHotspots, HotspotAndFrameNumbersAreChecked)
{
    // Frame 1 holds one hotspot, so only ID 0 is valid: 1 equals the count and -1 is below zero.
    const FaultCase frame1[] = {
        {"N equal to the count", Func_Reg_Equ_Chr_Hotspot, 1, 300, 301,
         "Character 255 Frame 1 contains 1 Hotspots \\(Command requested Hotspot ID 1\\)"},
        {"negative N", Func_Chr_Equ_Chr_Hotspot, -1, 40, 41,
         "Character 255 Frame 1 contains 1 Hotspots \\(Command requested Hotspot ID -1\\)"},
    };
    ExpectFaults(frame1, ShowFrame1);
    // The character has two frames, so frame 2 is one past the last and -1 is below the first.
    const FaultCase frame2[] = {
        {"frame past the character's", Func_Obj_Equ_Chr_Hotspot, 0, 11, 12, "Character 255 has no Frame 2 \\(it has 2 Frames\\)"},
    };
    ExpectFaults(frame2, ShowFrame2);
    const FaultCase negative[] = {
        {"negative frame", Func_Reg_Equ_Chr_Hotspot, 0, 300, 301, "Character 255 has no Frame -1 \\(it has 2 Frames\\)"},
    };
    ExpectFaults(negative, ShowFrameMinus1);
}

TEST(Hotspots, EveryFormIsWired)
{
    // The source form 326 and the forms 329 to 333 must have real handlers in the game table, and
    // the animation table must use the same ones.
    for (size_t id : {326, 329, 330, 331, 332, 333}) {
        EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
        EXPECT_EQ(AniFuncs[id], GameFuncs[id]) << id;
    }
}

// Object 0 (slot 1) of type 1 shows frame 0 of its set 0: the player frames above.
void Install_Object_Frames()
{
    // A type table of two entries makes type 1 exist. Its sprite set 0 is the two player frames,
    // so the object expects the same hotspots as player 0.
    Install_Frames();
    Resize_Object_Types(2);
    Give_Sprite_Sets(EnemyDefs[1], {std::span<SpriteFrame>(Frames, 2)});
    // Object 0's first animation slot, grown if absent, shows frame 0. The object stands at (100,
    // 50) and is put in slot 1 as the source.
    Curr_Animation = &Object[0]->Ani_Scripts;
    if (Curr_Animation->SlotCount == 0)
        Ani_GrowFuncStruct();
    Curr_Animation->Frames[0] = 0;
    Object[0]->Values[ObjValue_X_Pos] = 100;
    Object[0]->Values[ObjValue_Y_Pos] = 50;
    LockedObject = Object[0];
}

TEST(ObjectHotspots, ListsFollowTheFlagsIntoEveryDestinationClass)
{
    HotspotWorld h;
    Install_Object_Frames();
    // Flags 0 take hotspot 0 unchanged: (100 + 8, 50 - 4) = (108, 46).
    W::Run(Func_Reg_Equ_Obj_Hotspot, {332, 0, 300, 301});
    EXPECT_EQ(Registers[300], 108);
    EXPECT_EQ(Registers[301], 46);
    Object[0]->Values[ObjValue_Flags] = 1; // mirrored: X from list 1
    W::Run(Func_Chr_Equ_Obj_Hotspot, {330, 0, 40, 41});
    EXPECT_EQ(Players[1].Constants[40], 92);
    EXPECT_EQ(Players[1].Constants[41], 46);
    Object[0]->Values[ObjValue_Flags] = 2; // flipped: Y from list 1
    // Hotspot 1 with flag 2 keeps its X and takes Y from the flipped list: (100 + 2, 50 - 3) =
    // (102, 47).
    W::Run(Func_Obj_Equ_Obj_Hotspot, {329, 1, 11, 12});
    EXPECT_EQ(Object[2]->Values[11], 102);
    EXPECT_EQ(Object[2]->Values[12], 47);
    // Shrinks the type table back so later tests start without type 1.
    Resize_Object_Types(0);
}

void Object_Frame_0()
{
    Install_Object_Frames();
}
void Object_Frame_7()
{
    Install_Object_Frames();
    // Frame 7 lies past the two frames of sprite set 0.
    Object[0]->Ani_Scripts.Frames[0] = 7;
}

TEST(ObjectHotspots, EveryFormChecksTheHotspotAndTheFrame)
{
    // Frame 0 has two hotspots, so ID 2 is the first out-of-range ID, and each destination form
    // must report it the same way.
    const char *count = "Object Type 1 Sprite Set 0 Frame 0 contains 2 Hotspots \\(Command requested Hotspot ID 2\\)";
    const FaultCase frame0[] = {
        {"register form", Func_Reg_Equ_Obj_Hotspot, 2, 300, 301, count},
        {"player form", Func_Chr_Equ_Obj_Hotspot, 2, 40, 41, count},
        {"object form", Func_Obj_Equ_Obj_Hotspot, 2, 11, 12, count},
    };
    ExpectFaults(frame0, Object_Frame_0);
    const FaultCase frame7[] = {
        {"no such frame", Func_Reg_Equ_Obj_Hotspot, 0, 300, 301, "Object Type 1 Sprite Set 0 has no Frame 7"},
    };
    ExpectFaults(frame7, Object_Frame_7);
}

} // namespace

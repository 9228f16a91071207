// A whole game run headless: its act spawns an object of the game's own type, whose mover script
// moves it and whose drawer script draws its sprite.
#include "base/base.h"
#include "CommonIO/CommonIO.h"
#include "box_objects.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint8_t INK = BOX_INK;
constexpr int32_t START_X = 100, START_Y = 60, STEP = 2, WIDTH = BOX_WIDTH, HEIGHT = BOX_HEIGHT;

// The pixels of INK in the render buffer, as their smallest and largest x and y.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
Box Inked(int width, int height)
{
    Box box;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (double_buffer[ScreenRowOff[y] + x] == INK) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                box.count++;
            }
    return box;
}

TEST(SpawnedObject, MovesByItsMoverScriptAndIsDrawnByItsDrawerScript)
{
    TempDir dir;
    // The frame clear first (highest priority), then the box of type Box at (100, 60).
    const std::string game = Write_Test_Game(dir.path, "game",
                                             "#36: 9993: 0: 0: 100: 0: 0: 0\n"
                                             "#36: Box: " + std::to_string(START_X) + ": " +
                                                 std::to_string(START_Y) + ": 5: 0: 0: 0\n");
    TempDir files;
    files.path = game;
    Write_Box_Objects(files, STEP);
    files.path.clear();
    ASSERT_TRUE(Use_Objects_Folder(game));

    ASSERT_TRUE(Headless_Start(game.c_str()));
    // Frame 17 runs the act's initial function; the box steps from frame 18 on.
    constexpr int FRAMES = 30;
    for (int frame = 0; frame < FRAMES; frame++)
        Run_Frame();
    ASSERT_EQ(Num_EnemyDefs, 2);
    const ObjectRecord *box = nullptr;
    for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
        if (Object[i]->Values[ObjValue_Type] == 1)
            box = Object[i];
    ASSERT_NE(box, nullptr);
    const int32_t x = START_X + STEP * (FRAMES - 17);
    EXPECT_EQ(box->Values[ObjValue_X_Pos], x);
    EXPECT_EQ(box->Values[ObjValue_Y_Pos], START_Y);

    ASSERT_EQ(ColorMode, 0);
    const Box inked = Inked(Registers[REG_BUFFER_WIDTH], Registers[REG_VIEW_HEIGHT]);
    EXPECT_EQ(inked.count, WIDTH * HEIGHT);
    EXPECT_EQ(inked.left, x - Registers[REG_CAMERA_X]);
    EXPECT_EQ(inked.top, START_Y - Registers[REG_CAMERA_Y]);
    EXPECT_EQ(inked.right - inked.left + 1, WIDTH);
    EXPECT_EQ(inked.bottom - inked.top + 1, HEIGHT);
}

// The act spawns a box, locks it as the last spawn into slot 3 and replaces its animation with
// entry 1 of its type's list: the new script runs in the same frame and its frame shows. The act
// then yields, and on the next frame stops that entry of the list: the box's slot is freed.
TEST(SpawnedObject, TheActLocksItsSpawnSetsItsAnimationAndStopsItOnTheNextFrame)
{
    TempDir dir;
    const std::string game =
        Write_Test_Game(dir.path, "game", "#36: Box: 100: 60: 5: 0: 0: 0\n#324: 2\n#337: 1\n#79\n#339: 1\n");
    TempDir files;
    files.path = game;
    files.Write("objects/box.spr", Box_Sprite());
    files.Write("objects/sprites.lst", DefPairs({{"BoxArt", "box.spr"}}));
    files.Write("objects/still.txt", "~Do\n#80: 3\n#79\n~Forever\n");
    files.Write("objects/shine.txt", "~Do\n#80: 9\n#79\n~Forever\n");
    files.Write("objects/funcani.lst", DefPairs({{"Still", "still.txt"}, {"Shine", "shine.txt"}}));
    files.Write("objects/box.def", DefValues({"5", "0", "1", "none", "0", "65535", "0", "65535", "0", "65535", "0",
                                              "65535", "0", "65535", "0", "65535", "1", "BoxArt", "2", "Still",
                                              "Shine", "0", "0", "0"}));
    files.Write("objects/types.lst", DefPairs({{"Unused", "box.def"}, {"Box", "box.def"}}));
    files.path.clear();
    ASSERT_TRUE(Use_Objects_Folder(game));

    ASSERT_TRUE(Headless_Start(game.c_str()));
    auto find_box = [] {
        const ObjectRecord *box = nullptr;
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            if (Object[i]->Values[ObjValue_Type] == 1)
                box = Object[i];
        return box;
    };
    // The frame the act's function first runs in spawns the box.
    const ObjectRecord *box = nullptr;
    for (int frame = 0; frame < 40 && !box; frame++) {
        Run_Frame();
        box = find_box();
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(LockedObject3, box);
    const AniFuncStruct &a = box->Ani_Scripts;
    ASSERT_EQ(a.SlotCount, 1);
    EXPECT_EQ(a.SlotFunctions[0], 1);
    EXPECT_EQ(a.Frames[0], 9);

    Run_Frame();
    ASSERT_EQ(find_box(), box);
    EXPECT_EQ(a.SlotCount, 1);
    EXPECT_GE(a.SlotFunctions[0], a.FunctionCount);
}

// A spawn gives value 6 (the flags) what the spawn instruction says, 0 here as in a maker's
// `#SpawnObject: Bird: 100: 60: 35: 0: 0: 0`; from the frame after the object was first drawn its
// mover script sees bit 14 (0x4000) set, which the sprite drawers set whenever they draw it and
// the move pass clears after its step. Bit 0 (drawn mirrored) stays as the spawn left it. The
// mover copies what it sees into value 13 each frame; a second bird spawned with flags 1 shows
// that the bit comes on top of the spawn's flags.
TEST(SpawnedObject, ItsFlagsAreTheSpawnsUntilTheDrawerMarksItDrawn)
{
    TempDir dir;
    const std::string game = Write_Test_Game(dir.path, "game",
                                             "#36: 9993: 0: 0: 100: 0: 0: 0\n"
                                             "#36: Bird: 100: 60: 35: 0: 0: 0\n"
                                             "#36: Bird: 140: 60: 35: 0: 1: 0\n");
    TempDir files;
    files.path = game;
    files.Write("objects/bird.spr", Box_Sprite());
    files.Write("objects/sprites.lst", DefPairs({{"BirdArt", "bird.spr"}}));
    files.Write("objects/fly.txt", ".Alias Flags O 6\n.Alias Seen O 13\n@Top\n#139: 6\n~Eval Seen = Flags\n#79\n"
                                   "#847: @Top\n");
    files.Write("objects/flap.txt", "~Do\n#80: 0\n#79\n~Forever\n");
    files.Write("objects/funcmove.lst", DefPairs({{"Fly", "fly.txt"}}));
    files.Write("objects/funcani.lst", DefPairs({{"Flap", "flap.txt"}}));
    // Priority 35, one spawn string (value 13, starting at -1), always active, no flags; mover
    // script Fly, the directional drawer (4); one set, one animation.
    files.Write("objects/bird.def", DefValues({"35", "1", "1", "none", "0", "Fly", "4", "65535", "0", "65535", "0",
                                               "65535", "0", "65535", "0", "65535", "-1 Seen", "1", "BirdArt", "1",
                                               "Flap", "0", "0", "0"}));
    files.Write("objects/types.lst", DefPairs({{"Unused", "bird.def"}, {"Bird", "bird.def"}}));
    files.path.clear();
    ASSERT_TRUE(Use_Objects_Folder(game));

    ASSERT_TRUE(Headless_Start(game.c_str()));
    std::vector<const ObjectRecord *> birds;
    for (int frame = 0; frame < 40 && birds.empty(); frame++) {
        Run_Frame();
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            if (Object[i]->Values[ObjValue_Type] == 1)
                birds.push_back(Object[i]);
    }
    ASSERT_EQ(birds.size(), 2u);
    std::sort(birds.begin(), birds.end(), [](const ObjectRecord *a, const ObjectRecord *b) {
        return a->Values[ObjValue_X_Pos] < b->Values[ObjValue_X_Pos];
    });
    for (int32_t spawned : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "spawned with flags " << spawned);
        EXPECT_EQ(birds[size_t(spawned)]->Values[ObjValue_Flags], spawned) << "the spawn's flags";
        EXPECT_EQ(birds[size_t(spawned)]->Values[13], -1) << "not stepped yet";
    }
    // Per frame, what each bird's mover saw, and value 6 after the frame's drawing.
    std::vector<int32_t> seen[2], after[2];
    for (int frame = 0; frame < 4; frame++) {
        Run_Frame();
        for (size_t b = 0; b < 2; b++) {
            seen[b].push_back(birds[b]->Values[13]);
            after[b].push_back(birds[b]->Values[ObjValue_Flags]);
        }
    }
    for (int32_t spawned : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "spawned with flags " << spawned);
        const int32_t drawn = spawned | 0x4000;
        EXPECT_EQ(seen[spawned], (std::vector<int32_t>{spawned, drawn, drawn, drawn}));
        EXPECT_EQ(after[spawned], std::vector<int32_t>(4, drawn));
    }
}

} // namespace

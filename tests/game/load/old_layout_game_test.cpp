// A whole game run headless whose act loads an object file of the engine's first tagged layout
// (version 1), made by the test: the object it places runs the mover script the file gives it.
#include "base/base.h"
#include "databytes.h"
#include "deffile_fixture.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t OLD_START_X = 90, OLD_START_Y = 50, OLD_STEP = 3;

DataBytes &Le32_Of(DataBytes &d, uint32_t v)
{
    return d.lw(v).lw(v >> 16);
}

// Version 1, one object of type 1 at the start place with priority 5 and value 4 (cleared on
// load), its mover slot running script 0 from its first instruction.
std::string Version_1_File()
{
    DataBytes d;
    d.raw("BOBJ").b(1);
    Le32_Of(d, 1).b(7);
    for (uint32_t v : {uint32_t(OLD_START_X), uint32_t(OLD_START_Y), 5u, 4u, 0u, 0u})
        Le32_Of(d, v);
    // No animation slots or counters, a mover slot, no drawer slot, no links, mover 0, no copy.
    d.b(0).b(0).b(1).lw(0).lw(0).b(0).lw(0xFFFF).b(0).b(0).b(0);
    return Le32_Of(d, 1).s;
}

TEST(OldLayoutGame, TheActLoadsAVersionOneFileAndItsObjectRuns)
{
    TempDir dir;
    // Text 3 names the file; the act's initial function loads it (#35, the load-objects id).
    const std::string game = Write_Test_Game(dir.path, "game", "#35: 3\n");
    TempDir files;
    files.path = game;
    files.Write("old.obj", Version_1_File());
    files.Write("objects/walk.txt",
                ".Alias PosX O 1\n@Top\n#139: 6\n~Eval PosX += " + std::to_string(OLD_STEP) + "\n#79\n#847: @Top\n");
    files.Write("objects/funcmove.lst", DefPairs({{"Walk", "walk.txt"}}));
    // Priority, no spawn strings, always active, no flags; the mover script; no sprite sets.
    const std::string walker = DefValues({"5", "0", "1", "none", "0", "Walk", "0", "65535", "0", "65535", "0",
                                          "65535", "0", "65535", "0", "65535", "0", "0", "0", "0", "0"});
    files.Write("objects/walker.def", walker);
    files.Write("objects/types.lst", DefPairs({{"Unused", "walker.def"}, {"Walker", "walker.def"}}));
    std::string def = ReadFileText(game + "/game.def");
    for (const auto &[from, to] : {std::pair<std::string, std::string>{"Object types: NONE\n", ""},
                                   {"Texts: 3\n", "Texts: 4\n"},
                                   {std::string("Text: ") + TEST_GAME_MESSAGE + "\n",
                                    std::string("Text: ") + TEST_GAME_MESSAGE + "\nText: old.obj\n"}}) {
        ASSERT_NE(def.find(from), std::string::npos) << from;
        def.replace(def.find(from), from.size(), to);
    }
    files.Write("game.def", def);
    files.path.clear();

    ASSERT_TRUE(Headless_Start(game.c_str()));
    const ObjectRecord *walker_object = nullptr;
    for (int frame = 0; frame < 40 && !walker_object; frame++) {
        Run_Frame();
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            if (Object[i]->Values[ObjValue_Type] == 1)
                walker_object = Object[i];
    }
    ASSERT_NE(walker_object, nullptr) << LastMessage();
    EXPECT_STREQ(objfile, "old.obj");
    EXPECT_EQ(walker_object->Values[ObjValue_SprSet], 0);
    EXPECT_EQ(walker_object->Values[ObjValue_Prior], 5);
    EXPECT_EQ(walker_object->Values[ObjValue_Y_Pos], OLD_START_Y);
    const int32_t x = walker_object->Values[ObjValue_X_Pos];
    EXPECT_GE(x, OLD_START_X);
    EXPECT_LE(x, OLD_START_X + OLD_STEP);
    for (int frame = 0; frame < 4; frame++)
        Run_Frame();
    EXPECT_EQ(walker_object->Values[ObjValue_X_Pos], x + 4 * OLD_STEP);
}

} // namespace

// A game with a status object in its "stats" folder, spawned by the act's initial function: the
// live copy the level starts with.
#include "base/base.h"
#include "deffile_fixture.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "gameload_fixture.h"
#include "objects/objects.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;

// Replaces the first `from` in the file with `to`.
void Edit(const std::string &path, const std::string &from, const std::string &to)
{
    std::string text = ReadFileText(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The window file: parent, X, Y, left, top, right, bottom, shown, first selection, enter and leave
// scripts, no triggers.
std::string Window(const std::string &parent, const std::string &x, const std::string &y, const std::string &left,
                   const std::string &top, const std::string &right, const std::string &bottom)
{
    return DefValues({parent, x, y, left, top, right, bottom, "1", "0", "0", "0", "0"});
}

typedef std::vector<std::pair<std::string, std::string>> Files;

// The test game with a fonts listing (eleven glyphs one pixel wide, the font "Numerals"), the
// status objects that "stats/types.lst" (`types`) names with their files (paths below "stats/"),
// and the act's initial function spawning the status object `spawned` as a 9998.
std::string Write_Stat_Game(const std::string &folder, const std::string &types, const Files &files,
                            const std::string &spawned)
{
    const std::string root = Write_Test_Game(folder);
    TempDir dir;
    dir.path = root;
    dir.Write("fonts/art/glyphs.pcx", Pcx(22, 1, std::vector<uint8_t>(22, 1)));
    dir.Write("fonts/digits.fnt", DigitsFont("art/glyphs.pcx"));
    dir.Write("fonts.lst", "Names: Numerals\nFile: fonts/digits.fnt\n");
    dir.Write("stats/types.lst", types);
    for (const auto &[path, text] : files)
        dir.Write("stats/" + path, text);
    dir.path.clear();
    // The listings take the place of the definition's font and status-object fields.
    Edit(root + "/game.def", "Fonts: NONE\n", "");
    Edit(root + "/game.def", "Status objects: 0\n", "");
    Edit(root + "/game.def", "#1520: 2\n", "#1520: 2\n#36: 9998: 0: 0: 10: 0: 0: 1: " + spawned + "\n");
    return root;
}

// The status object "Hud": a 100 x 30 panel centred at the bottom of the screen, a window inside
// its lower half, an icon (a 5 x 3 sprite) against the panel's right edge and a text ("12 34", 5
// wide) centred in the inner window; its start script sets game register 3.
std::string Write_Hud_Game(const std::string &folder)
{
    Files files;
    // "Hud" is status object 1, behind an empty one.
    for (const char *list : {"counters.lst", "windows.lst", "text.lst", "sprites.lst", "select.lst", "objects.lst"})
        files.push_back({std::string("blank/") + list, ""});
    const Files hud = {
        {"hud/counters.lst", "Name: shown\n"},
        {"hud/windows.lst", DefPairs({{"panel", "panel.txt"}, {"inner", "inner.txt"}})},
        {"hud/panel.txt", Window("-1", "-3", "-4", "0", "0", "99", "29")},
        {"hud/inner.txt", Window("0", "-2", "-2", "-2", "-3", "-4", "-4")},
        {"hud/text.lst", "Name: digits\nText: 12 34\n"},
        {"hud/sprites.lst", DefPairs({{"icons", "icons.txt"}})},
        {"hud/icons.txt", DefValues({"1", "sheet.pcx", "0", "0", "5", "3"})},
        {"hud/sheet.pcx", CountingPcx(8, 4)},
        {"hud/select.lst", ""},
        {"hud/objects.lst", DefPairs({{"icon", "icon.txt"}, {"label", "label.txt"}})},
        {"hud/icon.txt", DefValues({"0", "255", "icons", "n", "1", "panel", "-4", "-2"})},
        {"hud/label.txt", DefValues({"10", "255", "digits", "Numerals", "1", "inner", "-3", "-3"})},
        {"hud/funcs.lst", DefPairs({{"begin", "begin.txt"}})},
        {"hud/begin.txt", "#45: R3: 5\n# End\n"},
    };
    files.insert(files.end(), hud.begin(), hud.end());
    return Write_Stat_Game(folder, "Name: Blank\nFolder: blank\nName: Hud\nFolder: hud\n", files, "Hud");
}

TEST(StatusObjectGame, TheActSpawnsItsLiveCopyPlacedAndSizedByTheDefinition)
{
    TempDir dir;
    const std::string game = Write_Hud_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    ASSERT_EQ(NumStatusObjects, 2);
    for (int frame = 0; frame < 40 && Registers[REG_LEVEL_STATE] == 0; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);

    const ObjectRecord *hud = nullptr;
    for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
        if (Object[i]->Values[ObjValue_Type] == OBJ_STATUS)
            hud = Object[i];
    ASSERT_NE(hud, nullptr);
    const ActiveStatObj *s = Stat_Object_Of(hud);
    ASSERT_NE(s, nullptr);
    const int32_t width = Registers[REG_VIEW_WIDTH];
    const int32_t height = Registers[REG_VIEW_HEIGHT];
    ASSERT_GT(width, 100);

    EXPECT_EQ(s->Definition, 1);
    ASSERT_EQ(s->NumWindows, 4);
    EXPECT_EQ(s->CurrentWindow, 2);
    EXPECT_EQ(s->Windows[1].Right, width - 1);
    EXPECT_EQ(s->Windows[1].Bottom, height - 1);
    const ActiveStatWindow &panel = s->Windows[2];
    EXPECT_EQ(panel.X, width / 2 - 50);
    EXPECT_EQ(panel.Y, height - 30);
    EXPECT_EQ(panel.Right, 99);
    const ActiveStatWindow &inner = s->Windows[3];
    EXPECT_EQ(inner.Parent, 2);
    EXPECT_EQ((std::vector<int>{inner.Left, inner.Top, inner.Right, inner.Bottom}), (std::vector<int>{0, 15, 100, 30}));
    EXPECT_EQ(inner.X, 0);
    EXPECT_EQ(inner.Y, -15);

    ASSERT_EQ(s->NumItems, 2);
    const ActiveStatItem &icon = s->Items[0];
    EXPECT_EQ((std::vector<int>{icon.Window, icon.Width, icon.Height, icon.X, icon.Y}),
              (std::vector<int>{2, 5, 3, 100 - 5, 0}));
    const ActiveStatItem &label = s->Items[1];
    EXPECT_EQ((std::vector<int>{label.Window, label.Width, label.Height, label.X, label.Y}),
              (std::vector<int>{3, 5, 16, 50 - 2, 15}));
    ASSERT_EQ(s->NumVariables, 1);
    EXPECT_EQ(s->Variables[0], 0);

    // The start script waits for the status-object pass.
    ASSERT_EQ(s->Scripts.SlotCount, 1);
    EXPECT_EQ(s->Scripts.SlotFunctions[0], 0);
    EXPECT_EQ(s->Scripts.SlotInstructions[0], 0);
    EXPECT_EQ(Registers[G + 3], 0);
}

// The status object "Glide": one window, two texts (the second hidden) and two variables; its
// start script gives text 0 a target 40 pixels to the right at 4 pixels a frame counting its
// arrival in variable 1, waits for that arrival, then shows text 1 and sets variable 0.
std::string Write_Glide_Game(const std::string &folder)
{
    const Files glide = {
        {"glide/counters.lst", "Name: done\nName: arrived\n"},
        {"glide/windows.lst", DefPairs({{"panel", "panel.txt"}})},
        {"glide/panel.txt", Window("-1", "10", "20", "0", "0", "99", "29")},
        {"glide/text.lst", "Name: digits\nText: 12\n"},
        {"glide/sprites.lst", ""},
        {"glide/select.lst", ""},
        {"glide/objects.lst", DefPairs({{"mover", "mover.txt"}, {"later", "later.txt"}})},
        {"glide/mover.txt", DefValues({"10", "255", "digits", "Numerals", "1", "panel", "0", "0"})},
        {"glide/later.txt", DefValues({"10", "255", "digits", "Numerals", "0", "panel", "0", "16"})},
        {"glide/funcs.lst", DefPairs({{"begin", "begin.txt"}})},
        {"glide/begin.txt", "#3: 0: 0: 1: 40\n#4: 0: 0: 4: 1\n#5: 1: 2: 1\n#9: 1: 1\n#20: 0: 1\n# End\n"},
    };
    return Write_Stat_Game(folder, "Name: Glide\nFolder: glide\n", glide, "Glide");
}

TEST(StatusObjectGame, ItsScriptGlidesAnItemAndWaitsForTheArrival)
{
    TempDir dir;
    const std::string game = Write_Glide_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    // Each frame runs the scripts, then the moves: from the first move on, X and whether text 1
    // shows with variable 0 set.
    const ActiveStatObj *s = nullptr;
    std::vector<int32_t> xs;
    std::vector<int> shown;
    for (int frame = 0; frame < 60 && xs.size() < 12; frame++) {
        Run_Frame();
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE] && !s; i++)
            if (Object[i]->Values[ObjValue_Type] == OBJ_STATUS)
                s = Stat_Object_Of(Object[i]);
        if (!s || s->Items[0].X == 0)
            continue;
        ASSERT_EQ(s->NumItems, 2);
        ASSERT_EQ(s->NumVariables, 2);
        xs.push_back(s->Items[0].X);
        shown.push_back(s->Items[1].Active == 1 && s->Variables[0] == 1);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 40, 40}));
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    // The wait cleared its counter on the way through.
    EXPECT_EQ(s->Variables[1], 0);
}

} // namespace

// Characters given as one definition file each: frames cut from pictures or taken from a packed
// sprite file, the path's folder, the rest of the file, the game loading them, and the script
// instruction that reads characters again while a level runs.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "brask/brask.h"
#include "charload_fixture.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "gameload_fixture.h"
#include "objects/objects.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

std::string Num(int64_t value)
{
    return std::to_string(value);
}

void Append(Tokens &to, const Tokens &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// One inline frame of a single-file character.
struct InlineFrame {
    std::string image = "a.pcx";
    int x = 0, y = 0, w = 1, h = 1;
    std::array<int, 4> draw{};                       // hx, hy, mhx, mhy
    std::array<int, 4> bound{-1, -1, 1, 1};          // left, top, right, bottom as written
    std::vector<std::array<int, 4>> attack, hurt;    // left, top, right, bottom as written
    std::vector<std::array<int, 2>> hotspots;

    Tokens Write() const
    {
        Tokens t = {image, Num(x), Num(y), Num(w), Num(h)};
        for (int v : draw)
            t.push_back(Num(v));
        for (int v : bound)
            t.push_back(Num(v));
        for (const auto *boxes : {&attack, &hurt}) {
            t.push_back(Num(int64_t(boxes->size())));
            for (const auto &box : *boxes)
                for (int v : box)
                    t.push_back(Num(v));
        }
        t.push_back(Num(int64_t(hotspots.size())));
        for (const auto &spot : hotspots)
            for (int v : spot)
                t.push_back(Num(v));
        return t;
    }
};

// The part after the frames: nine constants (the first "f0"), sound ids 7 and 16, one mode (Before
// common 1, After none, a rule on h37 running own function 1), animations c5, 2 more: 1 and c0.
Tokens Rest()
{
    return {"f0", "1", "2", "3", "4", "5", "6", "7", "8",
            "2", "7", "$10",
            "1", "c1", "65535", "1", "1", "h37", "1",
            "c5", "2", "1", "c0"};
}

// The functions of the old inline form: `count` functions, function k storing k + 1 in register 10.
std::string Functions(int count)
{
    std::string text = "Functions: " + Num(count) + "\n";
    for (int k = 0; k < count; k++)
        text += "#45: r10: " + Num(k + 1) + "\n# End\n";
    return text;
}

// A definition file: the tokens, then the functions.
std::string Definition(const Tokens &tokens, int functions = 2)
{
    return DefValues(tokens) + Functions(functions);
}

// An inline definition of the frames, then the rest and two functions.
std::string Inline_Definition(const std::vector<InlineFrame> &frames, const Tokens &rest = Rest())
{
    Tokens t = {Num(int64_t(frames.size()))};
    for (const InlineFrame &f : frames)
        Append(t, f.Write());
    Append(t, rest);
    return Definition(t);
}

// A packed sprite file of `count` frames, each `width` x 1 of colour `colour`.
std::string Packed_Frames(int count, int width, uint8_t colour)
{
    std::vector<SpriteArt> arts(static_cast<size_t>(count));
    for (SpriteArt &art : arts) {
        art.width = width;
        art.height = 1;
        art.pixels.assign(size_t(width), colour);
    }
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File(arts, bytes), "");
    return bytes;
}

std::vector<int32_t> Four(const int32_t *values)
{
    return std::vector<int32_t>(values, values + 4);
}

std::vector<std::string> Messages()
{
    std::vector<std::string> lines;
    for (int i = 0; i < MESSAGE_LINES; i++)
        if (MessageStrings[i][0])
            lines.push_back(MessageStrings[i]);
    return lines;
}

class CharacterFile : public CharacterLoadTest {
protected:
    void SetUp() override
    {
        CharacterLoadTest::SetUp();
        // Three common functions before the character's own.
        fx.Write("common.def", Functions(3));
        Read_Player_Common_File("common.def");
        Resize_Player_Info(2);
    }

    // Reads `path` as character 1 after writing `text` there.
    void Read(const std::string &path, const std::string &text)
    {
        fx.Write(path, text);
        Read_Player_File(path.c_str(), 1);
    }

    static std::string Current_Folder()
    {
        char folder[512];
        packgetcwd(folder);
        return folder;
    }
};

TEST_F(CharacterFile, APackedSpriteFileNamedFirstThenTheRestAtOnce)
{
    fx.Write("dir/hero.spr", Packed_Frames(2, 3, 5));
    Tokens tokens = {"hero.spr"};
    Append(tokens, Rest());
    Read("dir/hero.def", Definition(tokens));

    const CharacterType &hero = Player_Info[1];
    ASSERT_EQ(hero.Num_Frames, 2);
    EXPECT_EQ(hero.Frames[1].Width, 3);
    EXPECT_EQ(hero.Frames[1].Pixels[2], 5);
    EXPECT_STREQ(hero.Folder, "dir/hero.def");
    EXPECT_EQ(hero.Func_Base, 3);
    EXPECT_EQ(std::vector<int32_t>(hero.Constants, hero.Constants + 3), (std::vector<int32_t>{3, 1, 2}));
    ASSERT_EQ(hero.Num_Sounds, 2);
    EXPECT_EQ(hero.Sounds[1], 16);
    ASSERT_EQ(hero.Num_Modes, 1);
    EXPECT_EQ(hero.Modes[0].Before, 1);
    EXPECT_EQ(hero.Modes[0].After, NO_MODE_FUNCTION);
    ASSERT_EQ(hero.Modes[0].Num_Rules, 1);
    EXPECT_EQ(hero.Modes[0].Rules[0].Keys[0], 128 + 37);
    EXPECT_EQ(hero.Modes[0].Rules[0].Action, 4);
    // c5, 2 more: 1 and c0.
    ASSERT_EQ(hero.Num_Animations, 3);
    EXPECT_EQ(std::vector<uint16_t>(hero.Ani_List, hero.Ani_List + 3), (std::vector<uint16_t>{5, 4, 0}));
    // The character's functions follow the common ones, and every slot sees them.
    ASSERT_EQ(PlayerFuncsData.Total_Count, 5);
    for (const PlayerSlot &slot : Players)
        EXPECT_EQ(slot.Scripts.FunctionCount, 5);
    EXPECT_EQ(Current_Folder(), "/");
}

TEST_F(CharacterFile, APictureIsLoadedAgainOnlyWhenTheNameChanges)
{
    // Pixel (x, y) of an 8 x 4 picture is its base + x + 8y.
    fx.Write("a.pcx", CountingPcx(8, 4, 1));
    fx.Write("b.pcx", CountingPcx(8, 4, 100));
    std::vector<InlineFrame> frames(3);
    frames[1].image = "b.pcx";
    frames[1].x = 2;
    frames[2].x = 3;
    frames[2].y = 1;
    Read("hero.def", Inline_Definition(frames));
    const CharacterType &hero = Player_Info[1];
    ASSERT_EQ(hero.Num_Frames, 3);
    EXPECT_EQ(hero.Frames[0].Pixels[0], 1);
    EXPECT_EQ(hero.Frames[1].Pixels[0], 102);
    EXPECT_EQ(hero.Frames[2].Pixels[0], 12);
    EXPECT_EQ(hero.Frames[2].Pack_Marker, -1);

    // Each load of a missing picture says so: the loads are counted by the messages. The frames
    // cut from what the scratch picture holds.
    struct Case {
        std::vector<std::string> images;
        size_t loads;
    };
    const Case cases[] = {
        {{"gone.pcx", "gone.pcx"}, 1},
        {{"gone.pcx", "lost.pcx", "gone.pcx"}, 3},
        // Frame 0 compares with the definition file's own name.
        {{"hero.def", "hero.def"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loads);
        std::memset(MessageStrings, 0, sizeof MessageStrings);
        Remove_Characters(1);
        std::vector<InlineFrame> named(c.images.size());
        for (size_t i = 0; i < named.size(); i++)
            named[i].image = c.images[i];
        ASSERT_EQ(PCX_Load("b.pcx", &temppic, 0), 1);
        Read("hero.def", Inline_Definition(named));
        EXPECT_EQ(Messages().size(), 2 * c.loads);
        EXPECT_EQ(Player_Info[1].Frames[0].Pixels[0], 100);
    }
}

TEST_F(CharacterFile, MirroredBoundsBoxesAndHotSpots)
{
    fx.Write("a.pcx", CountingPcx(8, 8, 1));
    InlineFrame f;
    f.w = 8;
    f.h = 6;
    // K = 8 - 1 - 4 - 4 = -1; L = 6 - 1 - 3 - 2 = 0.
    f.draw = {-4, -3, -4, -2};
    f.bound = {-4, -3, 3, 2};
    f.attack = {{-4, -3, 0, 2}};
    f.hurt = {{1, 0, 2, 1}, {-2, -1, -1, 0}};
    f.hotspots = {{2, 1}, {-5, 7}};
    // No attack boxes: the hurt-box count follows the bound at once.
    InlineFrame unarmed = f;
    unarmed.attack.clear();
    Read("hero.def", Inline_Definition({f, unarmed}));

    const SpriteFrame &frame = Player_Info[1].Frames[0];
    EXPECT_EQ(frame.Width, 8);
    EXPECT_EQ(frame.Draw_X, -4);
    EXPECT_EQ(frame.Draw_Y_Flipped, -2);
    // Kept left, right, top, bottom.
    EXPECT_EQ(Four(frame.Main_Bound), (std::vector<int32_t>{-4, 3, -3, 2}));
    EXPECT_EQ(Four(frame.Main_Bound_Mirrored), (std::vector<int32_t>{-4, 3, -2, 3}));
    ASSERT_EQ(frame.Num_Attack, 1);
    EXPECT_EQ(Four(frame.Attack_Boxes[0]), (std::vector<int32_t>{-4, 0, -3, 2}));
    EXPECT_EQ(Four(frame.Attack_Boxes_Mirrored[0]), (std::vector<int32_t>{-1, 3, -2, 3}));
    ASSERT_EQ(frame.Num_Hurt, 2);
    EXPECT_EQ(Four(frame.Hurt_Boxes_Mirrored[1]), (std::vector<int32_t>{0, 1, 0, 1}));
    ASSERT_EQ(frame.Num_Hotspots, 2);
    EXPECT_EQ(frame.Hotspots_Mirrored[0][0], -3);
    EXPECT_EQ(frame.Hotspots_Mirrored[0][1], -1);
    EXPECT_EQ(frame.Hotspots_Mirrored[1][0], 4);
    EXPECT_EQ(frame.Hotspots_Mirrored[1][1], -7);

    const SpriteFrame &second = Player_Info[1].Frames[1];
    EXPECT_EQ(second.Num_Attack, 0);
    EXPECT_EQ(second.Attack_Boxes, nullptr);
    ASSERT_EQ(second.Num_Hurt, 2);
    EXPECT_EQ(Four(second.Hurt_Boxes[0]), (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(second.Num_Hotspots, 2);
    EXPECT_EQ(Player_Info[1].Num_Modes, 1);
}

TEST_F(CharacterFile, ThePathsFolderIsEnteredInsideTheGame)
{
    fx.Write("dir/sub/a.pcx", CountingPcx(2, 2, 40));
    fx.Write("a.pcx", CountingPcx(2, 2, 1));
    const std::string definition = Inline_Definition({InlineFrame{}});
    struct Case {
        std::string path;
        uint8_t pixel;   // which a.pcx the frame came from
    };
    const Case cases[] = {
        {"dir/sub/hero.def", 40},
        {"hero.def", 1},
        {"dir\\sub\\hero.def", 40},
        {"C:dir\\sub\\hero.def", 40},
        {"/dir/sub/hero.def", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Remove_Characters(1);
        const std::string on_disk = c.path.find("sub") != std::string::npos ? "dir/sub/hero.def" : "hero.def";
        fx.Write(on_disk, definition);
        // From a folder of the game the path is still the game folder's.
        packchdir("/dir");
        Read_Player_File(c.path.c_str(), 1);
        EXPECT_EQ(Player_Info[1].Frames[0].Pixels[0], c.pixel);
        EXPECT_EQ(Player_Info[1].Folder, c.path);
        EXPECT_EQ(Current_Folder(), "/");
    }

    fx.Write("../x.def", definition);
    for (const char *path : {"../x.def", "gone/hero.def", "dir/gone.def"})
        EXPECT_EXIT(Read_Player_File(path, 1), testing::ExitedWithCode(1),
                    FatalMessage(std::string("File \"") + path + "\" not found"))
            << path;
}

TEST_F(CharacterFile, FaultsEndTheLoad)
{
    fx.Write("a.pcx", CountingPcx(4, 4, 1));
    const std::string tail =
        "\nWidth and height must be 1 or greater\n\"Invisible\" sprites should load a \"blank\" pixel";
    auto sized = [](int w, int h) {
        std::vector<InlineFrame> frames(2);
        frames[1].w = w;
        frames[1].h = h;
        return frames;
    };
    InlineFrame spotted;
    spotted.hotspots.assign(300, {0, 0});
    InlineFrame armed;
    armed.attack.assign(256, {0, 0, 0, 0});
    Tokens many_modes = Rest();
    many_modes[12] = "256";
    Tokens many_animations = Rest();
    many_animations[20] = "255";
    struct Case {
        std::string name, text, message;
    };
    const Case cases[] = {
        {"width and height 0", Inline_Definition(sized(0, 0)), "Sprite Frame 1 - Invalid width 0 and height 0" + tail},
        {"width 0", Inline_Definition(sized(65536, 2)), "Sprite Frame 1 - Invalid width 0" + tail},
        {"height 0", Inline_Definition(sized(2, 0)), "Sprite Frame 1 - Invalid height 0" + tail},
        {"outside the picture", Inline_Definition(sized(5, 1)),
         "Sprite load attempted to read beyond the bounds of the loaded image"},
        {"300 hot spots", Inline_Definition({spotted}), "300 Hot spots in \"hero.def\": a count of 0 to 255 was expected"},
        {"256 attack boxes", Inline_Definition({armed}),
         "256 Attack boxes in \"hero.def\": a count of 0 to 255 was expected"},
        {"256 modes", Inline_Definition({InlineFrame{}}, many_modes),
         "256 Modes in \"hero.def\": a count of 0 to 255 was expected"},
        {"256 animations", Inline_Definition({InlineFrame{}}, many_animations),
         "255 Animations in \"hero.def\": a count of 0 to 254 was expected"},
        {"65536 frames", Definition({"65536"}), "65536 Frames in \"hero.def\": a count of 1 to 65535 was expected"},
        {"a negative frame count", Definition({"-1"}), "-1 Frames in \"hero.def\": a count of 1 to 65535 was expected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(Read("hero.def", c.text), testing::ExitedWithCode(1), FatalMessage(c.message));
    }
    EXPECT_EXIT(Read_Player_File("gone.def", 1), testing::ExitedWithCode(1), FatalMessage("File \"gone.def\" not found"));
}

// ---------------------------------------------------------------------------
// Whole games.
// ---------------------------------------------------------------------------

std::string Sets(int value)
{
    return "#45: r10: " + Num(value) + "\n# End\n";
}

// One character written both ways. Common functions Begin (0) and Tick (1); the character's own
// Idle (2) and Hop (3); two frames cut from a picture / packed; modes Walk (Before Idle, a rule
// h37 h38 running Hop) and Jump (Tick, Begin); animations Idle and 3.
const char *const Def_Fields = "Zone: 0\nAct: 0\nP1: 0\nP2: 0\nRegisters: 0\nFonts: NONE\nTexts: 0\nMusic: NONE\n"
                               "Effects: NONE\nConstants: 0\nVariables: 0\n";
const char *const Def_End = "Object types: NONE\nStatus objects: 0\nFunctions: 0\n";

std::vector<InlineFrame> Hero_Frames()
{
    std::vector<InlineFrame> frames(2);
    frames[0].x = 1;
    frames[0].w = 3;
    frames[0].h = 2;
    frames[0].draw = {-1, -2, -2, 0};
    frames[0].bound = {-1, -2, 1, 0};
    frames[0].attack = {{0, -1, 1, 0}};
    frames[0].hotspots = {{1, -1}};
    frames[1].y = 2;
    frames[1].w = 2;
    frames[1].h = 2;
    frames[1].hurt = {{-1, -1, 0, 0}};
    return frames;
}

// The packed frames of Hero_Frames cut from CountingPcx(4, 4, 1).
std::string Hero_Packed()
{
    std::vector<SpriteArt> arts(2);
    arts[0].width = 3;
    arts[0].height = 2;
    arts[0].pixels = {2, 3, 4, 6, 7, 8};
    arts[0].draw = {-1, -2, -2, 0};
    arts[0].bound = {-1, 1, -2, 0};
    arts[0].attack = {{0, 1, -1, 0}};
    arts[0].hotspots = {{1, -1}};
    arts[1].width = 2;
    arts[1].height = 2;
    arts[1].pixels = {9, 10, 13, 14};
    arts[1].hurt = {{-1, 0, -1, 0}};
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File(arts, bytes), "");
    return bytes;
}

Files Common_Functions()
{
    return {
        {"a.pcx", CountingPcx(4, 4, 1)},
        {"chars/funcs.lst", DefPairs({{"Begin", "begin.txt"}, {"Tick", "tick.txt"}})},
        {"chars/begin.txt", Sets(1)},
        {"chars/tick.txt", Sets(2)},
    };
}

Files Folder_Game()
{
    Files files = Common_Functions();
    files["game.def"] = std::string(Def_Fields) + Def_End;
    files["chars/chars.lst"] = DefPairs({{"Hero", "hero"}});
    files["chars/hero/sprites.bin"] = Hero_Packed();
    files["chars/hero/consts.def"] = DefValues({"f1", "Tick", "2", "3", "4", "5", "6", "7", "8"});
    files["chars/hero/sfx.def"] = DefValues({"1", "9"});
    files["chars/hero/modes.lst"] = DefPairs({{"Walk", "walk.mode"}, {"Jump", "jump.mode"}});
    files["chars/hero/walk.mode"] = DefValues({"Idle", "65535", "1", "2", "h37", "h38", "Hop"});
    files["chars/hero/jump.mode"] = DefValues({"Tick", "Begin", "0"});
    files["chars/hero/anis.lst"] = DefPairs({{"Stand", "Idle"}, {"Move", "3"}});
    files["chars/hero/funcs.lst"] = DefPairs({{"Idle", "idle.txt"}, {"Hop", "hop.txt"}});
    files["chars/hero/idle.txt"] = Sets(3);
    files["chars/hero/hop.txt"] = Sets(4);
    return files;
}

Files Single_File_Game()
{
    Files files = Common_Functions();
    files["game.def"] = std::string(Def_Fields) + "Characters: 1\nCharacter: heroes/hero.def\n" + Def_End;
    Tokens t = {"2"};
    for (InlineFrame f : Hero_Frames()) {
        f.image = "../a.pcx";
        Append(t, f.Write());
    }
    Append(t, {"f1", "1", "2", "3", "4", "5", "6", "7", "8", "1", "9", "2",
               "0", "65535", "1", "2", "h37", "h38", "1",
               "c1", "c0", "0",
               "0", "1", "1"});
    files["heroes/hero.def"] = DefValues(t) + "Functions: 2\n" + Sets(3) + Sets(4);
    return files;
}

// What a loaded character is made of, to compare the two forms.
struct LoadedCharacter {
    std::vector<std::vector<int32_t>> frames;
    std::vector<int32_t> constants;
    std::vector<uint16_t> sounds;
    std::vector<std::vector<uint16_t>> modes;
    std::vector<uint16_t> animations;
    bool operator==(const LoadedCharacter &) const = default;
};

LoadedCharacter Snapshot(const CharacterType &c)
{
    LoadedCharacter s;
    for (uint32_t f = 0; f < c.Num_Frames; f++) {
        const SpriteFrame &fr = c.Frames[f];
        std::vector<int32_t> v = {fr.Width, fr.Height, fr.Draw_X, fr.Draw_Y, fr.Draw_X_Mirrored, fr.Draw_Y_Flipped};
        v.insert(v.end(), fr.Pixels, fr.Pixels + fr.Width * fr.Height);
        v.insert(v.end(), fr.Main_Bound, fr.Main_Bound + 4);
        v.insert(v.end(), fr.Main_Bound_Mirrored, fr.Main_Bound_Mirrored + 4);
        v.insert(v.end(), {fr.Num_Attack, fr.Num_Hurt, fr.Num_Hotspots, fr.Pack_Marker});
        for (int a = 0; a < fr.Num_Attack; a++) {
            v.insert(v.end(), fr.Attack_Boxes[a], fr.Attack_Boxes[a] + 4);
            v.insert(v.end(), fr.Attack_Boxes_Mirrored[a], fr.Attack_Boxes_Mirrored[a] + 4);
        }
        for (int h = 0; h < fr.Num_Hurt; h++) {
            v.insert(v.end(), fr.Hurt_Boxes[h], fr.Hurt_Boxes[h] + 4);
            v.insert(v.end(), fr.Hurt_Boxes_Mirrored[h], fr.Hurt_Boxes_Mirrored[h] + 4);
        }
        for (int h = 0; h < fr.Num_Hotspots; h++) {
            v.insert(v.end(), fr.Hotspots[h], fr.Hotspots[h] + 2);
            v.insert(v.end(), fr.Hotspots_Mirrored[h], fr.Hotspots_Mirrored[h] + 2);
        }
        s.frames.push_back(v);
    }
    s.constants.assign(c.Constants, c.Constants + NumPlayerConstants);
    s.sounds.assign(c.Sounds, c.Sounds + c.Num_Sounds);
    for (uint32_t m = 0; m < c.Num_Modes; m++) {
        const CharacterMode &mode = c.Modes[m];
        std::vector<uint16_t> v = {mode.Before, mode.After, mode.Num_Rules};
        for (uint32_t r = 0; r < mode.Num_Rules; r++) {
            v.push_back(mode.Rules[r].Action);
            v.insert(v.end(), mode.Rules[r].Keys, mode.Rules[r].Keys + mode.Rules[r].Num_Keys);
        }
        s.modes.push_back(v);
    }
    s.animations.assign(c.Ani_List, c.Ani_List + c.Num_Animations);
    return s;
}

using CharacterFileGame = GameFolderTest;

TEST_F(CharacterFileGame, BothFormsLoadTheSameCharacter)
{
    Write(fx, Folder_Game());
    fx.Write("keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n");
    Read_Game_File();
    ASSERT_EQ(Num_Player_Types, 1);
    const LoadedCharacter folder = Snapshot(Player_Info[0]);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 4);

    GameFolderFixture single;
    Reset_Engine_State();
    Begin(single);
    Init_Players();
    Write(single, Single_File_Game());
    single.Write("keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n");
    Read_Game_File();
    ASSERT_EQ(Num_Player_Types, 1);
    EXPECT_STREQ(Player_Info[0].Folder, "heroes/hero.def");
    EXPECT_EQ(Player_Info[0].Func_Base, 2);
    ASSERT_EQ(PlayerFuncsData.Total_Count, 4);
    const LoadedCharacter file = Snapshot(Player_Info[0]);
    EXPECT_EQ(file.frames, folder.frames);
    EXPECT_EQ(file.constants, folder.constants);
    EXPECT_EQ(file.sounds, folder.sounds);
    EXPECT_EQ(file.modes, folder.modes);
    EXPECT_EQ(file.animations, folder.animations);
    EXPECT_EQ(folder.frames.size(), 2u);

    // Set_Player gave both slots the character: its frames, and its init function (Hop) ran.
    for (const PlayerSlot &slot : Players) {
        EXPECT_EQ(slot.Frames, Player_Info[0].Frames);
        EXPECT_EQ(slot.Num_Frames, 2);
        EXPECT_EQ(slot.Scripts.FunctionCount, 4);
    }
    EXPECT_EQ(Registers[10], 4);
}

// ---------------------------------------------------------------------------
// Reading characters again while a level runs.
// ---------------------------------------------------------------------------

constexpr int REG_RELOADED = 260;   // set by character 1's script after its reload instruction

// A character of the sprite file `sprites`: its init function is its own function 0 (`init`), its
// animation its own function 1, which stands still.
std::string Reloadable(const std::string &sprites, const std::string &init)
{
    Tokens t = {sprites, "f0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0"};
    return DefValues(t) + "Functions: 2\n" + init + "@Still\n#79\n#847: @Still\n# End\n";
}

// Character 1's init function: it yields at once (Set_Player runs it while the game loads), then
// in the level reads itself again from text 3 and goes on.
const std::string Reloading_Init = "#79\n#1441: 3: 1\n#45: r" + Num(REG_RELOADED) + ": 7\n@Idle\n#79\n#847: @Idle\n# End\n";
const std::string Plain_Init = "@Wait\n#79\n#847: @Wait\n# End\n";

// The test game with three characters named by file (player 0 on character 1, player 1 on 0), a
// fourth text naming character 1's new file, and an object type whose only set is character 2's
// frames. The act spawns player 0's object.
std::string Write_Reload_Game(const std::string &folder)
{
    const std::string game = Write_Test_Game(folder, "game", "#36: 9996: 0: 0: 10: 0: 0: 1: 0\n");
    std::string def = ReadFileText(game + "/game.def");
    auto replace = [&def](const std::string &from, const std::string &to) {
        const size_t at = def.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            def.replace(at, from.size(), to);
    };
    replace("P1: 0", "P1: 1");
    replace("Registers: 4", "Registers: 8");
    replace("Texts: 3", "Texts: 4");
    replace(std::string("Text: ") + TEST_GAME_MESSAGE + "\n",
            std::string("Text: ") + TEST_GAME_MESSAGE + "\nText: again/one.def\n");
    replace("Characters: 0\n", "Characters: 3\nC: zero.def\nC: one.def\nC: chars/two.def\n");
    replace("Object types: NONE\n", "");
    TempDir files;
    files.path = game;
    files.Write("game.def", def);
    files.Write("zero.spr", Packed_Frames(1, 1, 3));
    files.Write("zero.def", Reloadable("zero.spr", Plain_Init));
    files.Write("one.spr", Packed_Frames(1, 2, 4));
    files.Write("one.def", Reloadable("one.spr", Reloading_Init));
    files.Write("again/one.spr", Packed_Frames(3, 2, 5));
    files.Write("again/one.def", Reloadable("one.spr", Reloading_Init));
    files.Write("chars/two.spr", Packed_Frames(2, 1, 6));
    files.Write("chars/two.def", Reloadable("two.spr", Plain_Init));
    // A type drawing character 2's frames: no behaviours, set p2, nothing else.
    Tokens probe = {"5", "0", "0", "none"};
    for (int pair = 0; pair < 6; pair++)
        Append(probe, {"0", "65535"});
    Append(probe, {"1", "p2", "0", "0", "0", "0"});
    files.Write("objects/probe.def", DefValues(probe));
    files.Write("objects/types.lst", DefPairs({{"Probe", "probe.def"}}));
    files.path.clear();
    return game;
}

TEST(CharacterReload, AScriptReadsItsCharacterAndTheLaterOnesAgain)
{
    TempDir dir;
    const std::string game = Write_Reload_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    ASSERT_EQ(Num_Player_Types, 3);
    ASSERT_GE(Num_EnemyDefs, 1);
    const EnemyDef &probe = EnemyDefs[Num_EnemyDefs - 1];
    ASSERT_EQ(probe.Num_Sprite_Sets, 1);
    EXPECT_EQ(probe.Sprite_Sets[0], Player_Info[2].Frames);
    EXPECT_EQ(Players[0].Num_Frames, 1);
    const uint16_t functions = PlayerFuncsData.Total_Count;
    const SpriteFrame *zero = Player_Info[0].Frames;
    // Character 2 is read again from its file as it is then.
    TempDir files;
    files.path = game;
    files.Write("chars/two.spr", Packed_Frames(4, 1, 7));
    files.path.clear();

    // The level starts on frame 17; the player's scripts run from then on.
    int frame = 0;
    while (Player_Info[1].Num_Frames != 3 && frame < 40) {
        Run_Frame();
        frame++;
    }
    ASSERT_EQ(Player_Info[1].Num_Frames, 3) << "the reload ran";
    EXPECT_EQ(Registers[REG_RELOADED], 0) << "the script yielded";
    EXPECT_STREQ(Player_Info[1].Folder, "again/one.def");
    EXPECT_STREQ(Player_Info[2].Folder, "chars/two.def");
    EXPECT_EQ(Player_Info[0].Frames, zero) << "the characters before it stay";
    EXPECT_EQ(PlayerFuncsData.Total_Count, functions);
    EXPECT_EQ(Player_Info[2].Func_Base, 4);
    // The slot shows the new frames, the set of character 2 its new frames.
    EXPECT_EQ(Players[0].Frames, Player_Info[1].Frames);
    EXPECT_EQ(Players[0].Num_Frames, 3);
    EXPECT_EQ(Players[0].Frames[2].Pixels[0], 5);
    EXPECT_EQ(probe.Sprite_Sets[0], Player_Info[2].Frames);
    EXPECT_EQ(probe.Sprite_Set_Sizes[0], 4);
    EXPECT_EQ(probe.Sprite_Sets[0][3].Pixels[0], 7);
    for (const PlayerSlot &slot : Players) {
        EXPECT_EQ(slot.Scripts.FunctionList, PlayerFuncsData.Entries);
        EXPECT_EQ(slot.Ani_Scripts.FunctionList, PlayerFuncsData.Entries);
    }

    Run_Frame();
    EXPECT_EQ(Registers[REG_RELOADED], 7) << "the next frame goes on after the instruction";
    for (int more = 0; more < 3; more++)
        Run_Frame();

    // A character number past the loaded ones reads nothing.
    const SpriteFrame *one = Player_Info[1].Frames;
    Reload_Character_Files("zero.def", 3);
    EXPECT_EQ(Player_Info[1].Frames, one);
    EXPECT_EQ(PlayerFuncsData.Total_Count, functions);
    EXPECT_STREQ(Player_Info[0].Folder, "zero.def");
}

} // namespace

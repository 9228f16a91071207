// Sprite sets of a scope: listings of packed sprite files, bank files and the blank set, inline
// sets cut from pictures, and clearing a scope's sets.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A frame of width x 1 whose pixels are first, first + 1, ...
SpriteArt Row(int width, uint8_t first)
{
    SpriteArt art;
    art.width = width;
    art.height = 1;
    for (int x = 0; x < width; x++)
        art.pixels.push_back(uint8_t(first + x));
    return art;
}

// A packed sprite file of `frames` frames, the n-th `frames + n` pixels wide starting at `first`.
std::string Packed(int frames, uint8_t first)
{
    // Frames are pushed in order, so frame f of the result is frames + f pixels wide; Packed(3,
    // 30), for example, gives frames of widths 3, 4 and 5, each starting with pixel 30.
    std::vector<SpriteArt> arts;
    for (int f = 0; f < frames; f++)
        arts.push_back(Row(frames + f, first));
    std::string bytes;
    // An empty string from Pack_Sprite_File means the pack succeeded; a failure here is reported
    // but the partial bytes are still returned.
    EXPECT_EQ(Pack_Sprite_File(arts, bytes), "");
    return bytes;
}

// The value and scope of the alias, or {-1, -1}.
std::pair<int, int> Alias(const std::string &name)
{
    // The first match wins, so if a name is registered twice, the earlier entry is returned.
    for (uint32_t i = 0; i < NumAliases; i++)
        if (name == AliasName[i])
            return {AliasValue[i], AliasScope(AliasName[i])};
    return {-1, -1};
}

// The tokens of one inline frame: image, size, position, no offsets, the bound, no boxes.
std::vector<std::string> Frame(const std::string &image, int width, int height, int x, int y)
{
    // Tokens 5 to 15 hold fixed defaults. Token 13 is the count that the attack-box test raises to
    // 1, with that box's four numbers inserted right after it.
    return {image, std::to_string(width), std::to_string(height), std::to_string(x), std::to_string(y),
            "0", "0", "0", "0", "-1", "-1", "1", "1", "0", "0", "0"};
}

class SpriteSets : public GameFileTest {
public:
    // A listing of `sets` packed files: set k has k + 1 frames.
    void Listing(const std::string &name, int sets, uint8_t first)
    {
        // The sets are named set0, set1, ... and their files are `name` plus k plus ".spr". Set
        // k's first pixel is first + k, so every set can be told apart by its first pixel.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int k = 0; k < sets; k++) {
            const std::string file = name + std::to_string(k) + ".spr";
            fx.Write(file, Packed(k + 1, uint8_t(first + k)));
            pairs.push_back({"set" + std::to_string(k), file});
        }
        fx.Write(name, DefPairs(pairs));
    }

    // The inline sets read from a definition file of the tokens.
    void Inline(const std::vector<std::string> &tokens, uint16_t count, uint8_t scope)
    {
        // The tokens always go to objects.def; this is also the name one test uses as the first
        // picture.
        fx.Write("objects.def", DefValues(tokens));
        BFile file{};
        // ASSERT_TRUE returns from this helper only, so the calling test keeps running and fails
        // on its own checks.
        ASSERT_TRUE(bopen("objects.def", &file));
        // The file must stay open while the sets are read; it is closed only afterwards.
        Read_Object_Sprite_Sets(&file, count, scope);
        bclose(&file);
    }
};

TEST_F(SpriteSets, ZoneListingFollowsGameSetsAndClearingTakesItBack)
{
    Listing("game.lst", 10, 1);
    Listing("zone.lst", 3, 40);
    // The game listing is loaded first, so zone sets take indices 10 to 12 after the ten game
    // sets.
    Load_SPR_Obj_List("game.lst", 0);
    Load_SPR_Obj_List("zone.lst", 1);
    ASSERT_EQ(Num_Art_Pointers, 13);
    EXPECT_EQ(Num_Game_Art_Pointers, 10);
    EXPECT_EQ(Num_Zone_Art_Pointers, 3);
    ASSERT_EQ(ObjectArt.size(), 13u);
    ASSERT_EQ(ObjectArtNames.size(), 13u);
    ASSERT_EQ(ObjectArtFileNames.size(), 13u);
    for (uint32_t z = 0; z < 3; z++) {
        const SpriteFrame *frames = ObjectArt[10 + z];
        // Zone set z has z + 1 frames and first pixel 40 + z. Its last frame, z, is (z + 1) + z =
        // 2z + 1 wide; for z = 2 that is 5.
        ASSERT_EQ(Num_Art_Frames[10 + z], z + 1);
        EXPECT_EQ(frames[0].Width, z + 1);
        EXPECT_EQ(frames[0].Pixels[0], 40 + z);
        EXPECT_EQ(frames[z].Width, 2 * z + 1);
        EXPECT_EQ(frames[0].Pack_Marker, -1);
    }

    // Clearing the zone removes only indices 10 to 12. Game set 9 keeps its first pixel 1 + 9 =
    // 10.
    Clear_Zone_Objects();
    EXPECT_EQ(Num_Art_Pointers, 10);
    EXPECT_EQ(Num_Zone_Art_Pointers, 0);
    EXPECT_EQ(ObjectArt.size(), 10u);
    EXPECT_EQ(ObjectArt[9][0].Pixels[0], 10);
    Clear_Game_Objects();
    EXPECT_EQ(Num_Art_Pointers, 0);
    EXPECT_EQ(Num_Game_Art_Pointers, 0);
    EXPECT_TRUE(ObjectArt.empty() && Num_Art_Frames.empty() && ObjectArtFileNames.empty());
}

TEST_F(SpriteSets, ListingFaults)
{
    Load_SPR_Obj_List("sprites.lst", 0);
    EXPECT_EQ(Num_Art_Pointers, 0);
    fx.Write("sprites.lst", DefPairs({{"a", "gone.spr"}}));
    EXPECT_EXIT(Load_SPR_Obj_List("sprites.lst", 0), testing::ExitedWithCode(1), FatalMessage("gone.spr not found"));
}

TEST_F(SpriteSets, BankFileSetsAreNamedByNumber)
{
    Listing("game.lst", 2, 1);
    Load_SPR_Obj_List("game.lst", 0);
    // Sets of 1 and 3 frames: each its frame count, then its body.
    const std::string one = Packed(1, 20), three = Packed(3, 30);
    // The bank begins with the two bytes 0 and 2, then each packed file with its first two bytes
    // cut off.
    fx.Write("bank.bin", std::string("\0\2", 2) + one.substr(2) + three.substr(2));
    Load_SPR_Obj("bank.bin", 1);
    // The two bank sets follow the two game sets as indices 2 and 3. The three-frame set's frame 2
    // is 3 + 2 = 5 wide.
    ASSERT_EQ(Num_Art_Pointers, 4);
    EXPECT_EQ(Num_Zone_Art_Pointers, 2);
    EXPECT_EQ(Num_Art_Frames[2], 1);
    EXPECT_EQ(Num_Art_Frames[3], 3);
    EXPECT_EQ(ObjectArt[3][2].Width, 5);
    EXPECT_EQ(ObjectArt[3][0].Pixels[0], 30);
    EXPECT_EQ(Alias("Sprite_002"), std::make_pair(2, 1));
    EXPECT_EQ(Alias("Sprite_003"), std::make_pair(3, 1));
    // Bank sets get aliases but no stored name or file name.
    EXPECT_EQ(ObjectArtNames[3], nullptr);
    EXPECT_EQ(ObjectArtFileNames[3], nullptr);
}

TEST_F(SpriteSets, MissingBankGivesOneBlankSetAndThreeMessages)
{
    Listing("game.lst", 3, 1);
    Load_SPR_Obj_List("game.lst", 0);
    // Both video modes are run in one test. Clearing the zone at the end of each pass makes the
    // second pass place its blank set at index 3 again.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        Registers[REG_VIDEO_MODE] = mode;
        Load_SPR_Obj("zone.bin", 1);
        ASSERT_EQ(Num_Art_Pointers, 4);
        EXPECT_EQ(Num_Zone_Art_Pointers, 1);
        ASSERT_EQ(Num_Art_Frames[3], 1);
        const SpriteFrame &blank = ObjectArt[3][0];
        EXPECT_EQ(blank.Width, 1);
        EXPECT_EQ(blank.Height, 1);
        EXPECT_EQ(blank.Pixels[0], 1);
        if (mode == 3) {
            // In mode 3 the blank frame's second pixel byte is also 1.
            EXPECT_EQ(blank.Pixels[1], 1);
        }
        EXPECT_EQ(blank.Draw_X, 0);
        EXPECT_EQ(blank.Draw_Y, 0);
        EXPECT_EQ(blank.Draw_X_Mirrored, -1);
        EXPECT_EQ(blank.Draw_Y_Flipped, -1);
        ASSERT_NE(blank.Row_Offsets, nullptr);
        EXPECT_EQ(blank.Row_Offsets[0], 0);
        EXPECT_EQ(blank.Main_Bound[1], 1);
        EXPECT_EQ(blank.Num_Attack + blank.Num_Hurt + blank.Num_Hotspots, 0);
        // The three messages are the last three message lines, oldest first.
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 3], "Can't open sprite file for read:");
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 2], "zone.bin");
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "Creating one Zone set with a blank frame");
        Clear_Zone_Objects();
    }
}

TEST_F(SpriteSets, InlineSetsCutFromPicturesReloadOnlyOnAChange)
{
    fx.Write("a.pcx", CountingPcx(8, 4, 1));
    fx.Write("b.pcx", CountingPcx(8, 4, 100));
    Listing("game.lst", 4, 1);
    Load_SPR_Obj_List("game.lst", 0);
    // Zone set 4: frames from a, b, a; set 5: one frame from a with an attack box written
    // left, top, right, bottom.
    std::vector<std::string> tokens = {"3"};
    // Every frame is 2 by 2 at (1, 1), so picture a gives 1 + 9 = 10 and picture b gives 100 + 9 =
    // 109.
    for (const char *image : {"a.pcx", "b.pcx", "a.pcx"})
        for (const std::string &t : Frame(image, 2, 2, 1, 1))
            tokens.push_back(t);
    tokens.push_back("1");
    std::vector<std::string> boxed = Frame("a.pcx", 1, 1, 0, 0);
    // The count of attack boxes is set to 1, and its four numbers 1, 2, 3, 4 follow it.
    boxed[13] = "1";
    boxed.insert(boxed.begin() + 14, {"1", "2", "3", "4"});
    tokens.insert(tokens.end(), boxed.begin(), boxed.end());
    // Two sets are read into scope 1 (the zone), after the four game sets, so they land at indices
    // 4 and 5.
    Inline(tokens, 2, 1);

    ASSERT_EQ(Num_Art_Pointers, 6);
    ASSERT_EQ(Num_Art_Frames[4], 3);
    // Pixel (1, 1) of an 8-wide picture is its base + 9.
    EXPECT_EQ(ObjectArt[4][0].Pixels[0], 10);
    EXPECT_EQ(ObjectArt[4][1].Pixels[0], 109);
    EXPECT_EQ(ObjectArt[4][2].Pixels[0], 10);
    // A 2-wide frame's second row starts 2 bytes in.
    EXPECT_EQ(ObjectArt[4][2].Row_Offsets[1], 2);
    EXPECT_EQ(ObjectArt[4][0].Pack_Marker, -1);
    EXPECT_STREQ(ObjectArtNames[4], "Sprite_004");
    EXPECT_EQ(Alias("Sprite_005"), std::make_pair(5, 1));
    // File names count within the zone from 000, not from the global index 4.
    EXPECT_STREQ(ObjectArtFileNames[4], "ZSpr000.bin");
    EXPECT_STREQ(ObjectArtFileNames[5], "ZSpr001.bin");
    const SpriteFrame &box = ObjectArt[5][0];
    ASSERT_EQ(box.Num_Attack, 1);
    // The box written as 1, 2, 3, 4 is stored as 1, 3, 2, 4, that is as left, right, top and
    // bottom.
    EXPECT_EQ(std::vector<int32_t>(box.Attack_Boxes[0], box.Attack_Boxes[0] + 4), (std::vector<int32_t>{1, 3, 2, 4}));
    ASSERT_NE(box.Attack_Boxes_Mirrored, nullptr);
}

TEST_F(SpriteSets, InlineGameSetsAndTheFileItselfAsTheFirstPicture)
{
    // The picture remembered at the start is the definition file's own name: a frame naming it
    // cuts from the picture already loaded.
    fx.Write("a.pcx", CountingPcx(4, 4, 50));
    // The picture is loaded into temppic before the read. The frame naming objects.def then cuts
    // from it, giving its base pixel 50.
    ASSERT_EQ(PCX_Load("a.pcx", &temppic, 0), 1);
    std::vector<std::string> tokens = {"1"};
    for (const std::string &t : Frame("objects.def", 1, 1, 0, 0))
        tokens.push_back(t);
    Inline(tokens, 1, 0);
    ASSERT_EQ(Num_Art_Pointers, 1);
    EXPECT_EQ(ObjectArt[0][0].Pixels[0], 50);
    // Scope 0 gives the G prefix, where the zone gives Z.
    EXPECT_STREQ(ObjectArtFileNames[0], "GSpr000.bin");
    EXPECT_STREQ(ObjectArtNames[0], "Sprite_000");
}

TEST_F(SpriteSets, InlineFrameFaults)
{
    fx.Write("a.pcx", CountingPcx(4, 4));
    // The first three cases share this two-line tail, which follows their first line.
    const std::string tail = "\nWidth and height must be 1 or greater\n\"Invisible\" sprites should load a \"blank\" pixel";
    struct Case {
        int width, height, x;
        std::string message;
    };
    const Case cases[] = {
        {0, 0, 0, "Sprite 1 Frame 1 - Invalid width 0 and height 0" + tail},
        {0, 2, 0, "Sprite 1 Frame 1 - Invalid width 0" + tail},
        {2, 0, 0, "Sprite 1 Frame 1 - Invalid height 0" + tail},
        {2, 2, 3, "Sprite load attempted to read beyond the bounds of the loaded image"},
    };
    for (const Case &c : cases) {
        // Zone sets counted within the zone: the second set, its second frame.
        std::vector<std::string> tokens = {"1"};
        for (const std::string &t : Frame("a.pcx", 1, 1, 0, 0))
            tokens.push_back(t);
        tokens.push_back("2");
        for (const auto &frame : {Frame("a.pcx", 1, 1, 0, 0), Frame("a.pcx", c.width, c.height, c.x, 0)})
            tokens.insert(tokens.end(), frame.begin(), frame.end());
        // Each case must end the process with exit code 1 and a message matching the case's text.
        EXPECT_EXIT(Inline(tokens, 2, 1), testing::ExitedWithCode(1), FatalMessage(c.message)) << c.message;
    }
}

} // namespace

/*
 * Tests of the readers for single parts of a status object: key tokens, windows, selections,
 * items, sprite lists and text widths. StatReaders::Table builds a game bank whose definitions
 * each hold one text and one 6 x 4 frame; Room allocates zeroed parts for one definition; Read
 * writes part.txt and calls a reader with a definition index and part index. StatSprites adds two
 * counting images and three empty sprite lists on definition 0.
 */
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "deffile_fixture.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Counts lines of the message buffer that report a missing image; taking the count before and
// after a read gives how many images that read tried to load.
int ImageNotFoundMessages()
{
    int count = 0;
    for (int i = 0; i < MESSAGE_LINES; i++)
        count += std::strcmp(MessageStrings[i], "Image file not found") == 0;
    return count;
}

// A frame of width x height that Sprite_Delete can free.
SpriteFrame *OneFrameList(int width, int height)
{
    // calloc gives a zeroed frame before Sprite_Init sets its size.
    SpriteFrame *frame = static_cast<SpriteFrame *>(std::calloc(1, sizeof(SpriteFrame)));
    Sprite_Init(frame, width, height);
    return frame;
}

// Fonts 0 (game), 1 (zone) and 2 (act): 0 and 2 of type 3 (digits, then letters), 1 of type 4
// (digits only); glyph g is g + 1 pixels wide.
void ThreeFonts()
{
    // One font per scope, so font 1 is the zone's first font and font 2 the act's first.
    Fonts = static_cast<FontEntry *>(std::calloc(3, sizeof(FontEntry)));
    NumGameFonts = NumZoneFonts = NumActFonts = 1;
    NumFonts = 3;
    for (int f = 0; f < 3; f++) {
        // Type must be set before Font_Get_Num_Chars, which depends on it to give the glyph count.
        Fonts[f].Type = f == 1 ? 4 : 3;
        const uint16_t glyphs = Font_Get_Num_Chars(&Fonts[f]);
        Fonts[f].Glyphs = static_cast<SpriteFrame *>(std::calloc(glyphs, sizeof(SpriteFrame)));
        for (int g = 0; g < glyphs; g++)
            Sprite_Init(&Fonts[f].Glyphs[g], g + 1, 16);
    }
}

// Definitions 0 to count - 1 of the game bank, each with one text ("ab") and one sprite list of
// one 6 x 4 frame, so that items can be sized from any of them.
class StatReaders : public GameFileTest {
protected:
    void SetUp() override
    {
        GameFileTest::SetUp();
        // With these sizes Total_Keys is 536; key codes from 536 upward fail in the window reader.
        Registers[REG_KEY_MAP_ENTRIES] = 4;
        Num_KeyFlags_In_Map = 12;
        Total_Keys = 512 + 2 * 12;
    }

    void Table(uint32_t count)
    {
        // All definitions count as game ones unless a test changes the scope counts afterwards.
        Resize_Status_Objects(count);
        NumGameStatusObjects = uint16_t(count);
        for (uint32_t d = 0; d < count; d++) {
            StatusObjectDef &def = Status_Objects[d];
            def.NumSpriteLists = 1;
            def.SpriteLists = static_cast<SpriteFrame **>(std::calloc(1, sizeof(SpriteFrame *)));
            def.SpriteListSizes = static_cast<uint8_t *>(std::calloc(1, 1));
            def.SpriteLists[0] = OneFrameList(6, 4);
            def.SpriteListSizes[0] = 1;
            def.NumStatTexts = 1;
            def.StatTexts = static_cast<char **>(std::calloc(1, sizeof(char *)));
            def.StatTexts[0] = CopyText("ab");
        }
    }

    // Gives definition `index` room for `count` parts of each kind.
    void Room(uint8_t index, uint8_t count)
    {
        // Parts are zeroed, so each reader fills a part from scratch.
        StatusObjectDef &def = Status_Objects[index];
        def.NumWindows = def.NumSelections = def.NumItems = count;
        def.Windows = static_cast<StatWindowDef *>(std::calloc(count, sizeof(StatWindowDef)));
        def.Selections = static_cast<StatSelection *>(std::calloc(count, sizeof(StatSelection)));
        def.Items = static_cast<StatItemDef *>(std::calloc(count, sizeof(StatItemDef)));
    }

    // Runs the reader on a file holding the text.
    void Read(void (*reader)(BFile *, uint8_t, uint8_t), const std::string &text, uint8_t index, uint8_t part)
    {
        fx.Write("part.txt", text);
        BFile f{};
        // The reader gets an open file; a failed open stops the test before the reader runs.
        ASSERT_TRUE(bopen("part.txt", &f));
        reader(&f, index, part);
        bclose(&f);
    }
};

// The expected codes fit these rules. A plain number n or tn is n, hn is 128 + n and rn is 256 +
// n. The token miXn is 512 + i * flags + n, plus entries for h or 2 * entries for r; pXn is 32768
// + n with the same h and r offsets. Letters are case-insensitive and an unknown prefix gives 0.
// For example, with 4 entries and 12 flags, m1r2 = 512 + 12 + 8 + 2 = 534.
TEST_F(StatReaders, KeyTokensFollowTheMapSizesReadNow)
{
    struct Case {
        int32_t entries, flags;
        const char *token;
        int32_t code;
    };
    const Case cases[] = {
        {4, 12, "h5", 133},     {4, 12, "H5", 133},      {4, 12, "r5", 261},   {4, 12, "5", 5},
        {4, 12, "t5", 5},       {4, 12, "T5", 5},        {4, 12, "m1h2", 530}, {4, 12, "M1t2", 526},
        {4, 12, "m1r2", 534},   {4, 12, "m2", 536},      {4, 12, "ph2", 32774}, {4, 12, "pt3", 32771},
        {4, 12, "pr1", 32777},  {4, 12, "P3", 32771},    {4, 12, "x5", 0},     {4, 12, "o3", 0},
        {10, 30, "m1h3", 555},  {10, 30, "m1", 542},     {10, 30, "ph2", 32780}, {10, 30, "p7", 32775},
        {4, 12, "PH2", 32774},  {4, 12, "pR1", 32777},   {4, 12, "M1H2", 530}, {4, 12, "m1T2", 526},
    };
    for (const Case &c : cases) {
        Registers[REG_KEY_MAP_ENTRIES] = c.entries;
        Num_KeyFlags_In_Map = uint8_t(c.flags);
        // Copied into a writable buffer because Stat_Key_Code takes a non-const char pointer.
        char text[512];
        std::strcpy(text, c.token);
        // Only the code is computed here; m2 (536) passes even though it lies past the table,
        // since range checks happen in the window reader.
        EXPECT_EQ(Stat_Key_Code(text), c.code) << c.token;
    }
}

// Parent -2, position 3, -3, rectangle 0 0 99 49, active, selection 2, scripts 3 and 4; two
// triggers: the first fires on h5 with m1h2, or on 5, and runs script 7; the second has no
// combination and names script 9. `counts` are the trigger, combination and key counts as written.
std::string WindowText(const std::vector<std::string> &counts)
{
    // counts[0] is the trigger count, counts[1] and counts[2] the first trigger's combination and
    // key counts, counts[3] the second combination's key count, and counts[4] the second trigger's
    // combination count.
    return DefValues({"-2", "3", "-3", "0", "0", "99", "49", "1", "2", "3", "4", counts[0], counts[1], counts[2], "h5",
                   "m1h2", counts[3], "5", "7", counts[4], "9"});
}

void ExpectWindow(const StatWindowDef &w)
{
    // Parent -2 is stored as 254.
    EXPECT_EQ(w.Parent, 254);
    EXPECT_EQ(w.X, 3);
    EXPECT_EQ(w.Y, -3);
    EXPECT_EQ(w.Left, 0);
    EXPECT_EQ(w.Top, 0);
    EXPECT_EQ(w.Right, 99);
    EXPECT_EQ(w.Bottom, 49);
    EXPECT_EQ(w.Active, 1);
    EXPECT_EQ(w.FirstSelection, 2);
    EXPECT_EQ(w.EnterScript, 3);
    EXPECT_EQ(w.LeaveScript, 4);
    ASSERT_EQ(w.NumTriggers, 2);
    const KeyTrigger &t = w.Triggers[0];
    ASSERT_EQ(t.NumCombos, 2);
    ASSERT_EQ(t.Combos[0].NumKeys, 2);
    EXPECT_EQ(t.Combos[0].Keys[0], 133);
    EXPECT_EQ(t.Combos[0].Keys[1], 530);
    ASSERT_EQ(t.Combos[1].NumKeys, 1);
    EXPECT_EQ(t.Combos[1].Keys[0], 5);
    EXPECT_EQ(t.Script, 7);
    EXPECT_EQ(w.Triggers[1].NumCombos, 0);
    // A trigger with no combinations allocates none.
    EXPECT_EQ(w.Triggers[1].Combos, nullptr);
    EXPECT_EQ(w.Triggers[1].Script, 9);
}

TEST_F(StatReaders, AWindowReadsTheSameInBothForms)
{
    Table(1);
    Room(0, 1);
    Read(Read_Stat_Window, WindowText({"2", "2", "2", "1", "0"}), 0, 0);
    ExpectWindow(Status_Objects[0].Windows[0]);

    // The single-file form reads its counts with alias substitution.
    AddAlias("Two", 2, 0, 0);
    // Values 0 and -1 are the variable count and start window, and 1 is the window count; the five
    // zeros after the window are the text, sprite, selection, item and function counts.
    fx.Write("card.def", DefValues({"0", "-1", "1"}) + WindowText({"_Two", "_Two", "_Two", "1", "0"}) +
                             DefValues({"0", "0", "0", "0", "0"}));
    Read_TitleCard_Script("card.def", 0, 0);
    ASSERT_EQ(Status_Objects[0].NumWindows, 1);
    ExpectWindow(Status_Objects[0].Windows[0]);
}

TEST_F(StatReaders, SelectionsStoreTheLiveWindow)
{
    // The stored window is the written one plus two.
    const std::pair<const char *, uint8_t> cases[] = {{"-2", 0}, {"-1", 1}, {"0", 2}, {"5", 7}};
    Table(1);
    Room(0, 1);
    for (const auto &[written, live] : cases) {
        // Values: enter script, leave script, window, trigger count.
        Read(Read_Stat_Selection, DefValues({"6", "8", written, "0"}), 0, 0);
        const StatSelection &s = Status_Objects[0].Selections[0];
        EXPECT_EQ(s.Window, live) << written;
        EXPECT_EQ(s.EnterScript, 6);
        EXPECT_EQ(s.LeaveScript, 8);
        EXPECT_EQ(s.NumTriggers, 0);
        EXPECT_EQ(s.Triggers, nullptr);
    }
}

TEST_F(StatReaders, KeyCodesOutsideTheKeyTableAndCountsPast255AreFatal)
{
    Table(1);
    Room(0, 1);
    struct Case {
        std::vector<std::string> trigger; // after the window's eleven values
        std::string message;
    };
    // m2h0 = 512 + 24 + 4 + 0 = 540, past the 536 keys; p12 names a flag index equal to the twelve
    // flags; -1 is below 0; counts of 256 exceed 255.
    const std::vector<Case> cases = {
        {{"1", "1", "1", "m2h0"}, "Key code \"m2h0\" (540) past the key table's 536 entries in \"part.txt\""},
        {{"1", "1", "1", "p12"}, "Key code \"p12\" names flag 12 of the player's key map, which holds 12, in \"part.txt\""},
        {{"1", "1", "1", "-1"}, "Key code \"-1\" (-1) out of range 0-65535 in \"part.txt\""},
        {{"256"}, "Number of Triggers 256 out of range 0-255 in \"part.txt\""},
        {{"1", "1", "256"}, "Number of Keys 256 out of range 0-255 in \"part.txt\""},
    };
    for (const Case &c : cases) {
        std::vector<std::string> values = {"-1", "0", "0", "0", "0", "9", "9", "1", "0", "0", "0"};
        values.insert(values.end(), c.trigger.begin(), c.trigger.end());
        EXPECT_EXIT(Read(Read_Stat_Window, DefValues(values), 0, 0), testing::ExitedWithCode(1), FatalMessage(c.message))
            << c.message;
    }
    // The last key of the table and of the player's flags are valid.
    Read(Read_Stat_Window, DefValues({"-1", "0", "0", "0", "0", "9", "9", "1", "0", "0", "0", "1", "1", "2", "m1r3", "p11", "0"}), 0, 0);
    EXPECT_EQ(Status_Objects[0].Windows[0].Triggers[0].Combos[0].Keys[0], 535);
    EXPECT_EQ(Status_Objects[0].Windows[0].Triggers[0].Combos[0].Keys[1], 32779);
}

TEST_F(StatReaders, ItemValuesByKind)
{
    // Definition 3 of 2 game, 1 zone and 1 act definitions reads its item 0.
    Table(4);
    // With 2 game and 1 zone definitions, definition 3 is the act's first, so g1 is 1, z1 is 3 and
    // a0 is 3.
    NumGameStatusObjects = 2;
    NumZoneStatusObjects = 1;
    Room(3, 1);
    // Scope-relative numbers are rebased by these counts: for text items z2 is 5 + 2 = 7 and a1 is
    // 5 + 3 + 1 = 9; for kind 1 z3 is 6 + 3 = 9.
    NumGameTexts = 5;
    NumZoneTexts = 3;
    Num_Game_Art_Pointers = 6;
    NumPlayerConstants = 11;
    struct Case {
        std::vector<std::string> values;
        StatItemDef want; // Width to HalfHeight as Set_Fixed_Object_Size leaves them
    };
    // Window, Active, X, Y, Kind, Source, Number, Font_Anim, Width, HalfWidth, Height, HalfHeight, Frame, Value
    const std::vector<Case> cases = {
        {{"0", "255", "0", "4", "1", "-2", "-5", "-3"}, {254, 1, -5, -3, 0, 3, 0, 4, 6, 3, 4, 2, 0, 0}},
        {{"0", "z1", "0", "n", "1", "-1", "0", "0"}, {255, 1, 0, 0, 0, 3, 0, 65535, 6, 3, 4, 2, 0, 0}},
        {{"0", "g1", "0", "N", "0", "0", "1", "2"}, {0, 0, 1, 2, 0, 1, 0, 65535, 6, 3, 4, 2, 0, 0}},
        {{"0", "a0", "0", "7", "0", "0", "0", "0"}, {0, 0, 0, 0, 0, 3, 0, 7, 6, 3, 4, 2, 0, 0}},
        {{"1", "z3", "n", "1", "0", "0", "0"}, {0, 1, 0, 0, 1, 0, 9, 65535, 0, 0, 0, 0, 0, 0}},
        {{"2", "7", "c5", "1", "2", "10", "20"}, {2, 1, 10, 20, 2, 0, 7, -5, 0, 0, 0, 0, 0, 0}},
        {{"2", "7", "c4", "1", "2", "10", "20"}, {2, 1, 10, 20, 2, 0, 7, -4, 0, 0, 0, 0, 0, 0}},
        {{"2", "7", "4", "1", "2", "10", "20"}, {2, 1, 10, 20, 2, 0, 7, 4, 0, 0, 0, 0, 0, 0}},
        {{"2", "7", "n", "1", "2", "10", "20"}, {2, 1, 10, 20, 2, 0, 7, 65535, 0, 0, 0, 0, 0, 0}},
        {{"5", "8", "1", "0", "0", "0"}, {0, 1, 0, 0, 5, 0, 8, 0, 0, 0, 0, 0, 0, 0}},
        {{"11", "z2", "g1", "1", "0", "0", "0"}, {0, 1, 0, 0, 11, 0, 7, 1, 0, 0, 0, 0, 0, 0}},
        {{"11", "a1", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 11, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {{"12", "5", "1", "u5", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 12, 5, 1, 0, 0, 0, 0, 0, 0, 261}},
        {{"13", "3", "0", "12", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 13, 3, 0, 0, 0, 0, 0, 0, 0, 12}},
        {{"14", "255", "5", "0", "A2", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 14, 5, 0, 0, 0, 0, 0, 0, 255, 13}},
        {{"15", "1", "4", "1", "a1", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 15, 4, 1, 0, 0, 0, 0, 0, 1, 51}},
        {{"15", "1", "4", "1", "c3", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 15, 4, 1, 0, 0, 0, 0, 0, 1, 12}},
        {{"15", "1", "4", "1", "C3", "0", "1", "0", "0", "0"}, {0, 1, 0, 0, 15, 4, 1, 0, 0, 0, 0, 0, 1, 3}},
        {{"20", "6", "g2", "1", "0", "0", "0"}, {0, 1, 0, 0, 20, 0, 6, 2, 0, 0, 0, 0, 0, 0}},
    };
    // Item 0 of definition 3 is read again for each case, replacing the earlier values.
    for (const Case &c : cases) {
        Read(Read_Stat_Object, DefValues(c.values), 3, 0);
        const StatItemDef &got = Status_Objects[3].Items[0];
        const StatItemDef &w = c.want;
        const std::string trace = c.values[0] + " " + c.values[1] + " " + c.values[2] + " " + c.values[3];
        EXPECT_EQ(got.Kind, w.Kind) << trace;
        EXPECT_EQ(got.Window, w.Window) << trace;
        EXPECT_EQ(got.Active, w.Active) << trace;
        EXPECT_EQ(got.X, w.X) << trace;
        EXPECT_EQ(got.Y, w.Y) << trace;
        EXPECT_EQ(got.Source, w.Source) << trace;
        EXPECT_EQ(got.Number, w.Number) << trace;
        EXPECT_EQ(got.Font_Anim, w.Font_Anim) << trace;
        EXPECT_EQ(got.Width, w.Width) << trace;
        EXPECT_EQ(got.HalfWidth, w.HalfWidth) << trace;
        EXPECT_EQ(got.Height, w.Height) << trace;
        EXPECT_EQ(got.HalfHeight, w.HalfHeight) << trace;
        EXPECT_EQ(got.Frame, w.Frame) << trace;
        EXPECT_EQ(got.Value, w.Value) << trace;
    }
}

// Items that take their size from another definition must name one of lower index with the list or
// text they use.
TEST_F(StatReaders, SizedItemsMustNameWhatIsReadAlready)
{
    Table(5);
    Room(3, 1);
    Status_Objects[1].SpriteListSizes[0] = 0;  // an empty list sizes its items 0 x 0
    Read(Read_Stat_Object, DefValues({"0", "1", "0", "n", "1", "0", "0", "0"}), 3, 0);
    EXPECT_EQ(Status_Objects[3].Items[0].Width, 0);
    EXPECT_EQ(Status_Objects[3].Items[0].Height, 0);

    // Definition 3 may only show definitions 0 to 2; 4 and 300 are refused, as are list 1 and text
    // 1 of definition 2, which has one of each.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"0", "4", "0", "n", "1", "0", "0", "0"},
         "Item 0 of status object 3 shows status object 4, which is not read before it, in \"part.txt\""},
        {{"0", "300", "0", "n", "1", "0", "0", "0"},
         "Item 0 of status object 3 shows status object 300, which is not read before it, in \"part.txt\""},
        {{"0", "2", "1", "n", "1", "0", "0", "0"},
         "Item 0 of status object 3 shows sprite list 1 of status object 2, which has 1, in \"part.txt\""},
        {{"10", "2", "1", "0", "1", "0", "0", "0"},
         "Item 0 of status object 3 shows text 1 of status object 2, which has 1, in \"part.txt\""},
    };
    for (const auto &[values, message] : cases)
        EXPECT_EXIT(Read(Read_Stat_Object, DefValues(values), 3, 0), testing::ExitedWithCode(1), FatalMessage(message))
            << message;
    // Part index 1 is past Room's single item, so it is refused before any value is read.
    EXPECT_EXIT(Read(Read_Stat_Object, DefValues({"5", "0", "1", "0", "0", "0"}), 3, 1), testing::ExitedWithCode(1),
                FatalMessage("Status object 3 has no item 1 to read"));
}

// Definition 0 with three sprite lists still to read.
TEST_F(StatReaders, TextsAreMeasuredByTheirLettersAndDigits)
{
    // The expected widths fit glyph 0 for blanks and other signs, 1 to 10 for digits and 11 to 36
    // for letters of either case, with glyph g being g + 1 pixels wide. Font 1 has digits only,
    // and font 3 does not exist.
    ThreeFonts();
    const std::tuple<const char *, uint32_t, int32_t> cases[] = {
        {"", 0, 0},
        {"a1 Z", 0, 12 + 3 + 1 + 37},  // a: glyph 11, 1: glyph 2, blank: glyph 0, Z: glyph 36
        {"A!z", 0, 12 + 1 + 37},
        {"a1", 1, 3},                  // a font without letters measures them as nothing
        {"a1", 3, 0},                  // no such font
    };
    for (const auto &[text, font, width] : cases)
        EXPECT_EQ(Get_String_Pixel_Length(text, font), width) << text << " " << font;
}

TEST_F(StatReaders, TextItemsAreSizedInTheirFontRebasedByTheFontCounts)
{
    ThreeFonts();
    Table(2);
    Room(1, 1);
    const std::tuple<const char *, int32_t, uint16_t> cases[] = {
        {"g0", 0, 12 + 13}, {"z0", 1, 0}, {"a0", 2, 12 + 13}, {"1", 1, 0}};
    for (const auto &[font, index, width] : cases) {
        Read(Read_Stat_Object, DefValues({"10", "0", "0", font, "1", "0", "0", "0"}), 1, 0);
        const StatItemDef &item = Status_Objects[1].Items[0];
        EXPECT_EQ(item.Font_Anim, index) << font;
        EXPECT_EQ(item.Width, width) << font;
        EXPECT_EQ(item.HalfWidth, width >> 1) << font;
        EXPECT_EQ(item.Height, 16);
        EXPECT_EQ(item.HalfHeight, 8);
    }
    // Number items take their fonts the same way and are sized only when they go live.
    Read(Read_Stat_Object, DefValues({"12", "3", "0", "5", "z0", "1", "0", "0", "0"}), 1, 0);
    EXPECT_EQ(Status_Objects[1].Items[0].Font_Anim, 1);
    EXPECT_EQ(Status_Objects[1].Items[0].Width, 0);
    // a1 would be font 2 + 1 = 3, which is not below the three loaded fonts.
    EXPECT_EXIT(Read(Read_Stat_Object, DefValues({"10", "0", "0", "a1", "1", "0", "0", "0"}), 1, 0),
                testing::ExitedWithCode(1),
                FatalMessage("Item 0 of status object 1 uses font 3, but 3 fonts are loaded, in \"part.txt\""));
}

class StatSprites : public StatReaders {
protected:
    void SetUp() override
    {
        StatReaders::SetUp();
        // The two images differ in their first pixel value, 1 and 100, so each frame's pixels show
        // which image it came from.
        fx.Write("a.pcx", CountingPcx(8, 4, 1));
        fx.Write("b.pcx", CountingPcx(8, 4, 100));
        Resize_Status_Objects(1);
        StatusObjectDef &def = Status_Objects[0];
        def.NumSpriteLists = 3;
        def.SpriteLists = static_cast<SpriteFrame **>(std::calloc(3, sizeof(SpriteFrame *)));
        def.SpriteListSizes = static_cast<uint8_t *>(std::calloc(3, 1));
    }
    const SpriteFrame &Frame(int f) const { return Status_Objects[0].SpriteLists[0][f]; }
};

TEST_F(StatSprites, FramesAreCutFromTheImageTheyName)
{
    // One list of three frames: (1,1,2,2) from a.pcx, (0,0,3,1) from b.pcx, then a.pcx again at
    // (2,0), whose written sizes 0 and -3 are expected to load as 1 x 1.
    Read(Read_Stat_Sprite, DefValues({"3", "a.pcx", "1", "1", "2", "2", "b.pcx", "0", "0", "3", "1", "a.pcx", "2", "0", "0", "-3"}), 0, 0);
    ASSERT_EQ(Status_Objects[0].SpriteListSizes[0], 3);
    const struct {
        int width, height;
        std::vector<uint8_t> pixels;
    } want[] = {{2, 2, {10, 11, 18, 19}}, {3, 1, {100, 101, 102}}, {1, 1, {3}}};
    for (int f = 0; f < 3; f++) {
        ASSERT_EQ(Frame(f).Width, want[f].width) << f;
        ASSERT_EQ(Frame(f).Height, want[f].height) << f;
        EXPECT_EQ(std::vector<uint8_t>(Frame(f).Pixels, Frame(f).Pixels + want[f].pixels.size()), want[f].pixels);
        EXPECT_EQ(Frame(f).Main_Bound[0], -1);
        EXPECT_EQ(Frame(f).Main_Bound[3], 1);
    }
    // x = 7 with width 2 reaches column 8 of an 8-wide image.
    EXPECT_EXIT(Read(Read_Stat_Sprite, DefValues({"1", "a.pcx", "7", "0", "2", "1"}), 0, 1), testing::ExitedWithCode(1),
                FatalMessage("Sprite load attempted to read beyond the bounds of the loaded image"));
}

TEST_F(StatSprites, AnImageIsLoadedAgainOnlyWhenTheNameChanges)
{
    // Images that are not found are reported and leave the last one loaded, so every load shows.
    ASSERT_EQ(PCX_Load("a.pcx", &temppic, 0), 1);
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"2", "gone.pcx", "0", "0", "1", "1", "gone.pcx", "1", "0", "1", "1"}, 1},
        {{"3", "gone.pcx", "0", "0", "1", "1", "lost.pcx", "1", "0", "1", "1", "gone.pcx", "2", "0", "1", "1"}, 3},
    };
    uint8_t list = 0;
    for (const auto &[values, loads] : cases) {
        const int before = ImageNotFoundMessages();
        // Each case reads into its own list, 0 and then 1.
        Read(Read_Stat_Sprite, DefValues(values), 0, list++);
        EXPECT_EQ(ImageNotFoundMessages() - before, loads);
    }
}

} // namespace
